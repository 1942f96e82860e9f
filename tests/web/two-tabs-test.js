// Two tabs of the page on one site share the game folder and lose nothing
// of each other's saves. Both tabs are opened first, so that each starts
// from the folder as it was; then tab A saves its settings and a game into
// the hall of fame, and tab B, which never saw A's files, plays a game into
// the hall of fame too. A third tab opened afterwards finds A's settings,
// both entries in the hall of fame (merged as two copies of the game merge
// them) and both games in the history. Exits with 1 on a failure.
//
//   node tests/web/two-tabs-test.js [SITE_DIR]
'use strict';
const fs = require('fs');
const path = require('path');
const {serve, launch, watch, countersInPage, waitForPicture, MENU, PLAYFIELD} = require('../../browser/harness');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const kStepTimeoutMs = 30 * 1000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const keys = ['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon'];

// A file of the game folder as the page's file system holds it ('' when absent).
const held = (page, name) => page.evaluate((n) => {
  try {
    return new TextDecoder('latin1').decode(FS.readFile('/game/' + n));
  } catch (e) {
    return '';
  }
}, name);

// The stored copy of a file, from IndexedDB ('' when absent).
const stored = (page, name) => page.evaluate((n) => new Promise((resolve) => {
  const open = indexedDB.open('/game');
  open.onsuccess = () => {
    const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/game/' + n);
    get.onsuccess = () => {
      open.result.close();
      resolve(get.result ? new TextDecoder('latin1').decode(get.result.contents) : '');
    };
  };
  open.onerror = () => resolve('');
}), name);

async function waitFor(what, test) {
  const from = Date.now();
  while (!(await test())) {
    if (Date.now() - from > kStepTimeoutMs) throw new Error(`${what}: not within ${kStepTimeoutMs / 1000} s`);
    await sleep(100);
  }
}

async function openTab(browser, url, errors) {
  const page = await browser.newPage();
  watch(page, errors);
  await page.evaluateOnNewDocument(countersInPage);
  await page.goto(url);
  await waitForPicture(page, 'the menu', MENU, kStepTimeoutMs);
  return page;
}

// The tab in front, with the keyboard. A tab that went to the background
// paused its game (the band says so): a key ends the pause.
async function toFront(page) {
  await page.bringToFront();
  await page.focus('#screen');
  if (await page.evaluate(() => !document.getElementById('paused').hidden)) {
    await page.keyboard.press('KeyZ');
    await waitFor('the pause ended', () => page.evaluate(() => document.getElementById('paused').hidden));
  }
}

// A short game into the hall of fame as `name`: hits typed until the
// Hits readout moves, Esc, the results, the name, Enter.
async function playIntoTheHallOfFame(page, name) {
  await toFront(page);
  await page.keyboard.press('Digit1');
  await sleep(500);
  await page.keyboard.press('Space');
  await waitForPicture(page, 'the playfield', PLAYFIELD, kStepTimeoutMs);
  const hits = () => page.evaluate(() => window.brelkMask(60, 229, 85, 236, [0, 0, 0xaa]));
  const zeros = await hits();
  for (let i = 0; (await hits()) === zeros || i < 40; ++i) {
    if (i > 2000) throw new Error(`${name}: no hit after 2000 keys`);
    await page.keyboard.press(keys[i % keys.length]);
    await sleep(40);
  }
  await page.keyboard.press('Escape');
  await sleep(2500);
  await page.keyboard.press('Space');  // the results screen goes on
  await sleep(2000);
  for (let i = 0; i < 25; ++i) {
    await page.keyboard.press('Backspace');
    await sleep(20);
  }
  await page.keyboard.type(name, {delay: 60});
  await page.keyboard.press('Enter');
  await waitFor(`${name} in the stored hall of fame`, async () => (await stored(page, 'HI_SCORE.DAT')).includes(name));
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`${site}/index.html is missing (scripts/web)`);
  const server = await serve(site);
  const chromium = await launch({defaultViewport: {width: 960, height: 720}});
  const errors = [];
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const problems = [];
  try {
    // A hall of fame any game enters, stored before the tabs open.
    const first = await openTab(chromium.browser, url, errors);
    await first.evaluate(async () => {
      let table = '';
      for (let i = 0; i < 10; ++i) table += 'NOBODY'.padEnd(20) + ' ' + (10 - i) + '\r\n';
      FS.writeFile('/game/HI_SCORE.DAT', table);
      Folder.change('HI_SCORE.DAT');
      await Folder.storing;
    });
    await first.close();

    const a = await openTab(chromium.browser, url, errors);
    const b = await openTab(chromium.browser, url, errors);
    console.log('tabs A and B show the menu');

    // A: Setup > Save Settings.
    await toFront(a);
    await a.keyboard.press('Digit4');
    await sleep(1000);
    await a.keyboard.press('Digit4');
    await waitFor('A\'s SETTINGS.DAT stored', async () => (await stored(a, 'SETTINGS.DAT')) !== '');
    await a.keyboard.press('Escape');
    await waitForPicture(a, 'A\'s menu again', MENU, kStepTimeoutMs);
    console.log('A saved its settings');
    await playIntoTheHallOfFame(a, 'TAB A');
    console.log('A entered the hall of fame');
    if ((await held(b, 'HI_SCORE.DAT')).includes('TAB A')) problems.push('B held A\'s entry before it saved anything');
    await playIntoTheHallOfFame(b, 'TAB B');
    console.log('B entered the hall of fame');

    const c = await openTab(chromium.browser, url, errors);
    const table = await held(c, 'HI_SCORE.DAT');
    const settings = await held(c, 'SETTINGS.DAT');
    const history = await held(c, 'STATS.CSV');
    console.log(`a new tab's hall of fame:\n${table.trimEnd()}`);
    if (!table.includes('TAB A')) problems.push('A\'s hall-of-fame entry is lost');
    if (!table.includes('TAB B')) problems.push('B\'s hall-of-fame entry is lost');
    if (!settings.startsWith('game_speed=')) problems.push(`A's settings are lost: SETTINGS.DAT holds ${JSON.stringify(settings)}`);
    const games = history.split('\n').filter((line) => /^\d{4}-/.test(line)).length;
    if (games !== 2) problems.push(`STATS.CSV holds ${games} games, not 2:\n${history}`);
    if (!(await held(b, 'HI_SCORE.DAT')).includes('TAB A')) problems.push('B\'s table after its save misses A\'s entry');
  } finally {
    await chromium.close();
    server.close();
  }
  problems.push(...errors.map((e) => 'the page said: ' + e), ...server.failures.map((f) => 'the server answered ' + f));
  for (const p of problems) console.error(p);
  if (problems.length) process.exit(1);
  console.log('two tabs: nothing of either lost');
}

main().catch((e) => {
  console.error(`two-tabs-test.js: ${e.stack || e}`);
  process.exit(2);
});
