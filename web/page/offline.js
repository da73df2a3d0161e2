// Offline: the service worker (sw.js) keeps the site for use without a network; a new
// version of the site, found while the page is open, is taken on the next load, and
// `onNewVersion()` is told when it has been.
export function keepOffline(onNewVersion) {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const hadController = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!hadController) return; // the first visit: this version is now kept
    document.body.dataset.update = 'ready'; // a sign for the tests
    onNewVersion();
  });
  navigator.serviceWorker.register('sw.js')
    .then(() => navigator.serviceWorker.ready)
    .then(() => { document.body.dataset.offline = 'ready'; })
    .catch(() => { /* no offline copy: the page works online all the same */ });
}
