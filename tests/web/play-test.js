// Plays the browser build in headless Chromium as a player would and checks
// what the canvas shows, by counts of known colours in known areas: the
// intro, the menu, the playfield after Start Game and Space (320x240),
// bombs destroyed by typing level 1's keys (the Hits readout leaves
// 00000), and Setup > Save Settings kept in the browser's storage across a
// reload (SETTINGS.DAT in the game folder). The page must log no console
// error and no request of it may fail. Each step waits for its picture
// with a generous timeout; a step that times out fails the test with the
// colours the canvas showed. Exits with 1 on a failure.
// Run `npm ci` in browser/ first (scripts/test-web does).
//
//   node tests/web/play-test.js [SITE_DIR]
//
// SITE_DIR (default build-web/site) is served on 127.0.0.1 by the server of
// harness.js; the browser is Debian's chromium with a fresh profile.
'use strict';
const fs = require('fs');
const path = require('path');
const {serve, launch, watch, countersInPage, waitForPicture, MENU, PLAYFIELD, GREEN, YELLOW, RED} = require('../../browser/harness');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const kStepTimeoutMs = 30 * 1000;

// Whether the IndexedDB database `db` (IDBFS names it by its mount point)
// holds the file `path`; run in the page.
function storedInIndexedDb(db, path) {
  return new Promise((resolve) => {
    const open = indexedDB.open(db);
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      try {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
        get.onsuccess = () => { open.result.close(); resolve(get.result !== undefined && get.result.contents !== undefined); };
        get.onerror = () => { open.result.close(); resolve(false); };
      } catch (e) {
        open.result.close();
        resolve(false);
      }
    };
  });
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`${site}/index.html is missing (scripts/web)`);
  const server = await serve(site);
  const chromium = await launch({defaultViewport: {width: 960, height: 720}});
  const errors = [];
  const started = Date.now();
  const page = await chromium.browser.newPage();
  watch(page, errors);
  await page.evaluateOnNewDocument(countersInPage);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  // Waits for a picture (harness.js); `action`, when given, runs first (a
  // key that leads there).
  const step = async (name, checks, action) => {
    const begun = Date.now();
    if (action) await action();
    await waitForPicture(page, name, checks, kStepTimeoutMs);
    console.log(`${name}: shown ${((Date.now() - begun) / 1000).toFixed(1)} s after the step before`);
  };
  try {
    await page.goto(url);
    await page.focus('#screen');
    await step('the intro', [[0, 30, 320, 90, GREEN, 700], [0, 120, 320, 145, YELLOW, 150]]);
    await step('the menu', MENU);
    await page.keyboard.press('Digit1');
    await step('the playfield', PLAYFIELD, () => page.keyboard.press('Space'));
    const hits = () => page.evaluate(() => window.brelkMask(60, 229, 85, 236, [0, 0, 0xaa]));
    const zeros = await hits();
    if ((zeros.match(/1/g) || []).length < 50) throw new Error('no Hits readout 00000 at (60, 229) of the playfield');
    // A steady typist: level 1's home row keys in turn, until a bomb falls.
    const keys = ['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon'];
    const typing = Date.now();
    for (let i = 0; (await hits()) === zeros; ++i) {
      if (Date.now() - typing > kStepTimeoutMs) throw new Error(`Hits stayed 00000 after ${i} keys typed in ${kStepTimeoutMs / 1000} s`);
      await page.keyboard.press(keys[i % keys.length]);
      await new Promise((r) => setTimeout(r, 40));
    }
    console.log(`typed keys destroy bombs: Hits left 00000 ${((Date.now() - typing) / 1000).toFixed(1)} s into typing`);

    // Setup > Save Settings writes SETTINGS.DAT into the game folder in
    // IndexedDB; after a reload the page reads it back from there.
    const inFolder = () => page.evaluate(() => FS.readdir('/game').filter((n) => n[0] !== '.').sort());
    await page.reload();
    await page.focus('#screen');
    await step('the menu after a reload', MENU, () => page.keyboard.press('Space'));
    if ((await inFolder()).includes('SETTINGS.DAT')) throw new Error('a fresh profile has SETTINGS.DAT before Save Settings');
    await step('the Setup screen', [[0, 0, 320, 200, RED, 2000]], () => page.keyboard.press('Digit4'));
    await page.keyboard.press('Digit4');
    await page.waitForFunction(storedInIndexedDb, {timeout: kStepTimeoutMs, polling: 100}, '/game', '/game/SETTINGS.DAT');
    console.log('Save Settings: SETTINGS.DAT stored in IndexedDB');
    await page.reload();
    await page.focus('#screen');
    await step('the menu after another reload', MENU, () => page.keyboard.press('Space'));
    const after = await inFolder();
    if (!after.includes('SETTINGS.DAT')) throw new Error(`SETTINGS.DAT is gone after a reload: the game folder holds ${after.join(' ')}`);
    console.log(`after a reload the game folder still holds SETTINGS.DAT (${after.join(' ')})`);
  } finally {
    await chromium.close();
    server.close();
  }
  const problems = [...errors.map((e) => 'the page said: ' + e), ...server.failures.map((f) => 'the server answered ' + f)];
  for (const p of problems) console.error(p);
  if (problems.length) process.exit(1);
  console.log(`no console error, no failed request; ${((Date.now() - started) / 1000).toFixed(1)} s in all`);
}

main().catch((e) => {
  console.error(`play-test.js: ${e.stack || e}`);
  process.exit(2);
});
