// A program in the page's address, to share by link: after "#", base64url of a version byte and
// the text's UTF-8 deflated by the browser (CompressionStream 'deflate'). An address longer
// than kLongestLink characters is too long for many chats and browsers, so such a program is
// not shared by link. Opening a link only puts its program into the editor. Later versions of
// the page read every earlier version's links: a new format takes a new version byte.
export const kLinkVersion = 1;
export const kLongestLink = 8000;

async function through(bytes, stream) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
}

function base64url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The bytes of a base64url text, or null when it is not one.
function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (text.length % 4)) % 4));
  return Uint8Array.from(binary, (ch) => ch.charCodeAt(0));
}

// The address that opens `text`: {link}, or {tooLong: its length} past kLongestLink.
export async function linkOf(text, page) {
  const packed = await through(new TextEncoder().encode(text), new CompressionStream('deflate'));
  const payload = new Uint8Array(packed.length + 1);
  payload[0] = kLinkVersion;
  payload.set(packed, 1);
  const link = `${page.split('#')[0]}#${base64url(payload)}`;
  return link.length <= kLongestLink ? { link } : { tooLong: link.length };
}

// What the address's part after "#" holds: null for none, {text}, or {damaged: true} when it
// is no link of this page's (or one cut short, or changed on its way).
export async function programOf(hash, longest) {
  const payload = hash.replace(/^#/, '');
  if (payload === '') return null;
  const bytes = fromBase64url(payload);
  if (!bytes || bytes.length < 2 || bytes[0] !== kLinkVersion) return { damaged: true };
  try {
    const text = new TextDecoder('utf-8', { fatal: true }).decode(await through(bytes.subarray(1), new DecompressionStream('deflate')));
    return text.length <= longest ? { text } : { damaged: true };
  } catch {
    return { damaged: true };
  }
}
