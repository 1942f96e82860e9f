// The page's JavaScript modules (host/web/*.js) in node, on fakes of what
// the browser and the program give them: a clock and timers that run only
// when the test says, message tasks delivered by hand, a fetch that
// answers from a table, Asyncify as emscripten defines it. Each case is a
// fault the page once had.
//
//   node --test tests/web/page-modules-test.js
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const vm = require('vm');

const web = path.resolve(__dirname, '../../host/web');

// A fresh page: the modules loaded into a context of their own, with the
// fakes in `context`.
function loadPage() {
  const timers = [];
  const messages = [];
  const written = {};
  const context = {
    now: 0,
    performance: {now: () => context.now},
    setTimeout: (f, ms) => { timers.push({f, at: context.now + ms, live: true}); return timers.length; },
    clearTimeout: (id) => { if (id) timers[id - 1].live = false; },
    MessageChannel: class {
      constructor() {
        this.port1 = {onmessage: null};
        this.port2 = {postMessage: (data) => messages.push(() => this.port1.onmessage({data}))};
      }
    },
    location: {search: ''},
    URLSearchParams,
    Promise, Uint8Array, Number, Error, Object, Set,
    FS: {writeFile: (p, bytes) => { written[p] = bytes; }},
    library: {},
  };
  context.mergeInto = (library, items) => Object.assign(library, items);
  context.LibraryManager = {library: context.library};
  // Asyncify's handleSleep and handleAsync as emscripten has them
  // (library_async.js): the program resumes with what wakeUp is given. The
  // promise handleAsync leaves is kept, to see what became of it.
  context.Asyncify = {
    state: 0, State: {Normal: 0},
    handleSleep: (start) => { start(context.wakeUp); },
    handleAsync: (start) => context.Asyncify.handleSleep((wakeUp) => { context.settled = start().then(wakeUp); }),
  };
  context.UTF8ToString = (s) => s;
  vm.createContext(context);
  for (const file of ['page.js', 'clock.js', 'keys.js', 'storage.js', 'glue.js']) {
    vm.runInContext(fs.readFileSync(path.join(web, file), 'utf8'), context, {filename: file});
  }
  vm.runInContext('Page.stats.waits = 0; Page.say = (text) => { said.push(text); }; var said = [];', context);
  const page = {
    context,
    get: (name) => vm.runInContext(name, context),
    written,
    // Delivers the message tasks posted so far.
    tasks: () => { while (messages.length) messages.shift()(); },
    // Moves the clock to `ms`, running the timers due by then.
    advance: (ms) => {
      for (;;) {
        const due = timers.filter((t) => t.live && t.at <= ms).sort((a, b) => a.at - b.at)[0];
        if (!due) break;
        context.now = due.at;
        due.live = false;
        due.f();
      }
      context.now = ms;
    },
  };
  return page;
}

test('a wait a key ends before its timer is armed leaves no timer to end a later wait', () => {
  const page = loadPage();
  const Clock = page.get('Clock');
  Clock.start();
  const resumed = [];
  const wait = (name, deadline, onKey) => Clock.sleep(deadline, onKey, (value) => resumed.push(`${name} ${value} at ${page.context.now}`));
  wait('first', 100, true);
  Clock.keyCame();           // before the first wait's task has run
  wait('second', 500, true);
  page.tasks();              // both tasks run now
  page.advance(200);
  Clock.keyCame();           // ends the second wait early
  wait('third', 800, false);
  page.tasks();
  page.advance(1000);
  assert.deepStrictEqual(resumed, ['first 1 at 0', 'second 1 at 200', 'third 0 at 800']);
});

test('a wait ends at its deadline once, and a key ends only a wait that watches for keys', () => {
  const page = loadPage();
  const Clock = page.get('Clock');
  Clock.start();
  const resumed = [];
  Clock.sleep(50, false, (value) => resumed.push(`${value} at ${page.context.now}`));
  page.tasks();
  Clock.keyCame();
  page.advance(49);
  assert.deepStrictEqual(resumed, []);
  page.advance(60);
  Clock.keyCame();
  assert.deepStrictEqual(resumed, ['0 at 50']);
});

// A response whose body comes in `chunks` (strings), with or without a
// Content-Length.
function answer(chunks, {status = 200, length = null} = {}) {
  const parts = chunks.map((c) => new Uint8Array(Buffer.from(c)));
  return {
    ok: status === 200, status,
    headers: {get: (name) => (name === 'Content-Length' ? length : null)},
    body: {getReader: () => ({read: async () => (parts.length ? {done: false, value: parts.shift()} : {done: true}),
                              cancel: () => {}})},
  };
}

test('a fetched file resumes the program once: a fault of the program after it is not taken for a failed fetch', async () => {
  const page = loadPage();
  page.context.fetch = async () => answer(['0 rtc 1995-01-01 00:00:00\n']);
  const calls = [];
  page.context.wakeUp = (value) => {
    calls.push(value);
    throw new Error('the program failed after it resumed');
  };
  page.get('library').web_load_file('k.keys', '/replay-input/session.keys', 1000);
  // The program's fault stays its own: surfaced as an error, not swallowed.
  await assert.rejects(page.context.settled, /the program failed after it resumed/);
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.deepStrictEqual(calls, [0]);
  assert.strictEqual(Buffer.from(page.written['/replay-input/session.keys']).toString(), '0 rtc 1995-01-01 00:00:00\n');
});

test('a file is fetched whole, or refused past its limit, or its failure said', async () => {
  const cases = [
    {name: 'small', response: answer(['a=1\n', 'b=2\n']), result: 0, bytes: 'a=1\nb=2\n'},
    {name: 'exactly at the limit', response: answer(['12345678']), result: 0, bytes: '12345678'},
    {name: 'over the limit without a length', response: answer(['1234', '56789']), result: -2},
    {name: 'over the limit by its length', response: answer(['1'], {length: '9'}), result: -2},
    {name: 'not found', response: answer([], {status: 404}), result: 404},
    {name: 'no network', response: null, result: -1},
  ];
  for (const c of cases) {
    const page = loadPage();
    page.context.fetch = async () => { if (!c.response) throw new TypeError('Failed to fetch'); return c.response; };
    const results = [];
    page.context.wakeUp = (value) => results.push(value);
    page.get('library').web_load_file('f', '/f', 8);
    await new Promise((resolve) => setTimeout(resolve, 10));
    assert.deepStrictEqual(results, [c.result], c.name);
    assert.strictEqual(page.written['/f'] && Buffer.from(page.written['/f']).toString(), c.bytes, c.name);
  }
});

test('query values of any length are read; a NUL or bytes that are not UTF-8 are refused', () => {
  const long = 'http://127.0.0.1/' + 'k'.repeat(5000) + '.keys';
  const cases = [
    {search: `?keys=${encodeURIComponent(long)}&turbo=1`, name: 'keys', value: long},
    {search: '?turbo=1', name: 'keys', value: null},
    {search: '?keys=%00%ff', name: 'keys', value: undefined},
    {search: '?keys=%ff', name: 'keys', value: undefined},
    {search: '?keys=a%00b', name: 'keys', value: undefined},
    {search: '?settings=s%C3%A9.settings', name: 'settings', value: 'sé.settings'},
  ];
  for (const c of cases) {
    const page = loadPage();
    page.context.location.search = c.search;
    assert.strictEqual(page.get('Page').query(c.name), c.value, c.search);
  }
});

test('the page holds each id once', () => {
  const html = fs.readFileSync(path.join(web, 'index.html.in'), 'utf8');
  const ids = [...html.matchAll(/\sid="([^"]+)"/g)].map((m) => m[1]);
  assert.deepStrictEqual(ids.filter((id, i) => ids.indexOf(id) !== i), []);
});
