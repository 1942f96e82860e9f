// What plays the browser build in headless Chromium, shared by the page's
// tests (tests/web) and its benchmark (bench/web_bench.js), so that neither
// uses the other's sources: a small static server on 127.0.0.1 and
// Debian's chromium, headless, with a fresh profile. The pinned
// puppeteer-core is this folder's (npm ci --prefix browser).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
               '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json'};

// Serves `site` at / and each of `mounts` ({'/golden/': DIR}) at its
// prefix, on `port` of 127.0.0.1 (by default a free one). Every request answered with an
// error status is kept in server.failures as "STATUS PATH", so that a test
// also sees the requests the browser makes on its own (the favicon).
function serve(site, mounts = {}, port = 0) {
  const failures = [];
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const prefix = Object.keys(mounts).find((p) => url.startsWith(p));
    const base = prefix ? mounts[prefix] : site;
    const file = prefix ? path.join(base, url.slice(prefix.length)) : path.join(site, url === '/' ? 'index.html' : url.slice(1));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      failures.push(`404 ${url}`);
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  server.failures = failures;
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// Headless chromium with a profile of its own; close() also removes the
// profile.
async function launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brelk-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args, ...options});
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Collects into `errors` what the page reports as wrong: console errors,
// uncaught exceptions, failed requests and responses with an error status.
function watch(page, errors) {
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e.stack || e)));
  page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`request answered ${r.status()}: ${r.url()}`); });
}

// The default palette's colours the checks look for (8-bit RGB).
const rgb = (hex) => [hex >> 16, (hex >> 8) & 0xff, hex & 0xff];
const PANEL = rgb(0xcbcbcb), STRIPE = rgb(0xfbfbfb);
const GREEN = rgb(0x00aa00), YELLOW = rgb(0xffff55), WHITE = rgb(0xffffff), RED = rgb(0xaa0000);

// Puts window.brelkCount(x0, y0, x1, y1, [r, g, b]) into the page: how many
// of the canvas's pixels in [x0, x1) x [y0, y1) have that colour; and
// window.brelkColours(...) the colours of an area with their counts.
function countersInPage() {
  const pixels = (x0, y0, x1, y1) => {
    const c = document.getElementById('screen');
    if (!c || c.hidden) return null;
    return c.getContext('2d').getImageData(x0, y0, Math.min(x1, c.width) - x0, Math.min(y1, c.height) - y0).data;
  };
  window.brelkCount = (x0, y0, x1, y1, colour) => {
    const d = pixels(x0, y0, x1, y1);
    if (!d) return 0;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i] === colour[0] && d[i + 1] === colour[1] && d[i + 2] === colour[2];
    return n;
  };
  // The area as a string of 1 (that colour) and 0, row by row.
  window.brelkMask = (x0, y0, x1, y1, colour) => {
    const d = pixels(x0, y0, x1, y1);
    let mask = '';
    if (d) for (let i = 0; i < d.length; i += 4) mask += +(d[i] === colour[0] && d[i + 1] === colour[1] && d[i + 2] === colour[2]);
    return mask;
  };
  window.brelkColours = (x0, y0, x1, y1) => {
    const d = pixels(x0, y0, x1, y1), seen = {};
    if (!d) return {};
    for (let i = 0; i < d.length; i += 4) {
      const k = '#' + ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]).toString(16).padStart(6, '0');
      seen[k] = (seen[k] || 0) + 1;
    }
    return seen;
  };
}

// Pictures by their colours: [x0, y0, x1, y1, colour, least] holds when at
// least `least` pixels of `colour` are in that area of the canvas.
const MENU = [[30, 40, 130, 60, WHITE, 150], [30, 60, 320, 170, RED, 1300]];
const PLAYFIELD = [[0, 180, 320, 240, PANEL, 11000], [0, 0, 320, 240, STRIPE, 200]];

// Waits until every check of `checks` holds on the page's canvas (the page
// has countersInPage); past `timeoutMs` fails with the colours it showed.
async function waitForPicture(page, name, checks, timeoutMs = 30 * 1000) {
  try {
    await page.waitForFunction((cs) => cs.every(([x0, y0, x1, y1, c, least]) => window.brelkCount(x0, y0, x1, y1, c) >= least),
                               {timeout: timeoutMs, polling: 50}, checks);
  } catch (e) {
    const seen = [];
    for (const [x0, y0, x1, y1, c, least] of checks) {
      seen.push(`${least} of ${c} wanted in (${x0}, ${y0})-(${x1}, ${y1}), ${JSON.stringify(await page.evaluate(
          (a) => window.brelkColours(...a), [x0, y0, x1, y1]))} seen`);
    }
    const size = await page.evaluate(() => `${document.getElementById('screen').width}x${document.getElementById('screen').height}`);
    throw new Error(`${name} did not appear within ${timeoutMs / 1000} s (canvas ${size}): ${seen.join('; ')}`);
  }
}


module.exports = {serve, launch, watch, countersInPage, waitForPicture, MENU, PLAYFIELD, PANEL, STRIPE, GREEN, YELLOW, WHITE, RED};
