// The page around the canvas, in headless Chromium: the first screen's line
// shown until the first key and gone after it; the fullscreen button beside
// the picture, never over it, at pages of three shapes; keys typed while
// the button has the focus reach the game (and do not press the button);
// the pause band over the canvas while the PC is paused, and nothing of it
// in the canvas; the game played without IndexedDB, the folder in memory
// as the status line says; and the address's values: one longer than any
// limit read whole, a NUL or bytes that are not UTF-8 refused with a line
// saying so, a settings file larger than the game's own limit refused.
// Exits with 1 on a failure.
//
//   node tests/web/page-test.js [SITE_DIR]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch, watch, countersInPage, waitForPicture, MENU, PLAYFIELD} = require('../../browser/harness');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const kStepTimeoutMs = 30 * 1000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const shown = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return !!e && !e.hidden && e.getBoundingClientRect().height > 0;
}, id);
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`${site}/index.html is missing (scripts/web)`);
  const inputs = fs.mkdtempSync(path.join(os.tmpdir(), 'brelk-inputs-'));
  fs.writeFileSync(path.join(inputs, 'large.settings'), '# a comment line\n'.repeat(400));
  const server = await serve(site, {'/golden/': path.join(root, 'replay/golden'), '/inputs/': inputs});
  const base = `http://127.0.0.1:${server.address().port}`;
  const chromium = await launch({defaultViewport: {width: 960, height: 720}});
  const errors = [];
  const problems = [];
  const check = (ok, what) => {
    if (ok) console.log(what);
    else problems.push(`not so: ${what}`);
  };
  const newPage = async (options = {}) => {
    const page = await chromium.browser.newPage();
    if (options.viewport) await page.setViewport(options.viewport);
    watch(page, errors);
    await page.evaluateOnNewDocument(countersInPage);
    if (options.before) await page.evaluateOnNewDocument(options.before);
    return page;
  };
  try {
    // The first screen, the button, the keys, the pause band.
    const page = await newPage();
    await page.goto(`${base}/index.html`);
    await waitForPicture(page, 'the intro', [[0, 30, 320, 90, [0, 0xaa, 0], 700]], kStepTimeoutMs);
    check(await shown(page, 'hint') && /press a key/i.test(await text(page, 'hint')),
          `before the first key the page says: "${await text(page, 'hint')}"`);
    await waitForPicture(page, 'the menu', MENU, kStepTimeoutMs);
    check(await shown(page, 'hint'), 'the line stays until the first key');
    await page.focus('#fullscreen');
    await page.keyboard.press('Digit1');
    await sleep(500);
    await page.keyboard.press('Space');
    await waitForPicture(page, 'the playfield, keys typed with the button focused', PLAYFIELD, kStepTimeoutMs);
    check(!(await shown(page, 'hint')), 'the line is gone once the game has a key');
    check(await page.evaluate(() => !document.fullscreenElement && document.activeElement.id === 'screen'),
          'keys typed while the fullscreen button had the focus reached the game, and the canvas has it again');
    await page.screenshot({path: path.join(inputs, 'playing.png')});

    await page.keyboard.press('Pause');
    await page.waitForFunction(() => !document.getElementById('paused').hidden, {timeout: kStepTimeoutMs});
    check(/Paused: press a key/.test(await text(page, 'paused')), 'while the PC is paused the band says "Paused: press a key"');
    // Nothing moves while the PC is paused, though its colours may: the
    // retrace interrupt runs on, and at the start prompt the shields and the
    // prompt's text cycle their colours. So what stands still is where the
    // picture is not black, on the playfield outside the prompt's rows.
    const shape = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const {data} = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      let lit = '';
      for (let y = 0; y < 176; ++y) {
        if (y >= 110 && y < 135) continue;  // the start prompt's rows
        for (let x = 0; x < canvas.width; ++x) {
          const i = 4 * (y * canvas.width + x);
          lit += data[i] | data[i + 1] | data[i + 2] ? '1' : '0';
        }
      }
      return lit;
    });
    await sleep(500);  // the frame that was ready when the pause came may still be flipped in
    const shapePaused = await shape();
    await sleep(500);
    check(shapePaused === await shape(), 'the paused picture stands still');
    if (process.env.BRELK_SHOTS) await page.screenshot({path: path.join(process.env.BRELK_SHOTS, 'paused.png')});
    await page.keyboard.press('KeyZ');
    await page.waitForFunction(() => document.getElementById('paused').hidden, {timeout: kStepTimeoutMs});
    console.log('a key ends the pause, and the band goes');
    await page.close();

    // The button beside the picture, at pages of three shapes.
    for (const viewport of [{width: 960, height: 720}, {width: 1280, height: 600}, {width: 600, height: 900}]) {
      const p = await newPage({viewport});
      await p.goto(`${base}/index.html`);
      await waitForPicture(p, 'the intro', [[0, 30, 320, 90, [0, 0xaa, 0], 700]], kStepTimeoutMs);
      const [button, picture] = await p.evaluate(() => ['fullscreen', 'screen'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};
      }));
      const apart = button.right <= picture.left || button.left >= picture.right || button.bottom <= picture.top ||
                    button.top >= picture.bottom;
      const inside = button.left >= 0 && button.top >= 0 && button.right <= viewport.width && button.bottom <= viewport.height;
      // Under the picture's own width, not at the far edge of a wide page.
      const withPicture = button.left >= picture.left - 1 && button.right <= picture.right + 1;
      const ratio = (picture.right - picture.left) / (picture.bottom - picture.top);
      check(apart && inside && withPicture && Math.abs(ratio - 4 / 3) < 0.01,
            `at ${viewport.width}x${viewport.height} the button is beside the 4:3 picture, within its width, on the page`);
      await p.close();
    }

    // No IndexedDB: the folder in memory, the game plays.
    const bare = await newPage({before: () => { Object.defineProperty(window, 'indexedDB', {value: undefined}); }});
    await bare.goto(`${base}/index.html`);
    await waitForPicture(bare, 'the menu without IndexedDB', MENU, kStepTimeoutMs);
    check(/in memory|until the page is closed/.test(await text(bare, 'status')),
          `without IndexedDB the page says: "${await text(bare, 'status')}"`);
    await bare.focus('#screen');
    await bare.keyboard.press('Digit1');
    await sleep(500);
    await bare.keyboard.press('Space');
    await waitForPicture(bare, 'the playfield without IndexedDB', PLAYFIELD, kStepTimeoutMs);
    console.log('without IndexedDB the game plays');
    await bare.close();

    // The address's values.
    const replay = async (query) => {
      const p = await newPage();
      await p.goto(`${base}/index.html?${query}`);
      await p.waitForFunction(() => window.brelkReplay, {timeout: kStepTimeoutMs});
      const result = await p.evaluate(() => ({exitCode: window.brelkReplay.exitCode,
                                              err: new TextDecoder().decode(window.brelkReplay.files['stderr.txt']),
                                              status: document.getElementById('status').textContent}));
      await p.close();
      return result;
    };
    const long = `${base}/golden/menus.keys?${'padding='.repeat(400)}`;
    let r = await replay(`keys=${encodeURIComponent(long)}&turbo=1&record=0&settings=/golden/menus.settings`);
    check(r.exitCode === 0, `a key script address of ${long.length} bytes is read whole: the replay ends with ${r.exitCode}`);
    r = await replay('keys=%00%ff&turbo=1');
    check(r.exitCode === 2 && /NUL|UTF-8/.test(r.err) && /cannot start/.test(r.status),
          `keys=%00%ff is refused: "${r.status}"`);
    r = await replay('keys=/golden/menus.keys&turbo=1&settings=/inputs/large.settings');
    check(r.exitCode === 2 && /larger than 4096 bytes/.test(r.err),
          `a settings file of 6800 bytes is refused: "${r.err.trim()}"`);
  } finally {
    await chromium.close();
    server.close();
    fs.rmSync(inputs, {recursive: true, force: true});
  }
  // The refused settings file's request is cut short by the page on purpose.
  problems.push(...errors.filter((e) => !/request failed: .*large\.settings/.test(e)).map((e) => 'the page said: ' + e),
                ...server.failures.filter((f) => !/\/inputs\/|%00/.test(f)).map((f) => 'the server answered ' + f));
  for (const p of problems) console.error(p);
  if (problems.length) process.exit(1);
  console.log('the page around the canvas works');
}

main().catch((e) => {
  console.error(`page-test.js: ${e.stack || e}`);
  process.exit(2);
});
