// Where the browser build's time goes, in headless Chromium (as
// bench/web_bench.js runs it): at the start prompt and in play (level 1's
// keys typed in turn every 40 ms), 5 s each, and the bare page of
// bench/web_reference.html for comparison,
//
// - a trace of every process (Chromium's tracing): the self time of its
//   tasks by thread and by name, the largest first;
// - a CPU profile of the page's JavaScript (the DevTools Profiler): self
// time by where it runs: the program's wasm, the page's JavaScript, the
//   browser's own calls (putImageData and the like), garbage collection.
//
//   node bench/web_profile.js [SITE_DIR]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch, countersInPage, waitForPicture, MENU, PLAYFIELD} = require('../browser/harness');

const root = path.resolve(__dirname, '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const kPhaseMs = 5000;
const kShown = 14;  // names a thread

const wait = (ms) => new Promise((r) => setTimeout(r, ms));

// The trace's complete events as self time (ms) by process, thread and name.
function traceBreakdown(events, seconds) {
  const names = new Map();   // "pid:tid" -> thread name
  const procs = new Map();   // pid -> process name
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
    if (e.ph === 'M' && e.name === 'process_name') procs.set(e.pid, e.args.name);
  }
  const byThread = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.dur === undefined) continue;
    const key = `${e.pid}:${e.tid}`;
    if (!byThread.has(key)) byThread.set(key, []);
    byThread.get(key).push(e);
  }
  const lines = [];
  for (const [key, list] of byThread) {
    // Events nest on a thread: an event's self time is its duration less
    // its children's.
    const entries = list.map((e) => ({ts: e.ts, end: e.ts + e.dur, self: e.dur, name: e.name}))
        .sort((a, b) => a.ts - b.ts || b.end - a.end);
    const stack = [];
    let total = 0;
    for (const e of entries) {
      while (stack.length && stack.at(-1).end <= e.ts) stack.pop();
      if (stack.length) stack.at(-1).self -= Math.min(e.end, stack.at(-1).end) - e.ts;
      else total += e.end - e.ts;
      stack.push(e);
    }
    const self = new Map();
    for (const e of entries) self.set(e.name, (self.get(e.name) || 0) + e.self);
    if (total / 1000 / seconds < 2) continue;  // under 0.2 % of a core
    const [pid] = key.split(':');
    const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, kShown)
        .map(([n, us]) => `${n} ${(us / 10000 / seconds).toFixed(2)}`).join(', ');
    lines.push(`  ${procs.get(Number(pid)) || pid} / ${names.get(key) || key}: busy ${(total / 10000 / seconds).toFixed(1)} % ` +
               `of a core; self % by task: ${top}`);
  }
  return lines.join('\n');
}

// The CPU profile's self time by where it ran, in % of a core.
function profileBreakdown(profile) {
  const seconds = (profile.endTime - profile.startTime) / 1e6;
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const dt = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; ++i) {
    const node = byId.get(profile.samples[i]);
    const f = node.callFrame;
    let kind;
    if (f.url.startsWith('wasm')) kind = 'the program (wasm)';
    else if (f.url.endsWith('brelk-attack.js')) kind = `page js: ${f.functionName || '(anonymous)'}`;
    else if (f.url) kind = `js ${path.basename(f.url)}: ${f.functionName || '(anonymous)'}`;
    else kind = f.functionName;  // (program), (idle), (garbage collector), putImageData, ...
    self.set(kind, (self.get(kind) || 0) + (dt[i + 1] || 0));
  }
  return [...self].filter(([k]) => k !== '(idle)').sort((a, b) => b[1] - a[1]).slice(0, 20)
      .map(([k, us]) => `  ${k}: ${(us / 10000 / seconds).toFixed(2)} %`).join('\n');
}

async function measure(page, name, during) {
  const client = await page.createCDPSession();
  await client.send('Profiler.enable');
  await client.send('Profiler.setSamplingInterval', {interval: 200});
  const file = path.join(os.tmpdir(), `brelk-trace-${process.pid}.json`);
  await page.tracing.start({path: file, categories: ['toplevel', 'blink', 'cc', 'gpu', 'v8', 'viz', 'audio', 'media',
                                                     'disabled-by-default-devtools.timeline', 'blink.console', 'renderer.scheduler']});
  await client.send('Profiler.start');
  const started = Date.now();
  await during(kPhaseMs);
  const {profile} = await client.send('Profiler.stop');
  await page.tracing.stop();
  const seconds = (Date.now() - started) / 1000;
  const events = JSON.parse(fs.readFileSync(file, 'utf8')).traceEvents;
  fs.rmSync(file);
  console.log(`${name}: the trace, by thread:\n${traceBreakdown(events, seconds)}`);
  console.log(`${name}: the page's main thread, sampled (self time, % of a core):\n${profileBreakdown(profile)}`);
  await client.detach();
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brelk-web-profile-'));
  fs.copyFileSync(path.join(__dirname, 'web_reference.html'), path.join(dir, 'reference.html'));
  const server = await serve(site, {'/bench/': dir});
  const chromium = await launch({defaultViewport: {width: 960, height: 720}});
  try {
    const port = server.address().port;
    const bare = await chromium.browser.newPage();
    await bare.goto(`http://127.0.0.1:${port}/bench/reference.html`);
    await wait(1000);
    await measure(bare, 'bare page', wait);
    await bare.close();
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(countersInPage);
    await page.goto(`http://127.0.0.1:${port}/index.html`);
    await page.focus('#screen');
    await waitForPicture(page, 'the menu', MENU);
    await wait(1000);
    await measure(page, 'menu', wait);
    await page.keyboard.press('Digit1');
    await wait(1000);
    await measure(page, 'prompt', wait);
    await page.keyboard.press('Space');
    await waitForPicture(page, 'the playfield', PLAYFIELD);
    const keys = ['KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyJ', 'KeyK', 'KeyL', 'Semicolon'];
    await measure(page, 'play', async (ms) => {
      const end = Date.now() + ms;
      for (let i = 0; Date.now() < end; ++i) {
        await page.keyboard.press(keys[i % keys.length]);
        await wait(40);
      }
    });
  } finally {
    await chromium.close();
    server.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(`web_profile.js: ${e.stack || e}`);
  process.exit(2);
});
