// A replay's end (?keys=URL, host/web/replay.cpp): window.brelkReplay holds
// its exit code, the virtual time it reached, the page's time the program
// ran and the time since the page's start (ms), and every file it left in
// its folder (the frame trace, the sound, the shots, stdout.txt,
// stderr.txt, exit-code.txt; the game folder as game/...) by path, as
// bytes; base64(path) gives one as base64 text, for a driver that reads it
// through the DevTools protocol.
const Replay = {
  ended(exitCode, root, virtualMs, runMs) {
    const files = {};
    const walk = (dir, prefix) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const full = `${dir}/${name}`;
        if (FS.isDir(FS.stat(full).mode)) walk(full, `${prefix}${name}/`);
        else files[prefix + name] = FS.readFile(full);
      }
    };
    walk(root, '');
    window.brelkReplay = {
      exitCode,
      virtualMs,
      runMs,
      pageMs: performance.now(),
      files,
      base64(path) {
        const bytes = files[path];
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
      },
    };
    Page.say(`Replay ended with exit code ${exitCode}.`);
  },
};
