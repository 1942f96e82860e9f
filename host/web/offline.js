// The site offline and installed (sw.js, manifest.webmanifest): registers
// the service worker. When a new build's worker is waiting, this page asks
// it to take over (it does when this is the site's only tab); whenever the
// worker that served this page gives way to a newer one, the page opens
// again from the new build at once, so that no file of one build is ever
// used with those of another. A new build found during a visit says so on
// the page; it plays from the next opening.
(async () => {
  const workers = navigator.serviceWorker;
  if (!workers || !window.isSecureContext) return;
  const say = (text) => {
    const status = document.getElementById('status');
    status.textContent = text;
    status.hidden = false;
  };
  if (workers.controller) workers.addEventListener('controllerchange', () => location.reload(), {once: true});
  // Asked again for a while: the page this one replaced may still count
  // as a tab of the site for a moment.
  const takeOver = (registration, tries = 10) => {
    if (!registration || !registration.waiting || !workers.controller) return;
    registration.waiting.postMessage('take over');
    if (tries > 1) setTimeout(() => takeOver(registration, tries - 1), 200);
  };
  try {
    takeOver(await workers.getRegistration());
    const registration = await workers.register('sw.js', {updateViaCache: 'none'});
    takeOver(registration);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && workers.controller) {
          say('A new version of the game is ready: it plays when the page is next opened.');
        }
      });
    });
  } catch (error) {
    say(`The page cannot keep itself for playing offline: ${error.message || error}`);
  }
})();
