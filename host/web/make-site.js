// Build-time tool of the browser build (host/web/CMakeLists.txt): finishes
// the site in SITE once the program is linked.
//
//   node make-site.js SITE ICONS
//
// - checks the syntax of the scripts the browser loads on their own (the
//   sound thread's worklet, offline.js; the program's are checked by its
//   link), failing the build on an error;
// - writes the icons of the manifest into SITE/icons/ from the icon theme's
//   files in ICONS (desktop/make_icons, built for the browser build), each
//   PNG compressed again (the browser build writes them uncompressed);
// - writes SITE/sw.js from sw.js.in: the list of the site's files and the
//   version, a hash of all of them, so that any change of the site is a
//   new service worker.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const zlib = require('zlib');

const [site, icons] = process.argv.slice(2);
if (!site || !icons) {
  console.error('usage: node make-site.js SITE ICONS');
  process.exit(2);
}

function fail(message) {
  console.error(`make-site.js: ${message}`);
  process.exit(1);
}

for (const script of ['speaker-worklet.js', 'offline.js']) {
  const file = path.join(site, script);
  try {
    new vm.Script(fs.readFileSync(file, 'utf8'), {filename: file});
  } catch (error) {
    fail(`${file} does not parse: ${error.message}`);
  }
}

// A PNG with its image data compressed again at zlib's best.
function recompressed(png) {
  const chunks = [];
  let data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IDAT') data.push(body);
    else chunks.push({type, body});
    at += 12 + length;
  }
  const pixels = zlib.inflateSync(Buffer.concat(data));
  data = zlib.deflateSync(pixels, {level: 9});
  const out = [png.subarray(0, 8)];
  const put = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    out.push(head, body, crc);
  };
  for (const {type, body} of chunks) {
    if (type === 'IEND') put('IDAT', data);
    put(type, body);
  }
  return Buffer.concat(out);
}

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return ~crc >>> 0;
}

const iconsOut = path.join(site, 'icons');
fs.mkdirSync(iconsOut, {recursive: true});
for (const size of [16, 32, 48, 64, 128, 256]) {
  const from = path.join(icons, 'hicolor', `${size}x${size}`, 'apps', 'brelk-attack.png');
  if (!fs.existsSync(from)) fail(`${from} is missing`);
  fs.writeFileSync(path.join(iconsOut, `icon-${size}.png`), recompressed(fs.readFileSync(from)));
}
fs.copyFileSync(path.join(icons, 'hicolor', 'scalable', 'apps', 'brelk-attack.svg'), path.join(iconsOut, 'icon.svg'));

// Every file of the site but the worker itself, in a fixed order.
function filesOf(dir, prefix = '') {
  const found = [];
  for (const entry of fs.readdirSync(dir, {withFileTypes: true}).sort((a, b) => a.name.localeCompare(b.name))) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) found.push(...filesOf(path.join(dir, entry.name), `${name}/`));
    else if (name !== 'sw.js') found.push(name);
  }
  return found;
}
const files = filesOf(site);
const hash = crypto.createHash('sha256');
for (const file of files) hash.update(`${file}\0`).update(fs.readFileSync(path.join(site, file)));
const version = hash.digest('hex').slice(0, 16);
const template = fs.readFileSync(path.join(__dirname, 'sw.js.in'), 'utf8');
const worker = template.replace('@VERSION@', version).replace('@FILES@', JSON.stringify(files));
try {
  new vm.Script(worker, {filename: 'sw.js'});
} catch (error) {
  fail(`sw.js does not parse: ${error.message}`);
}
fs.writeFileSync(path.join(site, 'sw.js'), worker);
