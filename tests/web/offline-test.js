// The site as an installable page that plays offline: its manifest and
// service worker meet Chromium's install criteria; once visited, a reload
// with the server stopped plays the game (the menu, a game started, the
// sound thread's worklet loaded); and a new build put on the server
// replaces the old one when the page is next opened after the browser has
// fetched it, all its files from the new build and no cache of the old
// left. The site is copied to a scratch folder first, since the new build
// is made there. Exits with 1 on a failure.
//
//   node tests/web/offline-test.js [SITE_DIR]
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch, watch, countersInPage, waitForPicture, MENU, PLAYFIELD} = require('../../browser/harness');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const kStepTimeoutMs = 30 * 1000;

async function main() {
  if (!fs.existsSync(path.join(site, 'sw.js'))) throw new Error(`${site}/sw.js is missing (scripts/web)`);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'brelk-site-'));
  fs.cpSync(site, scratch, {recursive: true});
  let server = await serve(scratch);
  const port = server.address().port;
  const chromium = await launch({defaultViewport: {width: 960, height: 720}});
  const errors = [];
  const problems = [];
  const url = `http://127.0.0.1:${port}/index.html`;
  try {
    const page = await chromium.browser.newPage();
    watch(page, errors);
    await page.evaluateOnNewDocument(countersInPage);
    await page.goto(url);
    await waitForPicture(page, 'the menu', MENU, kStepTimeoutMs);
    // The worker has fetched the site and controls the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: kStepTimeoutMs});
    const firstCaches = await page.evaluate(() => caches.keys());
    console.log(`the page is kept offline (cache ${firstCaches.join(', ')})`);

    const cdp = await page.target().createCDPSession();
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) {
      problems.push(`not installable: ${installabilityErrors.map((e) => e.errorId).join(', ')}`);
    } else {
      console.log('Chromium\'s install criteria are met');
    }
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors.length) problems.push(`the manifest has errors: ${JSON.stringify(manifest.errors)}`);

    // The server stops: a reload plays from the worker's cache.
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    await page.reload();
    await waitForPicture(page, 'the menu offline', MENU, kStepTimeoutMs);
    await page.focus('#screen');
    await page.keyboard.press('Digit1');
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.keyboard.press('Space');
    await waitForPicture(page, 'the playfield offline', PLAYFIELD, kStepTimeoutMs);
    await page.waitForFunction(() => Sound.rate > 0, {timeout: kStepTimeoutMs});
    console.log('with the server stopped, a reload plays: the menu, a game, its sound');

    // A new build on the server (another page, so another worker).
    server = await serve(scratch, {}, port);
    const index = path.join(scratch, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<body>', '<body data-build="new">'));
    execFileSync('node', [path.join(root, 'host/web/make-site.js'), scratch, path.join(site, '..', 'host/web/icons')]);
    await page.reload();
    await waitForPicture(page, 'the menu, still the old build', MENU, kStepTimeoutMs);
    if (await page.evaluate(() => document.body.dataset.build === 'new')) problems.push('the new build ran before it was fetched whole');
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting, {timeout: kStepTimeoutMs});
    console.log('the new build is fetched while the old one plays');
    // The next visit: the tab closed, the site opened again.
    await page.close();
    const next = await chromium.browser.newPage();
    watch(next, errors);
    await next.evaluateOnNewDocument(countersInPage);
    await next.goto(url);
    await next.waitForFunction(() => document.body.dataset.build === 'new', {timeout: kStepTimeoutMs});
    await waitForPicture(next, 'the menu of the new build', MENU, kStepTimeoutMs);
    const caches = await next.evaluate(() => caches.keys());
    const version = /const version = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(scratch, 'sw.js'), 'utf8'))[1];
    if (caches.length !== 1 || caches[0] !== `brelk-attack-${version}`) {
      problems.push(`after the new build the caches are ${caches.join(', ')}, not brelk-attack-${version} alone`);
    } else {
      console.log(`the next opening plays the new build, from its cache alone (${caches[0]})`);
    }
  } finally {
    await chromium.close();
    server.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  // The requests that failed while the server was stopped are the
  // browser's own update checks of the worker; the page's are not among them.
  const own = errors.filter((e) => !/request failed: .*\/sw\.js/.test(e));
  problems.push(...own.map((e) => 'the page said: ' + e), ...server.failures.map((f) => 'the server answered ' + f));
  for (const p of problems) console.error(p);
  if (problems.length) process.exit(1);
  console.log('offline and installable');
}

main().catch((e) => {
  console.error(`offline-test.js: ${e.stack || e}`);
  process.exit(2);
});
