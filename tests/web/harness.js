// What the browser tests share: a small static server on 127.0.0.1 and
// Debian's chromium, headless, with a fresh profile.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
               '.svg': 'image/svg+xml'};

// Serves `site` at / and each of `mounts` ({'/golden/': DIR}) at its
// prefix, on a free port of 127.0.0.1. Every request answered with an
// error status is kept in server.failures as "STATUS PATH", so that a test
// also sees the requests the browser makes on its own (the favicon).
function serve(site, mounts = {}) {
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
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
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

module.exports = {serve, launch, watch};
