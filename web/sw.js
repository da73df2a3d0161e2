// The site's service worker: on the first visit it keeps every file of the site, so that the
// page opens and runs with no network afterwards; each file is then served from what it kept.
// web/site.js writes the version and the files in. A new version of the site is a new sw.js,
// which the browser finds on a visit: it keeps the new files beside the old ones and takes
// over, and the next load is the new version's. A page's own files stand in its version's
// folder ("v-..."), so a page open during the change goes on with its own version's files;
// the version before is kept for it, older ones are let go.
const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kPrefix = 'ruscript-';
const kCache = kPrefix + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // The caches in the order they were made: the newest of the others stays, for the pages
    // still open on it.
    const others = (await caches.keys()).filter((key) => key.startsWith(kPrefix) && key !== kCache);
    for (const key of others.slice(0, -1)) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    // The page itself comes from this version; its files from whichever version has them.
    const own = await (await caches.open(kCache)).match(request, { ignoreSearch: request.mode === 'navigate' });
    const found = own || (request.mode !== 'navigate' && (await caches.match(request)));
    return found || fetch(request);
  })());
});
