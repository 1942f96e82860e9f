// The program's imports from the page (linked in with --js-library): each
// hands its call to the page's module of that job (page.js, clock.js,
// keys.js, sound.js, storage.js, replay.js, included before the program
// with --pre-js). Emscripten names these by rewriting `function(`, so they
// stay function expressions; the modules are plain modern JavaScript.
// web_wait, web_mount_game_folder, web_folder_lock and web_load_file
// return to the browser through Asyncify and resume the program when their
// time, their folder, their lock or their file has come.

mergeInto(LibraryManager.library, {
  web_page_start: function() { Page.start(); },

  web_wait: function(deadline, wakeOnKey) {
    // A key already waiting ends the wait at once; but when the program
    // resumes from a wait, this call must go through handleSleep.
    if (wakeOnKey && Keys.queue.length && Asyncify.state === Asyncify.State.Normal) return 1;
    return Asyncify.handleSleep((wakeUp) => Clock.sleep(deadline, !!wakeOnKey, wakeUp));
  },

  web_next_key: function(code, codeSize, text, textSize) { return Keys.next(code, codeSize, text, textSize); },

  web_draw: function(rgba, width, height, first, rows) { Page.draw(rgba, width, height, first, rows); },
  web_set_icon: function(rgba, size) { Page.setIcon(rgba, size); },
  web_show_pause: function(notice) { Page.showPause(notice ? UTF8ToString(notice) : null); },
  web_say: function(text) { Page.say(UTF8ToString(text)); },

  web_sound_rate: function() { return Sound.rate; },
  web_sound_queue: function(samples, count) { Sound.queue(samples, count); },
  web_sound_pause: function() { Sound.pause(); },

  // Asyncify.handleAsync resumes the program once, with what the promise
  // gave; an error of the program after it resumes is its own, not the
  // page's to catch and resume again.
  web_mount_game_folder__deps: ['$FS'],
  web_mount_game_folder: function(path) {
    const folder = UTF8ToString(path);
    return Asyncify.handleAsync(async () => (await Folder.mount(folder)) ? 1 : 0);
  },
  web_folder_lock: function() { return Asyncify.handleAsync(() => Folder.lock()); },
  web_folder_changed: function(name) { Folder.change(UTF8ToString(name)); },
  web_folder_unlock: function() { Folder.unlock(); },
  web_load_file__deps: ['$FS'],
  web_load_file: function(url, path, most) {
    const from = UTF8ToString(url), to = UTF8ToString(path);
    return Asyncify.handleAsync(() => Folder.load(from, to, most));
  },

  web_query: function(name, value, valueSize) {
    const found = Page.query(UTF8ToString(name));
    if (found === null) return -1;
    if (found === undefined) return -2;
    const length = lengthBytesUTF8(found);
    if (length < valueSize) stringToUTF8(found, value, valueSize);
    return length;
  },

  web_replay_ended__deps: ['$FS'],
  web_replay_ended: function(exitCode, folder, virtualMs, runMs) {
    Replay.ended(exitCode, UTF8ToString(folder), virtualMs, runMs);
  },

  web_program_ended: function(exitCode, text) { Page.programEnded(exitCode, UTF8ToString(text)); },
});
