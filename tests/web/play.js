// Plays the browser build in headless Chromium as a player would and saves
// what the page showed: the intro, the menu, the start prompt and a level
// being typed. Each moment is saved twice into OUT (default tests/web/out):
// NAME.png, the page at 960x720 as the player sees it, and NAME-canvas.png,
// the canvas at its own pixel size. Also prints the frames drawn per second
// and the canvas size at each moment, and the game folder kept in the
// browser's storage across reloads (Setup > Save Settings in between),
// a game played through (level 1 typed, the between-level prompt, the
// results, a name in the hall of fame, which a reload keeps), a lost game,
// a practice round from its results screen and the round's own results,
// and the page after Quit (ended.png).
// Run `npm ci` in browser/ first.
//
//   node tests/web/play.js [SITE_DIR] [OUT_DIR]
//
// SITE_DIR (default build-web/site) is served on 127.0.0.1 by the server of
// harness.js; the browser is Debian's chromium with a fresh profile.
'use strict';
const fs = require('fs');
const path = require('path');
const {serve, launch, watch, countersInPage} = require('../../browser/harness');

const root = path.resolve(__dirname, '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const out = path.resolve(process.argv[3] || path.join(__dirname, 'out'));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A steady typist: level 1's keys in turn, 40 ms apart.
const keys = ['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon'];

async function main() {
  fs.mkdirSync(out, {recursive: true});
  const server = await serve(site);
  const port = server.address().port;
  const {browser, close} = await launch({defaultViewport: {width: 960, height: 720}});
  const errors = [];
  try {
    const page = await browser.newPage();
    watch(page, errors);
    await page.evaluateOnNewDocument(countersInPage);
    // Counts the pictures the page draws.
    await page.evaluateOnNewDocument(() => {
      window.brelkFrames = 0;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function(...a) { window.brelkFrames++; return put.apply(this, a); };
      // Counts the speaker's samples the page sends to its sound, and those that sound.
      window.brelkSamples = 0;
      window.brelkSounding = 0;
      const post = MessagePort.prototype.postMessage;
      MessagePort.prototype.postMessage = function(data, ...rest) {
        if (data instanceof Float32Array) {
          window.brelkSamples += data.length;
          for (const v of data) if (v !== 0) window.brelkSounding++;
        }
        return post.call(this, data, ...rest);
      };
    });
    const loaded = Date.now();
    await page.goto(`http://127.0.0.1:${port}/index.html`);
    await page.focus('#screen');
    const at = async (ms) => { const wait = loaded + ms - Date.now(); if (wait > 0) await sleep(wait); };
    let framesBefore = 0, timeBefore = Date.now();
    // A reload starts the page's counts again.
    page.on('load', () => {
      framesBefore = 0;
      timeBefore = Date.now();
    });
    const shot = async (name) => {
      const info = await page.evaluate(() => {
        const c = document.getElementById('screen');
        return {frames: window.brelkFrames, width: c.width, height: c.height, data: c.toDataURL('image/png'),
                samples: window.brelkSamples, sounding: window.brelkSounding,
                audio: typeof Sound !== 'undefined' && Sound.context ? Sound.context.state + ' at ' + Sound.context.sampleRate + ' Hz' : 'none'};
      });
      await page.screenshot({path: path.join(out, name + '.png')});
      fs.writeFileSync(path.join(out, name + '-canvas.png'), Buffer.from(info.data.split(',')[1], 'base64'));
      const now = Date.now();
      const fps = ((info.frames - framesBefore) * 1000 / (now - timeBefore)).toFixed(1);
      console.log(`${name}: canvas ${info.width}x${info.height}, ${fps} pictures drawn a second since the last shot;` +
                  ` sound ${info.audio}, ${info.samples} samples sent, ${info.sounding} of them sounding`);
      framesBefore = info.frames;
      timeBefore = now;
    };
    await at(3000);
    await shot('intro');
    await at(9100);
    await shot('menu');
    await page.keyboard.press('Digit1');
    await at(12100);
    await shot('prompt');
    await page.keyboard.press('Space');
    for (let i = 0; Date.now() < loaded + 22100; ++i) {
      await page.keyboard.press(keys[i % keys.length]);
      await sleep(40);
      if (i === 150) await shot('play-6s');
    }
    await shot('play-10s');
    const status = await page.evaluate(() => document.getElementById('status').hidden ? '' :
                                                document.getElementById('status').textContent);
    if (status) console.log('page says: ' + status);

    // The game folder survives a reload: Setup > Save Settings writes
    // SETTINGS.DAT, and the page after a reload finds it in its storage.
    const folder = () => page.evaluate(() => FS.readdir('/game').filter((n) => n[0] !== '.').sort().join(' '));
    await page.reload();
    await page.focus('#screen');
    await sleep(9100);
    console.log('game folder after a reload: ' + await folder());
    await page.keyboard.press('Digit4');
    await sleep(2000);
    await page.keyboard.press('Digit4');
    await sleep(2000);
    await page.keyboard.press('Escape');
    await sleep(1000);
    console.log('game folder after Save Settings: ' + await folder());
    await page.reload();
    await page.focus('#screen');
    await sleep(2000);
    console.log('game folder after another reload: ' + await folder());
    console.log('SETTINGS.DAT: ' + JSON.stringify(await page.evaluate(() => FS.readFile('/game/SETTINGS.DAT', {encoding: 'utf8'}))));

    // A game played through as a player would: level 1 typed through, the
    // between-level prompt, Esc there (the game ends), the results, a name
    // in the hall of fame; after a reload the hall of fame (menu item 5)
    // still holds it. Then a lost game: nothing typed.
    await sleep(7500);
    await page.keyboard.press('Digit1');
    await sleep(3000);
    await page.keyboard.press('Space');
    const typedFrom = Date.now();
    for (let i = 0, shown = false; Date.now() < typedFrom + 24000; ++i) {
      await page.keyboard.press(keys[i % keys.length]);
      await sleep(40);
      if (!shown && Date.now() > typedFrom + 5000) {
        await shot('level-1');
        shown = true;
      }
    }
    await sleep(1000);
    await shot('between-levels');
    await page.keyboard.press('Escape');
    await sleep(2500);
    await shot('results');
    await page.keyboard.press('Space');
    await sleep(2000);
    // As a player types: a key at a time (the BIOS keeps 15 keystrokes).
    for (let i = 0; i < 25; ++i) {
      await page.keyboard.press('Backspace');
      await sleep(20);
    }
    await page.keyboard.type('Web Player', {delay: 60});
    await sleep(400);
    await shot('name');
    await page.keyboard.press('Enter');
    await sleep(1000);
    await shot('hall-of-fame');
    await sleep(4000);
    await page.reload();
    await page.focus('#screen');
    await sleep(9100);
    await page.keyboard.press('Digit5');
    await sleep(2500);
    await shot('hall-of-fame-after-reload');
    console.log('HI_SCORE.DAT after a reload holds "Web Player": ' + await page.evaluate(
        () => new TextDecoder('latin1').decode(FS.readFile('/game/HI_SCORE.DAT')).includes('Web Player')));
    await page.keyboard.press('Escape');
    await sleep(3000);
    await page.keyboard.press('Digit1');
    await sleep(3000);
    await page.keyboard.press('Space');
    // One key typed, then the bombs left to fall: a game without a key
    // typed has no results screen.
    await sleep(1000);
    await page.keyboard.press('KeyQ');
    await sleep(10000);
    await shot('lost-game');
    await sleep(8000);
    await shot('lost-game-results');
    // Enter there: a practice round of the keys missed, typed at a slower
    // player's pace; Esc ends the round and its results screen follows.
    await page.keyboard.press('Enter');
    await sleep(3000);
    await shot('practice-prompt');
    await page.keyboard.press('Space');
    // The round's characters, in the order its bombs come, from the file
    // the game wrote for it; each is typed until the Hits readout moves,
    // a key every 300 ms, with a wrong key (G) now and then.
    const round = await page.evaluate(() => new TextDecoder('latin1').decode(FS.readFile('/game/PRACTICE.DAT')).trim());
    const hits = () => page.evaluate(() => window.brelkMask(60, 229, 85, 236, [0, 0, 0xaa]));
    const practiceFrom = Date.now();
    let shown = false, next = 0, before = await hits();
    for (let i = 0; next < round.length && Date.now() < practiceFrom + 24000; ++i) {
      await page.keyboard.press(i % 9 === 8 ? 'g' : round[next].toLowerCase());
      await sleep(300);
      const now = await hits();
      if (now !== before) {
        before = now;
        ++next;
      }
      if (!shown && Date.now() > practiceFrom + 12000) {
        await shot('practice');
        shown = true;
      }
    }
    console.log(`practice round "${round}": ${next} of its characters typed`);
    await page.keyboard.press('Escape');
    await sleep(3000);
    await shot('practice-results');
    await page.keyboard.press('Space');
    await sleep(3000);
    await shot('menu-after-lost-game');

    // Quit from the menu: the page shows the text screen the program left.
    await page.keyboard.press('Digit8');
    await sleep(3000);
    await page.screenshot({path: path.join(out, 'ended.png')});
    console.log('after Quit: ' + JSON.stringify(await page.evaluate(() => ({
      ended: !document.getElementById('ended').hidden,
      firstLine: document.getElementById('final-text').textContent.split('\n')[2],
      exitCode: document.getElementById('exit-code').textContent}))));
  } finally {
    await close();
    server.close();
  }
  for (const e of errors) console.log('page: ' + e);
  for (const f of server.failures) console.log('server: ' + f);
  console.log(errors.length || server.failures.length ? 'problems above' : 'no console errors, no failed requests');
}

main().catch((e) => { console.error(e); process.exit(1); });
