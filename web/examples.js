// Copies examples/*.txt into the site, as they are (CP1251), with index.json: [{file, title}],
// the title being what the example teaches, its first line's comment without "//", as the
// window's menu names it. Usage: node web/examples.js EXAMPLES_DIR SITE_DIR
const fs = require('fs');
const path = require('path');

const [from, site] = process.argv.slice(2);
const to = path.join(site, 'examples');
fs.mkdirSync(to, { recursive: true });
const cp1251 = new TextDecoder('windows-1251');
const list = [];
for (const file of fs.readdirSync(from).filter((f) => f.endsWith('.txt')).sort()) {
  const bytes = fs.readFileSync(path.join(from, file));
  fs.writeFileSync(path.join(to, file), bytes);
  const first = cp1251.decode(bytes).split(/\r\n|\r|\n/)[0];
  const title = first.startsWith('//') ? first.slice(2).trim() : file;
  list.push({ file, title });
}
fs.writeFileSync(path.join(to, 'index.json'), JSON.stringify(list));
