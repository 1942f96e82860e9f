// The page around the program (host/web/main.cpp): the canvas and what is
// drawn on it, the bar beneath it (the first-screen line, the status line,
// the fullscreen button), the pause band, the focus, and the page shown
// when the program has ended.
const Page = {
  canvas: null,
  context: null,
  image: null,
  status: null,
  hint: null,
  sayTimer: 0,
  hadFocus: false,
  ended: false,
  // What a benchmark reads (window.brelkPageStats): pictures drawn, frames
  // the adapter finished, the program's waits (each a return to the
  // browser), the times the sound ran dry while it played, and when the
  // first picture was drawn (performance.now, 0 until then).
  stats: {drawn: 0, waits: 0, soundGaps: 0, firstDrawMs: 0},

  start() {
    Page.canvas = document.getElementById('screen');
    Page.context = Page.canvas.getContext('2d', {alpha: false});
    Page.status = document.getElementById('status');
    Page.hint = document.getElementById('hint');
    // Frames finished are counted by the program and read when asked.
    Object.defineProperty(Page.stats, 'finished', {enumerable: true, get: () => _web_frames_finished()});
    window.brelkPageStats = Page.stats;
    // A replay needs no keys: the line saying how to start goes.
    if (new URLSearchParams(location.search).has('keys')) Page.keyTaken();
    document.getElementById('fullscreen').addEventListener('click', Page.toggleFullscreen);
    Page.canvas.addEventListener('focus', () => { Page.hadFocus = true; });
    // A click anywhere in the page gives the game the keyboard again.
    document.addEventListener('mousedown', (event) => {
      if (event.target.tagName !== 'BUTTON') {
        event.preventDefault();
        Page.canvas.focus();
      }
    });
    // The player has turned to another window or tab: the game is paused,
    // as with the Pause key, so that it does not run on unseen.
    window.addEventListener('blur', Page.lost);
    document.addEventListener('visibilitychange', () => { if (document.hidden) Page.lost(); });
    Clock.start();
    Keys.start();
    Page.canvas.focus();
  },

  playing() { return !Page.ended; },

  lost() {
    if (!Page.hadFocus || Page.ended) return;
    Page.hadFocus = false;
    Keys.pause();
  },

  // The game has its first key: the line saying how to start goes.
  keyTaken() {
    if (Page.hint && !Page.hint.hidden) Page.hint.hidden = true;
  },

  toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch((error) => Page.say(`Fullscreen could not end: ${error.message}`, 5000));
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch((error) => {
        Page.say(`This browser refused fullscreen: ${error.message}`, 5000);
      });
    }
    Page.canvas.focus();
  },

  // Shows `text` on the status line, for `forMs` or until the next.
  say(text, forMs) {
    if (!Page.status) return;
    Page.status.textContent = text;
    Page.status.hidden = false;
    if (Page.sayTimer) clearTimeout(Page.sayTimer);
    Page.sayTimer = forMs ? setTimeout(() => { Page.status.hidden = true; }, forMs) : 0;
  },

  // `notice` in the band over the picture while the PC is paused; null
  // takes the band away.
  showPause(notice) {
    const band = document.getElementById('paused');
    band.textContent = notice || '';
    band.hidden = !notice;
  },

  // Shows rows `first` to `first + rows - 1` of the program's RGBA picture
  // at `rgba`. The canvas's image is a view of the program's memory, made
  // again only when the picture moves or the memory grows (which detaches
  // the old view): nothing is copied but what the canvas takes.
  draw(rgba, width, height, first, rows) {
    const canvas = Page.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const image = Page.image;
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== HEAPU8.buffer ||
        image.data.byteOffset !== rgba) {
      Page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    }
    Page.context.putImageData(Page.image, 0, 0, 0, first, width, rows);
    if (!Page.stats.drawn++) Page.stats.firstDrawMs = performance.now();
  },

  setIcon(rgba, size) {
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

  // The address's query value `name`: null when absent, undefined when it
  // holds a NUL or bytes that are not UTF-8 (which the browser reads as
  // U+FFFD), else the text.
  query(name) {
    const found = new URLSearchParams(location.search).get(name);
    if (found === null) return null;
    if (found.includes('\0') || found.includes('\uFFFD')) return undefined;
    return found;
  },

  programEnded(exitCode, screen) {
    Page.ended = true;
    Page.showPause(null);
    Page.keyTaken();
    document.getElementById('final-text').textContent = screen;
    document.getElementById('final-text').hidden = !screen;
    document.getElementById('exit-code').textContent =
        exitCode === 0 ? '' : `The program ended with exit code ${exitCode}.`;
    document.getElementById('frame').hidden = true;
    Page.canvas.hidden = true;
    document.getElementById('ended').hidden = false;
    const again = document.getElementById('again');
    again.onclick = () => location.reload();
    again.focus();
  },
};
