// The page's second worker, for as long as the page lives: the check of the text as it is
// typed, files read and written by the runner's rule, the language help's entry for a word and
// what the page's highlighter needs to know. Requests {id, type, ...}, answers {id, answer};
// the page sends a check only when the previous one is answered.
importScripts('module.js', 'ruscript.js');

let interpreter = null;
const waiting = [];
RuScriptModule().then((M) => {
  interpreter = M;
  postMessage({ type: 'ready', info: RuScriptApi.info(M) });
  for (const data of waiting.splice(0)) answer(data);
});

onmessage = ({ data }) => (interpreter ? answer(data) : waiting.push(data));

const handlers = {
  check: ({ text }) => RuScriptApi.check(interpreter, text),
  decode: ({ bytes }) => RuScriptApi.decode(interpreter, bytes),
  encode: ({ text, encoding, lineBreak }) => RuScriptApi.encode(interpreter, text, encoding, lineBreak),
  anchor: ({ text, offset }) => ({ anchor: RuScriptApi.helpAnchor(interpreter, text, offset) }),
};

function answer(data) {
  let result;
  try {
    result = handlers[data.type](data);
  } catch (error) {
    // A check deeper than the engine's stack: the interpreter may be broken, so the page starts
    // another worker; the text is marked nowhere meanwhile.
    if (!RuScriptApi.isStackOverflow(error)) throw error;
    postMessage({ id: data.id, answer: { refused: 'stack' }, dead: true });
    return;
  }
  const transfer = result && result.bytes ? [result.bytes.buffer] : [];
  postMessage({ id: data.id, answer: result }, transfer);
}
