// Copies examples/*.txt into a folder of the site, as they are (CP1251), with index.json:
// [{file, title}], the title being what the example teaches, its first line's comment without
// "//", as the window's menu names it. web/site.js calls it.
const fs = require('fs');
const path = require('path');

function copyExamples(from, into) {
  const to = path.join(into, 'examples');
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
}

module.exports = { copyExamples };
