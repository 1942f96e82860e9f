// Replays the golden sessions (replay/golden/*.keys) in the native headless
// runner and in the browser build's page in headless Chromium
// (?keys=URL&turbo=1, with the session's NAME.settings as the game folder's
// SETTINGS.DAT), and compares byte for byte what both replays left: the
// frame trace, the speaker's WAV, standard output and error, the game
// folder afterwards and the exit code; the shots by their header and
// pixels (the page's PNG writer compresses differently from libpng's). A difference is reported with
// the session, the file and where it first differs (for a text file, such
// as the frame trace, the first differing line of both), and the command
// exits with 1. Prints, per session, how much faster than real time the
// page replayed it. With BRELK_PACED=1 the page plays the sessions at its
// clock instead (no turbo=1), as a player would watch them: the same files
// are due, in the sessions' own time.
// Run `npm ci` in browser/ first.
//
//   node tests/web/compare.js [NATIVE_BUILD] [SITE_DIR] [SESSION...]
//
// NATIVE_BUILD (default build) holds host/brelk-attack; SITE_DIR (default
// build-web/site) is the page, served on 127.0.0.1 by the small server of
// harness.js; SESSIONs (default: every golden session) are names
// such as menus. The browser is Debian's chromium.
'use strict';
const {execFile} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {serve, launch, watch} = require('../../browser/harness');

const root = path.resolve(__dirname, '../..');
const golden = path.join(root, 'replay/golden');
const nativeBuild = path.resolve(process.argv[2] || path.join(root, 'build'));
const site = path.resolve(process.argv[3] || path.join(root, 'build-web/site'));
const program = path.join(nativeBuild, 'host/brelk-attack');
const wanted = process.argv.slice(4);
// A whole game replays in seconds; a page that has not finished by then hangs.
const kReplayTimeoutMs = 10 * 60 * 1000;

// The game folder a session starts with: the shipped level script (a
// session's own settings go in by the runner's --settings, and by the
// page's &settings=, which reads them as --settings does).
function makeGameFolder(dir) {
  fs.mkdirSync(dir, {recursive: true});
  fs.copyFileSync(path.join(root, 'data/lev1.dat'), path.join(dir, 'lev1.dat'));
}

// The native replay of `session` in `dir`, as scripts/compare-timelines runs it.
function runNative(session, dir) {
  makeGameFolder(path.join(dir, 'game'));
  const settings = path.join(golden, session + '.settings');
  const settingsOption = fs.existsSync(settings) ? ['--settings', settings] : [];
  return new Promise((resolve) => {
    const started = process.hrtime.bigint();
    const child = execFile(program, ['--headless', '--dir', 'game', ...settingsOption,
                                     '--keys', path.join(golden, session + '.keys'),
                                     '--audio', 'sound.wav', '--frame-trace', 'frames.txt'],
                           {cwd: dir, encoding: 'buffer', maxBuffer: 1 << 30}, (error, stdout, stderr) => {
      const code = error ? (typeof error.code === 'number' ? error.code : 128) : 0;
      fs.writeFileSync(path.join(dir, 'stdout.txt'), stdout);
      fs.writeFileSync(path.join(dir, 'stderr.txt'), stderr);
      fs.writeFileSync(path.join(dir, 'exit-code.txt'), code + '\n');
      resolve(Number(process.hrtime.bigint() - started) / 1e6);
    });
    child.stdin.end();
  });
}

// The page's replay of `session`, its files written into `dir`; the
// replay's virtual and page time.
async function runPage(browser, port, session, dir) {
  const page = await browser.newPage();
  const errors = [];
  watch(page, errors);
  try {
    let query = `keys=golden/${session}.keys` + (process.env.BRELK_PACED === '1' ? '' : '&turbo=1');
    if (fs.existsSync(path.join(golden, session + '.settings'))) query += `&settings=golden/${session}.settings`;
    await page.goto(`http://127.0.0.1:${port}/index.html?${query}`);
    await page.waitForFunction(() => window.brelkReplay !== undefined, {timeout: kReplayTimeoutMs, polling: 100});
    const {virtualMs, runMs, pageMs, names} = await page.evaluate(() => ({
      virtualMs: window.brelkReplay.virtualMs, runMs: window.brelkReplay.runMs, pageMs: window.brelkReplay.pageMs,
      names: Object.keys(window.brelkReplay.files)}));
    for (const name of names) {
      const data = await page.evaluate((n) => window.brelkReplay.base64(n), name);
      fs.mkdirSync(path.dirname(path.join(dir, name)), {recursive: true});
      fs.writeFileSync(path.join(dir, name), Buffer.from(data, 'base64'));
    }
    return {virtualMs, runMs, pageMs, errors};
  } finally {
    await page.close();
  }
}

function listFiles(dir, prefix = '') {
  const out = [];
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    if (entry.isDirectory()) out.push(...listFiles(path.join(dir, entry.name), prefix + entry.name + '/'));
    else out.push(prefix + entry.name);
  }
  return out.sort();
}

// A PNG's header and its pixels, unfiltered (8-bit RGB or RGBA, no
// interlace: what the runners write), or null when it is not such a PNG.
function pngPixels(bytes) {
  if (bytes.length < 8 || bytes.readUInt32BE(0) !== 0x89504e47) return null;
  let header = null;
  const data = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = body;
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  if (!header || header[8] !== 8 || header[12] !== 0 || (header[9] !== 2 && header[9] !== 6)) return null;
  const width = header.readUInt32BE(0), height = header.readUInt32BE(4), bpp = header[9] === 2 ? 3 : 4;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * bpp, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride), up = y ? pixels.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? out[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predicted) & 0xff;
    }
  }
  return {header, width, bpp, pixels};
}

// Whether two shots show the same picture: the same header (size, colour
// type) and the same pixels. The page writes its PNGs without libpng, with
// stored deflate blocks, so the files' compressed bytes differ by design;
// what they show must not. Empty, or where they first differ.
function shotDifference(a, b) {
  const x = pngPixels(a), y = pngPixels(b);
  if (!x || !y) return `${!x ? "native's" : "the page's"} file is no 8-bit RGB PNG`;
  if (!x.header.equals(y.header)) return `the header (IHDR ${x.header.toString('hex')} against ${y.header.toString('hex')})`;
  const n = Math.min(x.pixels.length, y.pixels.length);
  for (let i = 0; i < n; ++i) {
    if (x.pixels[i] === y.pixels[i]) continue;
    const pixel = Math.floor(i / x.bpp);
    return `pixel (${pixel % x.width}, ${Math.floor(pixel / x.width)})`;
  }
  return x.pixels.length === y.pixels.length ? '' : 'the pixels\' length';
}

// Where two files first differ: for a text file the first differing line of
// each (the frame trace's lines are frames), for any other the first
// differing byte.
function firstDifference(name, a, b) {
  if (!/\.(png|wav)$/i.test(name)) {
    const la = a.toString('latin1').split('\n'), lb = b.toString('latin1').split('\n');
    for (let i = 0; i < Math.max(la.length, lb.length); ++i) {
      if (la[i] === lb[i]) continue;
      if (i >= la.length - 1 && la[la.length - 1] === '') return `the end of native's file (line ${i}); the page's goes on`;
      if (i >= lb.length - 1 && lb[lb.length - 1] === '') return `the end of the page's file (line ${i}); native's goes on`;
      const shown = (line) => (line.length > 160 ? line.slice(0, 160) + '...' : line);
      return `line ${i + 1}:\n    native: ${shown(la[i])}\n    page:   ${shown(lb[i])}`;
    }
  }
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return `byte ${i + 1}`;
  return a.length < b.length ? `the end of native's file (byte ${n}); the page's goes on`
                             : `the end of the page's file (byte ${n}); native's goes on`;
}

// The differences between the native replay in `one` and the page's in `two`.
function compare(session, one, two) {
  const problems = [];
  const a = listFiles(one), b = listFiles(two);
  const onlyNative = a.filter((f) => !b.includes(f)), onlyPage = b.filter((f) => !a.includes(f));
  if (onlyNative.length) problems.push(`${session}: only native wrote ${onlyNative.join(', ')}`);
  if (onlyPage.length) problems.push(`${session}: only the page wrote ${onlyPage.join(', ')}`);
  for (const f of a.filter((x) => b.includes(x))) {
    const x = fs.readFileSync(path.join(one, f)), y = fs.readFileSync(path.join(two, f));
    if (f.endsWith('.png')) {
      const where = shotDifference(x, y);
      if (where) problems.push(`${session}: the shot ${f} differs between native and the page, first at ${where}`);
    } else if (!x.equals(y)) problems.push(`${session}: ${f} differs between native and the page, first at ${firstDifference(f, x, y)}`);
  }
  const code = fs.readFileSync(path.join(one, 'exit-code.txt'), 'latin1').trim();
  if (code === '124') problems.push(`${session}: the session did not end (exit code 124, --stop-after)`);
  const frames = fs.readFileSync(path.join(one, 'frames.txt'), 'latin1').split('\n').length - 1;
  if (frames < 100) problems.push(`${session}: only ${frames} frames traced`);
  const shotsWanted = fs.readFileSync(path.join(golden, session + '.keys'), 'latin1').split('\n')
      .filter((l) => /^[+0-9]+\s+shot\s/.test(l.trim())).length;
  const shots = a.filter((f) => !f.includes('/') && f.endsWith('.png')).length;
  if (shots !== shotsWanted) problems.push(`${session}: ${shots} of the session's ${shotsWanted} screenshots written`);
  return {problems, frames, shots, code};
}

async function main() {
  if (!fs.existsSync(program)) throw new Error(`${program} is missing (build it first)`);
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`${site}/index.html is missing (scripts/web)`);
  let sessions = fs.readdirSync(golden).filter((f) => f.endsWith('.keys')).map((f) => f.slice(0, -5)).sort();
  if (wanted.length) sessions = sessions.filter((s) => wanted.includes(s));
  if (!sessions.length) throw new Error('no sessions to compare');

  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brelk-compare-web-'));
  const server = await serve(site, {'/golden/': golden});
  const chromium = await launch();
  const browser = chromium.browser;
  let failed = false;
  try {
    const nativeMs = await Promise.all(sessions.map((s) => runNative(s, path.join(work, 'native', s))));
    for (const [i, s] of sessions.entries()) {
      const dir = path.join(work, 'page', s);
      fs.mkdirSync(dir, {recursive: true});
      const {virtualMs, runMs, pageMs, errors} = await runPage(browser, server.address().port, s, dir);
      const {problems, frames, shots, code} = compare(s, path.join(work, 'native', s), dir);
      for (const e of errors) problems.push(`${s}: the page said: ${e}`);
      const speed = `${(virtualMs / 1000).toFixed(1)} s of virtual time replayed in ${(runMs / 1000).toFixed(3)} s ` +
                    `(${Math.round(virtualMs / runMs)}x real time; ${(pageMs / 1000).toFixed(2)} s from the page's start; ` +
                    `the native process ${Math.round(virtualMs / nativeMs[i])}x)`;
      if (problems.length) {
        failed = true;
        for (const p of problems) console.error(p);
        console.error(`${s}: ${speed}`);
      } else {
        console.log(`${s}: the same in native and the page: ${frames} frames, ${shots} screenshots, sound, output, ` +
                    `game folder, exit code ${code}; ${speed}`);
      }
    }
  } finally {
    await chromium.close();
    server.close();
    if (failed && process.env.BRELK_KEEP) console.error(`the replays are kept in ${work}`);
    else fs.rmSync(work, {recursive: true, force: true});
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(`compare.js: ${e.stack || e}`);
  process.exit(2);
});
