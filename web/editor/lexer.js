// The language's tokens as the highlighter reads them, line by line (a CodeMirror stream),
// by the lexer's own rules; its keyword table comes from the interpreter's module in its
// order. tests/web/node.test.mjs compares it with the lexer's scan.

// The lexer's classes of characters: letters are Latin A–Z, a–z and Cyrillic А–я (not Ё, ё);
// blanks are space and TAB (line breaks end the stream's line).
const isLetter = (ch) => /[A-Za-z\u0410-\u044F]/.test(ch);
const isDigit = (ch) => ch >= '0' && ch <= '9';
const isIdentPart = (ch) => isLetter(ch) || isDigit(ch) || ch === '_';
// Upper case as the lexer makes it: only a–z and а–я change.
const upper = (text) => text.replace(/[a-z\u0430-\u044F]/g, (ch) => String.fromCharCode(ch.charCodeAt(0) - 32));

// One token of a line, as the lexer reads it; `keywords` in the lexer's table order. Returns the
// class of the token (for the highlighter and the tests): keyword, operator, name, number,
// string, comment or invalid (a character that begins no token, an unclosed string).
export function scanToken(stream, state, keywords) {
  if (state.inBrace) {
    while (!stream.eol()) if (stream.next() === '}') { state.inBrace = false; break; }
    return 'comment';
  }
  if (stream.eatWhile(/[ \t]/)) return null;
  if (stream.match('//')) { stream.skipToEnd(); return 'comment'; }
  for (const word of keywords) {
    if (upper(stream.string.substr(stream.pos, word.length)) === word) {
      stream.pos += word.length;
      return isLetter(word[0]) ? 'keyword' : 'operator';
    }
  }
  const ch = stream.next();
  if (isLetter(ch)) { stream.eatWhile(isIdentPart); return 'name'; }
  if (isDigit(ch)) { stream.eatWhile(/[0-9.]/); return 'number'; }
  if (ch === "'") {
    while (!stream.eol()) if (stream.next() === "'") return 'string';
    return 'invalid';
  }
  if (ch === '{') {
    state.inBrace = true;
    while (!stream.eol()) if (stream.next() === '}') { state.inBrace = false; break; }
    return 'comment';
  }
  return 'invalid';
}

