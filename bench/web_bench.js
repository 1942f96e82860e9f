// The browser build's figures, in headless Chromium (Debian's chromium,
// software drawing), from a local server:
//
// - the first picture: from the start of the page's load to the first
//   picture drawn on its canvas (performance.now), five loads;
// - the main menu, the start prompt and play (level 1's keys typed in turn
//   every 40 ms), 10 s each, three runs: the share of one core that all
//   the browser's processes take (the browser, the renderer, the GPU and
//   utility processes: their user and system time from /proc), the
//   pictures drawn and the frames the adapter finished, a second;
// - the wasm and the js, compressed together (gzip -9, as a static server
//   sends them);
// - a whole twelve-level game replayed fast (?keys=URL&turbo=1&record=0: the
//   generator's steady typist, as the native game_speed bench plays it, no
//   trace or sound written), three runs: virtual seconds per second.
//
// Medians are printed with the goals; then, for comparison, what the same
// canvas costs on a bare page (bench/web_reference.html) that puts 60 new
// pictures a second on it with no game behind them, and each phase's share
// as a ratio to it. Given more than one site (an older build's beside the
// new one), each part measures them all in the same run, the sites' play
// runs and the bare page's taken in turn, so that they meet the same load
// on the machine. Run `npm ci` in browser/ first (scripts/test-web does);
// the native build gives replay/make_game_script.
//
//   node bench/web_bench.js [NATIVE_BUILD] [SITE_DIR [SITE_DIR...]]
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {serve, launch, watch, countersInPage, waitForPicture, MENU, PLAYFIELD} = require('../browser/harness');

const root = path.resolve(__dirname, '..');
const nativeBuild = path.resolve(process.argv[2] || path.join(root, 'build'));
const sites = (process.argv.length > 3 ? process.argv.slice(3) : [path.join(root, 'build-web/site')])
    .map((s) => path.resolve(s));
const kPhaseMs = 10 * 1000;
const kRuns = Number(process.env.BRELK_BENCH_RUNS || 3);
// BRELK_BENCH_PARTS=size,first,play,replay (the default: all) measures only those.
const parts = (process.env.BRELK_BENCH_PARTS || 'size,first,play,replay').split(',');
const kLoads = 5;
const kTicksPerSecond = 100;  // USER_HZ, the unit of /proc/PID/stat's times

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The CPU time (in ticks) of `pid` and every process below it, by the
// kind of process (Chromium's --type=: renderer, gpu-process, utility, ...;
// "browser" for the one without).
function treeTicks(pid) {
  const parents = new Map();
  const ticks = new Map();
  const kinds = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'latin1');
    } catch (e) {
      continue;  // gone meanwhile
    }
    // The command name, in parentheses, may hold blanks: fields follow its end.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    let command = '';
    try {
      command = fs.readFileSync(`/proc/${entry}/cmdline`, 'latin1');
    } catch (e) {}
    const kind = command.match(/--type=([a-z-]+)/);
    kinds.set(Number(entry), kind ? kind[1] : 'browser');
  }
  const total = {};
  for (const [p, t] of ticks) {
    for (let q = p; q > 1; q = parents.get(q)) {
      if (q === pid) {
        total[kinds.get(p)] = (total[kinds.get(p)] || 0) + t;
        break;
      }
      if (!parents.has(q)) break;
    }
  }
  return total;
}

const sum = (byKind) => Object.values(byKind).reduce((a, b) => a + b, 0);

// Measures `ms` of the page as it is: the share of a core the browser's
// processes took (in all, and by kind), pictures drawn, frames finished
// and the program's waits a second.
async function phase(browserPid, page, ms, during) {
  const statsNow = () => page.evaluate(() => ({...window.brelkPageStats}));
  const before = await statsNow();
  const ticks = treeTicks(browserPid);
  const started = process.hrtime.bigint();
  await during(ms);
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const now = treeTicks(browserPid);
  const after = await statsNow();
  const share = (t) => 100 * t / kTicksPerSecond / seconds;
  const kinds = Object.keys(now).filter((k) => now[k] > (ticks[k] || 0))
      .map((k) => `${k} ${share(now[k] - (ticks[k] || 0)).toFixed(1)}`).join(', ');
  return {cpu: share(sum(now) - sum(ticks)), renderer: share((now.renderer || 0) - (ticks.renderer || 0)), kinds, drawn: (after.drawn - before.drawn) / seconds,
          finished: (after.finished - before.finished) / seconds, waits: (after.waits - before.waits) / seconds,
          soundGaps: (after.soundGaps || 0) - (before.soundGaps || 0)};
}

const wait = (ms) => new Promise((r) => setTimeout(r, ms));

// Types level 1's keys in turn, one every 40 ms, for `ms`.
const typing = (page) => async (ms) => {
  const keys = ['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon'];
  const end = Date.now() + ms;
  for (let i = 0; Date.now() < end; ++i) {
    await page.keyboard.press(keys[i % keys.length]);
    await wait(40);
  }
};

async function playRun(url) {
  const chromium = await launch({defaultViewport: {width: 960, height: 720}});
  const pid = chromium.browser.process().pid;
  const errors = [];
  try {
    const page = await chromium.browser.newPage();
    watch(page, errors);
    await page.evaluateOnNewDocument(countersInPage);
    await page.goto(url);
    await page.focus('#screen');
    await waitForPicture(page, 'the menu', MENU);
    await wait(1000);  // the menu has settled
    const menu = await phase(pid, page, kPhaseMs, wait);
    await page.keyboard.press('Digit1');
    await wait(1000);
    const prompt = await phase(pid, page, kPhaseMs, wait);
    await page.keyboard.press('Space');
    await waitForPicture(page, 'the playfield', PLAYFIELD);
    const play = await phase(pid, page, kPhaseMs, typing(page));
    if (errors.length) throw new Error('the page said: ' + errors.join('; '));
    return {menu, prompt, play};
  } finally {
    await chromium.close();
  }
}

// The bare page's phases (bench/web_reference.html): 10 s of it as it is,
// and 10 s with keys typed as in play (what the browser takes to deliver
// them), after 1 s to settle.
async function referenceRun(url) {
  const chromium = await launch({defaultViewport: {width: 960, height: 720}});
  try {
    const page = await chromium.browser.newPage();
    await page.goto(url);
    await page.focus('#screen');
    await wait(1000);
    const pid = chromium.browser.process().pid;
    return {still: await phase(pid, page, kPhaseMs, wait), typed: await phase(pid, page, kPhaseMs, typing(page))};
  } finally {
    await chromium.close();
  }
}

async function firstPictures(url) {
  const chromium = await launch({defaultViewport: {width: 960, height: 720}});
  const times = [];
  try {
    for (let i = 0; i < kLoads; ++i) {
      const page = await chromium.browser.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.brelkPageStats && window.brelkPageStats.firstDrawMs > 0,
                                 {timeout: 30000, polling: 20});
      times.push(await page.evaluate(() => window.brelkPageStats.firstDrawMs));
      await page.close();
    }
  } finally {
    await chromium.close();
  }
  return times;
}

async function replays(port) {
  const chromium = await launch();
  const speeds = [];
  try {
    for (let i = 0; i < kRuns; ++i) {
      const page = await chromium.browser.newPage();
      await page.goto(`http://127.0.0.1:${port}/index.html?keys=bench/game.keys&turbo=1&record=0`);
      await page.waitForFunction(() => window.brelkReplay, {timeout: 10 * 60 * 1000, polling: 50});
      const r = await page.evaluate(() => ({exitCode: window.brelkReplay.exitCode, virtualMs: window.brelkReplay.virtualMs,
                                            runMs: window.brelkReplay.runMs}));
      if (r.exitCode !== 0) throw new Error(`the replay ended with exit code ${r.exitCode}`);
      speeds.push(r.virtualMs / r.runMs);
      console.log(`replay ${i + 1}: ${(r.virtualMs / 1000).toFixed(1)} s of virtual time in ${(r.runMs / 1000).toFixed(3)} s: ` +
                  `${Math.round(speeds.at(-1))}x real time`);
      await page.close();
    }
  } finally {
    await chromium.close();
  }
  return speeds;
}

// The size part: the wasm and the js as a static server sends them.
function measureSize(site) {
  const sizes = ['brelk-attack.wasm', 'brelk-attack.js'].map(
      (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), {level: 9}).length);
  console.log(`${site}: size: wasm ${(sizes[0] / 1024).toFixed(1)} KB + js ${(sizes[1] / 1024).toFixed(1)} KB compressed = ` +
              `${((sizes[0] + sizes[1]) / 1024).toFixed(1)} KB (goal: under 250 KB)`);
}

async function measureFirstPicture(site, url) {
  const loads = await firstPictures(url);
  console.log(`${site}: first picture after the load: ${loads.map((t) => t.toFixed(0)).join(', ')} ms; median ` +
              `${median(loads).toFixed(0)} ms (goal: under 300 ms)`);
}

const phaseLine = (name, p) => `${name} ${p.cpu.toFixed(1)} % (${p.kinds}; ${p.drawn.toFixed(1)} drawn, ` +
                               `${p.finished.toFixed(1)} finished, ${p.waits.toFixed(0)} waits a second; ${p.soundGaps} gaps in the sound)`;

async function measurePlay(urls, referenceUrl) {
  const runs = urls.map(() => []);
  const references = [];
  for (let i = 0; i < kRuns; ++i) {
    for (const [n, url] of urls.entries()) {
      const r = await playRun(url);
      runs[n].push(r);
      console.log(`${sites[n]}: run ${i + 1}: ${phaseLine('menu', r.menu)}; ${phaseLine('prompt', r.prompt)}; ` +
                  phaseLine('play', r.play));
    }
    // The same canvas with no game behind it: what the browser itself
    // takes to show 60 new pictures a second there.
    references.push(await referenceRun(referenceUrl));
    const bare = references.at(-1);
    console.log(`bare page: run ${i + 1}: ${bare.still.cpu.toFixed(1)} % (${bare.still.kinds}); with keys typed ` +
                `${bare.typed.cpu.toFixed(1)} % (${bare.typed.kinds})`);
  }
  // The prompt is compared with the bare page as it is, play with the
  // bare page given the same keys.
  const bare = {};
  for (const kind of ['still', 'typed']) {
    bare[kind] = {cpu: median(references.map((r) => r[kind].cpu)), renderer: median(references.map((r) => r[kind].renderer))};
  }
  console.log(`for comparison, a bare page showing 60 new pictures a second on the same canvas: ` +
              `${bare.still.cpu.toFixed(1)} % (the renderer ${bare.still.renderer.toFixed(1)} %); with keys typed ` +
              `${bare.typed.cpu.toFixed(1)} % (the renderer ${bare.typed.renderer.toFixed(1)} %)`);
  for (const [n, site] of sites.entries()) {
    for (const [name, goal, ratioGoal, against] of [['menu', 2], ['prompt', 10, 1.15, 'still'], ['play', 10, 1.3, 'typed']]) {
      const cpu = median(runs[n].map((r) => r[name].cpu));
      const renderer = median(runs[n].map((r) => r[name].renderer));
      const drawn = median(runs[n].map((r) => r[name].drawn));
      const finished = median(runs[n].map((r) => r[name].finished));
      const b = bare[against];
      const ratio = ratioGoal ? `; ${(cpu / b.cpu).toFixed(2)} times the bare page${against === 'typed' ? ' typed to' : ''} ` +
                                `(goal: at most ${ratioGoal}); the renderer ${renderer.toFixed(1)} %, ` +
                                `${(renderer / b.renderer).toFixed(2)} times the bare page's` : '';
      console.log(`${site}: ${name}: the browser's processes ${cpu.toFixed(1)} % of a core (goal: at most ${goal} %)` +
                  `${ratio}; ${drawn.toFixed(1)} pictures drawn and ${finished.toFixed(1)} frames finished a second`);
    }
  }
}

async function measureReplay(site, port) {
  const speeds = await replays(port);
  console.log(`${site}: whole game replayed fast: median ${Math.round(median(speeds))}x real time, best ` +
              `${Math.round(Math.max(...speeds))}x (goal: at least 1000x)`);
}

async function main() {
  for (const site of sites) {
    if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`${site}/index.html is missing (scripts/web)`);
  }
  const generator = path.join(nativeBuild, 'replay/make_game_script');
  if (!fs.existsSync(generator)) throw new Error(`${generator} is missing (scripts/build)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brelk-web-bench-'));
  fs.copyFileSync(path.join(__dirname, 'web_reference.html'), path.join(dir, 'reference.html'));
  // A server a site, each its own origin (its own stored folder).
  const servers = [];
  try {
    for (const site of sites) servers.push(await serve(site, {'/bench/': dir}));
    fs.writeFileSync(path.join(dir, 'game.keys'), execFileSync(generator, ['--rtc', '1995-06-01 12:00:00',
                                                                          path.join(root, 'data/lev1.dat')]));
    const ports = servers.map((s) => s.address().port);
    const pages = ports.map((port) => `http://127.0.0.1:${port}/index.html`);
    if (parts.includes('size')) sites.forEach(measureSize);
    if (parts.includes('first')) {
      for (const [n, site] of sites.entries()) await measureFirstPicture(site, pages[n]);
    }
    if (parts.includes('play')) await measurePlay(pages, `http://127.0.0.1:${ports[0]}/bench/reference.html`);
    if (parts.includes('replay')) {
      for (const [n, site] of sites.entries()) await measureReplay(site, ports[n]);
    }
  } finally {
    for (const server of servers) server.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(`web_bench.js: ${e.stack || e}`);
  process.exit(2);
});
