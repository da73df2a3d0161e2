// Puts the site together in SITE_DIR (scripts/web.sh calls it once the module and the page's
// bundle are built): the page's files in a folder named by their version ("v-" and a hash of
// their bytes), so that a page never mixes its files with another version's; index.html with
// the language help built in (app/help/language.txt through the module: its entries, their
// table of contents and what the search looks in), the examples, the icons (the window's own
// 32 x 32 picture from app/look/Pictures.cpp, scaled pixel for pixel), the web app manifest, and
// the service worker with the version and the list of every file it keeps for use offline.
// Usage: node web/site.js WASM_DIR BUNDLE SITE_DIR
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { copyExamples } = require('./examples.js');

const web = __dirname;
const root = path.resolve(web, '..');
const [wasmDir, bundle, site] = process.argv.slice(2);

const assets = {
  'page.js': bundle,
  'style.css': path.join(web, 'page/style.css'),
  'worker.js': path.join(web, 'worker.js'),
  'check-worker.js': path.join(web, 'check-worker.js'),
  'module.js': path.join(web, 'module.js'),
  'ruscript.js': path.join(wasmDir, 'ruscript.js'),
  'ruscript.wasm': path.join(wasmDir, 'ruscript.wasm'),
};

function versionOf(files) {
  const hash = crypto.createHash('sha256');
  for (const file of files) hash.update(fs.readFileSync(file));
  return hash.digest('hex').slice(0, 12);
}

// ---- The help, through the module as the page's workers call it.

async function languageHelp() {
  const api = require('./module.js');
  const make = require(path.resolve(wasmDir, 'ruscript.js'));
  const M = await make({ wasmBinary: fs.readFileSync(path.join(wasmDir, 'ruscript.wasm')) });
  return api.help(M);
}

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function contentsHtml(contents) {
  return contents.map(({ title, anchor, level }) => `<li class="${level === 1 ? 'section' : 'entry'}">`
    + `<a href="#${escapeHtml(anchor)}" data-anchor="${escapeHtml(anchor)}">${escapeHtml(title)}</a></li>`).join('\n');
}

// ---- The icons: the window's picture (an XPM in app/look/Pictures.cpp), each pixel a square.

function windowIcon() {
  const source = fs.readFileSync(path.join(root, 'app/look/Pictures.cpp'), 'utf8');
  const body = source.slice(source.indexOf('kAppIcon[] = {'));
  const rows = [...body.slice(0, body.indexOf('};')).matchAll(/"([^"]*)"/g)].map((m) => m[1]);
  const [width, height, colours] = rows[0].split(' ').map(Number);
  const palette = {};
  for (const line of rows.slice(1, 1 + colours)) {
    const [, key, value] = line.match(/^(.) c (.*)$/);
    palette[key] = value === 'None' ? null : [1, 3, 5].map((i) => parseInt(value.slice(i, i + 2), 16));
  }
  return { width, height, pixels: rows.slice(1 + colours, 1 + colours + height), palette };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function png(icon, scale) {
  const size = icon.width * scale;
  const raw = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; ++y) {
    const row = icon.pixels[Math.floor(y / scale)];
    for (let x = 0; x < size; ++x) {
      const colour = icon.palette[row[Math.floor(x / scale)]];
      const at = y * (size * 4 + 1) + 1 + x * 4;
      if (colour) raw.set([...colour, 255], at);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const kManifest = {
  name: 'RuScript — программы на русском языке',
  short_name: 'RuScript',
  description: 'Программы на языке с русскими словами: выполнить, пройти по шагам вперёд и назад, поделиться ссылкой',
  lang: 'ru',
  dir: 'ltr',
  start_url: './',
  scope: './',
  display: 'standalone',
  background_color: '#ffffff',
  theme_color: '#f3f3f3',
  categories: ['education', 'developer'],
  icons: [32, 192, 512].map((size) => ({ src: `icons/icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any' })),
};

function filesUnder(dir, base = dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(full, base) : [path.relative(base, full).split(path.sep).join('/')];
  }).sort();
}

async function main() {
  const template = fs.readFileSync(path.join(web, 'page/index.html'), 'utf8');
  const examples = path.join(root, 'examples');
  const exampleFiles = fs.readdirSync(examples).filter((f) => f.endsWith('.txt')).sort().map((f) => path.join(examples, f));
  // Everything the site is made of: a change in any of it is a new version.
  const sources = [path.join(web, 'page/index.html'), path.join(web, 'sw.js'), __filename,
    path.join(root, 'app/help/language.txt'), path.join(root, 'app/look/Pictures.cpp')];
  const version = `v-${versionOf([...Object.values(assets), ...exampleFiles, ...sources])}`;
  const folder = path.join(site, version);
  fs.mkdirSync(folder, { recursive: true });
  for (const [name, from] of Object.entries(assets)) fs.copyFileSync(from, path.join(folder, name));
  copyExamples(examples, folder);

  const help = await languageHelp();
  const index = help.contents.map(({ anchor, text }) => ({ anchor, text }));
  const html = template
    .replaceAll('ASSETS/', `${version}/`)
    .replace('<!--help-contents-->', contentsHtml(help.contents))
    .replace('<!--help-language-->', help.html)
    .replace('<!--help-index-->', JSON.stringify(index).replace(/</g, '\\u003c'));
  fs.writeFileSync(path.join(site, 'index.html'), html);

  const icon = windowIcon();
  fs.mkdirSync(path.join(site, 'icons'), { recursive: true });
  for (const size of [32, 192, 512]) fs.writeFileSync(path.join(site, 'icons', `icon-${size}.png`), png(icon, size / icon.width));
  fs.writeFileSync(path.join(site, 'manifest.webmanifest'), `${JSON.stringify(kManifest, null, 2)}\n`);

  const kept = ['./', ...filesUnder(site)];
  const worker = fs.readFileSync(path.join(web, 'sw.js'), 'utf8')
    .replace("'@VERSION@'", JSON.stringify(version))
    .replace('@FILES@', JSON.stringify(kept));
  fs.writeFileSync(path.join(site, 'sw.js'), worker);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
