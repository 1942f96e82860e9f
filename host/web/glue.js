// The page's side of the browser front end (host/web/main.cpp), linked in
// with --js-library: the canvas, the keyboard, the timers and the files.
// web_wait, web_mount_game_folder and web_load_file return to the browser
// through Asyncify and resume the program when their time, their folder or
// their file has come.

mergeInto(LibraryManager.library, {
  $Web: {
    canvas: null,
    context: null,
    image: null,
    status: null,
    keys: [],            // key events not yet taken by the program
    wake: null,          // resumes the program's wait, while it waits
    wakeOnKey: false,    // a key ends that wait
    deadline: 0,
    timer: 0,
    port: null,          // a MessageChannel: timers are armed from its tasks
    hadFocus: false,
    sayTimer: 0,
    // What a benchmark reads (window.brelkPageStats): pictures drawn, frames
    // the adapter finished, the program's waits (each a return to the
    // browser), the times the sound ran dry while it played, and when the
    // first picture was drawn (performance.now, 0 until then).
    stats: {drawn: 0, waits: 0, soundGaps: 0, firstDrawMs: 0},

    // The browser's own meaning of the game's keys (help, menus, reload,
    // focus moves, back, scrolling, quick find) is held back while the
    // canvas has the focus.
    heldBack: ['F1', 'F3', 'F5', 'Tab', 'Backspace', 'Space', 'Slash', 'Quote', 'ArrowUp', 'ArrowDown',
                       'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', 'Pause'],
    // Modifiers alone are no keys of their own on the PC.
    modifiers: ['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight', 'MetaLeft',
                        'MetaRight', 'ContextMenu'],

    start: function() {
      Web.canvas = document.getElementById('screen');
      // Frames finished are counted by the program and read when asked.
      Object.defineProperty(Web.stats, 'finished', {enumerable: true, get: function() { return _web_frames_finished(); }});
      window.brelkPageStats = Web.stats;
      Web.status = document.getElementById('status');
      Web.context = Web.canvas.getContext('2d', {alpha: false});
      const channel = new MessageChannel();
      Web.port = channel.port2;
      channel.port1.onmessage = Web.arm;
      Web.canvas.addEventListener('keydown', Web.keyDown);
      const fullscreen = document.getElementById('fullscreen');
      if (fullscreen) fullscreen.addEventListener('click', Web.toggleFullscreen);
      Web.canvas.addEventListener('focus', function() { Web.hadFocus = true; });
      // A click anywhere in the page gives the game the keyboard again.
      document.addEventListener('mousedown', function(event) {
        if (event.target.tagName !== 'BUTTON') {
          event.preventDefault();
          Web.canvas.focus();
        }
      });
      // The player has turned to another window or tab: the game is paused,
      // as with the Pause key, so that it does not run on unseen.
      window.addEventListener('blur', Web.pause);
      document.addEventListener('visibilitychange', function() { if (document.hidden) Web.pause(); });
      Web.canvas.focus();
    },

    keyDown: function(event) {
      if (event.code === 'Enter' && event.altKey && !event.ctrlKey) {
        event.preventDefault();
        if (!event.repeat) Web.toggleFullscreen();
        return;
      }
      if (Web.heldBack.includes(event.code)) event.preventDefault();
      Web.startSound();
      if (Web.modifiers.includes(event.code)) return;
      const state = (name) => !!(event.getModifierState && event.getModifierState(name));
      Web.push({code: event.code, key: event.key, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey,
                altGraph: state('AltGraph'), capsLock: state('CapsLock'), numLock: state('NumLock')});
    },

    // The speaker's sound: an AudioWorklet plays the chunks the program
    // queues, one after the other without seams. It starts at the first
    // key, as browsers allow sound only after a gesture.
    audio: null,
    speaker: null,
    soundRate: 0,
    speakerSource: [
      'class Speaker extends AudioWorkletProcessor {',
      '  constructor() {',
      '    super();',
      '    this.chunks = []; this.offset = 0; this.queued = 0; this.playing = false;',
      // A cushion before playing starts (longer than the program's longest
      // gap between chunks, 20 ms), and the most latency allowed.
      '    this.cushion = Math.round(sampleRate * 0.04); this.most = Math.round(sampleRate * 0.12);',
      '    this.port.onmessage = (e) => {',
      '      this.chunks.push(e.data); this.queued += e.data.length;',
      '      while (this.queued > this.most && this.chunks.length > 1) {',
      '        this.queued -= this.chunks.shift().length - this.offset; this.offset = 0;',
      '      }',
      '    };',
      '  }',
      '  process(inputs, outputs) {',
      '    const out = outputs[0][0];',
      '    if (!this.playing && this.queued < this.cushion) { out.fill(0); return true; }',
      '    this.playing = true;',
      '    let i = 0;',
      '    while (i < out.length && this.chunks.length) {',
      '      const chunk = this.chunks[0];',
      '      const n = Math.min(out.length - i, chunk.length - this.offset);',
      '      out.set(chunk.subarray(this.offset, this.offset + n), i);',
      '      i += n; this.offset += n; this.queued -= n;',
      '      if (this.offset === chunk.length) { this.chunks.shift(); this.offset = 0; }',
      '    }',
      // Run dry while playing: a gap in the sound (counted for benchmarks).
      '    if (i < out.length) { out.fill(0, i); this.playing = false; this.port.postMessage(0); }',
      '    return true;',
      '  }',
      '}',
      'registerProcessor("brelk-speaker", Speaker);',
    ],

    startSound: function() {
      if (Web.audio || typeof AudioContext === 'undefined' || typeof AudioWorkletNode === 'undefined') return;
      const context = new AudioContext();
      Web.audio = context;
      const url = URL.createObjectURL(new Blob([Web.speakerSource.join('\n')], {type: 'text/javascript'}));
      context.audioWorklet.addModule(url).then(function() {
        URL.revokeObjectURL(url);
        Web.speaker = new AudioWorkletNode(context, 'brelk-speaker', {numberOfInputs: 0, outputChannelCount: [1]});
        Web.speaker.port.onmessage = function() { ++Web.stats.soundGaps; };
        Web.speaker.connect(context.destination);
        Web.soundRate = context.sampleRate;
      }).catch(function() {
        Web.say('The page could not start its sound: playing silent.', 10000);
      });
    },

    pause: function() {
      if (!Web.hadFocus) return;
      Web.hadFocus = false;
      Web.push({code: 'Pause', key: 'Pause', shift: false, ctrl: false, alt: false, altGraph: false, capsLock: false,
                numLock: false});
    },

    push: function(key) {
      Web.keys.push(key);
      if (Web.wake && Web.wakeOnKey) Web.resume(1);
    },

    toggleFullscreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function() {});
      }
      Web.canvas.focus();
    },

    // The program waits until `deadline` (performance.now) or a key.
    sleep: function(deadline, wakeOnKey, wakeUp) {
      ++Web.stats.waits;
      Web.wake = wakeUp;
      Web.wakeOnKey = wakeOnKey;
      Web.deadline = deadline;
      // A timer set from a timer callback is clamped to 4 ms once they nest;
      // one set from a message task is not.
      Web.port.postMessage(0);
    },

    arm: function() {
      if (!Web.wake) return;
      const delay = Web.deadline - performance.now();
      if (delay <= 0) {
        Web.resume(0);
      } else {
        Web.timer = setTimeout(function() { Web.timer = 0; Web.resume(0); }, Math.ceil(delay));
      }
    },

    resume: function(value) {
      const wakeUp = Web.wake;
      if (!wakeUp) return;
      Web.wake = null;
      if (Web.timer) clearTimeout(Web.timer);
      Web.timer = 0;
      wakeUp(value);
    },

    // The game folder in the browser's storage (IndexedDB): read in before
    // the program starts, written back whenever the program closes a file
    // it wrote, renames or removes one there. done(1), or done(0) when the
    // storage is refused (a private window): then the folder lives in
    // memory, and the page says so once.
    folder: null,
    syncing: false,
    syncAgain: false,

    mountGameFolder: function(folder, done) {
      const inMemory = function() {
        try { FS.mkdir(folder); } catch (e) {}
        Web.say('This browser keeps no storage for the page: the hall of fame and the settings last ' +
                'only until the page is closed.', 10000);
        done(0);
      };
      try {
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
      } catch (e) {
        return inMemory();
      }
      FS.syncfs(true, function(error) {
        if (error) {
          try { FS.unmount(folder); } catch (e) {}
          return inMemory();
        }
        Web.folder = folder + '/';
        Web.watchFolder();
        done(1);
      });
    },

    inFolder: function(path) { return typeof path === 'string' && path.startsWith(Web.folder); },

    watchFolder: function() {
      const close = FS.close, rename = FS.rename, unlink = FS.unlink;
      FS.close = function(stream) {
        const wrote = Web.inFolder(stream.path) && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
        const result = close.apply(this, arguments);
        if (wrote) Web.store();
        return result;
      };
      FS.rename = function(from, to) {
        const result = rename.apply(this, arguments);
        if (Web.inFolder(from) || Web.inFolder(to)) Web.store();
        return result;
      };
      FS.unlink = function(path) {
        const result = unlink.apply(this, arguments);
        if (Web.inFolder(path)) Web.store();
        return result;
      };
    },

    store: function() {
      if (Web.syncing) {
        Web.syncAgain = true;
        return;
      }
      Web.syncing = true;
      FS.syncfs(false, function(error) {
        Web.syncing = false;
        if (error) Web.say('The game\'s files could not be stored in the browser: ' + error);
        if (Web.syncAgain) {
          Web.syncAgain = false;
          Web.store();
        }
      });
    },

    say: function(text, forMs) {
      if (Web.status) {
        Web.status.textContent = text;
        Web.status.hidden = false;
        if (Web.sayTimer) clearTimeout(Web.sayTimer);
        Web.sayTimer = forMs ? setTimeout(function() { Web.status.hidden = true; }, forMs) : 0;
      }
    },
  },

  web_page_start__deps: ['$Web'],
  web_page_start: function() { Web.start(); },

  web_wait__deps: ['$Web'],
  web_wait: function(deadline, wakeOnKey) {
    // A key already waiting ends the wait at once; but when the program
    // resumes from a wait, this call must go through handleSleep.
    if (wakeOnKey && Web.keys.length && Asyncify.state === Asyncify.State.Normal) return 1;
    return Asyncify.handleSleep(function(wakeUp) { Web.sleep(deadline, !!wakeOnKey, wakeUp); });
  },

  web_mount_game_folder__deps: ['$Web', '$FS', '$IDBFS'],
  web_mount_game_folder: function(path) {
    const folder = UTF8ToString(path);
    return Asyncify.handleSleep(function(wakeUp) { Web.mountGameFolder(folder, wakeUp); });
  },

  web_load_file__deps: ['$FS'],
  web_load_file: function(url, path) {
    const from = UTF8ToString(url);
    const to = UTF8ToString(path);
    return Asyncify.handleSleep(function(wakeUp) {
      fetch(from).then(function(response) {
        if (!response.ok) return wakeUp(response.status);
        return response.arrayBuffer().then(function(bytes) {
          FS.writeFile(to, new Uint8Array(bytes));
          wakeUp(0);
        });
      }).catch(function() { wakeUp(-1); });
    });
  },

  web_next_key__deps: ['$Web'],
  web_next_key: function(code, codeSize, text, textSize) {
    const key = Web.keys.shift();
    if (!key) return -1;
    stringToUTF8(key.code, code, codeSize);
    stringToUTF8(key.key, text, textSize);
    return (key.shift ? 1 : 0) | (key.ctrl ? 2 : 0) | (key.alt ? 4 : 0) | (key.altGraph ? 8 : 0) |
           (key.capsLock ? 16 : 0) | (key.numLock ? 32 : 0);
  },

  web_set_icon: function(rgba, size) {
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = size;
    const context = canvas.getContext('2d');
    const image = context.createImageData(size, size);
    image.data.set(HEAPU8.subarray(rgba, rgba + size * size * 4));
    context.putImageData(image, 0, 0);
    let link = document.querySelector('link[rel="icon"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'icon';
      document.head.appendChild(link);
    }
    link.type = 'image/png';
    link.href = canvas.toDataURL('image/png');
  },

  web_draw__deps: ['$Web'],
  web_draw: function(rgba, width, height, first, rows) {
    const canvas = Web.canvas;
    if (canvas.width !== width || canvas.height !== height || !Web.image) {
      canvas.width = width;
      canvas.height = height;
      Web.image = Web.context.createImageData(width, height);
    }
    const begin = first * width * 4, end = (first + rows) * width * 4;
    Web.image.data.set(HEAPU8.subarray(rgba + begin, rgba + end), begin);
    Web.context.putImageData(Web.image, 0, 0, 0, first, width, rows);
    if (!Web.stats.drawn++) Web.stats.firstDrawMs = performance.now();
  },


  web_sound_rate__deps: ['$Web'],
  web_sound_rate: function() { return Web.soundRate; },

  web_sound_queue__deps: ['$Web'],
  web_sound_queue: function(samples, count) {
    if (!Web.speaker) return;
    if (Web.audio.state === 'suspended') Web.audio.resume();
    const chunk = new Float32Array(count);
    const from = samples >> 1;
    for (let i = 0; i < count; ++i) chunk[i] = HEAP16[from + i] / 32768;
    Web.speaker.port.postMessage(chunk, [chunk.buffer]);
  },

  web_sound_pause__deps: ['$Web'],
  web_sound_pause: function() {
    if (Web.audio && Web.audio.state === 'running') Web.audio.suspend();
  },

  web_query: function(name, value, valueSize) {
    const found = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (found === null || lengthBytesUTF8(found) >= valueSize) return -1;
    return stringToUTF8(found, value, valueSize);
  },

  // A replay's end (?keys=URL): window.brelkReplay holds its exit code, the
  // virtual time it reached, the page's time the program ran and the time
  // since the page's start (ms), and every file it left in `folder` (the frame trace, the sound,
  // the shots, stdout.txt, stderr.txt, exit-code.txt; the game folder as
  // game/...) by path, as bytes; base64(path) gives one as base64 text, for
  // a driver that reads it through the DevTools protocol.
  web_replay_ended__deps: ['$FS', '$Web'],
  web_replay_ended: function(exitCode, folder, virtualMs, runMs) {
    const root = UTF8ToString(folder);
    const files = {};
    const walk = function(dir, prefix) {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const full = dir + '/' + name;
        if (FS.isDir(FS.stat(full).mode)) walk(full, prefix + name + '/');
        else files[prefix + name] = FS.readFile(full);
      }
    };
    walk(root, '');
    window.brelkReplay = {
      exitCode: exitCode,
      virtualMs: virtualMs,
      runMs: runMs,
      pageMs: performance.now(),
      files: files,
      base64: function(path) {
        const bytes = files[path];
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return btoa(text);
      },
    };
    if (Web.status) Web.say('Replay ended with exit code ' + exitCode + '.');
  },

  web_program_ended__deps: ['$Web'],
  web_program_ended: function(exitCode, text) {
    const screen = UTF8ToString(text);
    const ended = document.getElementById('ended');
    document.getElementById('final-text').textContent = screen;
    document.getElementById('final-text').hidden = !screen;
    document.getElementById('exit-code').textContent =
        exitCode === 0 ? '' : 'The program ended with exit code ' + exitCode + '.';
    Web.canvas.hidden = true;
    ended.hidden = false;
    const again = document.getElementById('again');
    again.onclick = function() { location.reload(); };
    again.focus();
  },
});
