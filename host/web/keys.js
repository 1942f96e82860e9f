// The page's keyboard (host/web/page_keys.cpp reads its queue): every key
// typed in the page goes to the game, whatever has the focus (the focus
// goes back to the canvas), save on the page shown when the program has
// ended. The browser's own meaning of the game's keys is held back.
const Keys = {
  queue: [],  // key events not yet taken by the program

  // Help, menus, reload, focus moves, back, scrolling, quick find, and the
  // keys that would press a focused button.
  heldBack: new Set(['F1', 'F3', 'F5', 'Tab', 'Backspace', 'Space', 'Enter', 'NumpadEnter', 'Slash', 'Quote',
                     'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End',
                     'Pause']),
  // Modifiers alone are no keys of their own on the PC.
  modifiers: new Set(['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight', 'MetaLeft',
                      'MetaRight', 'ContextMenu']),

  start() {
    document.addEventListener('keydown', Keys.down);
  },

  down(event) {
    if (!Page.playing()) return;
    if (document.activeElement !== Page.canvas) Page.canvas.focus();
    if (event.code === 'Enter' && event.altKey && !event.ctrlKey) {
      event.preventDefault();
      if (!event.repeat) Page.toggleFullscreen();
      return;
    }
    if (Keys.heldBack.has(event.code)) event.preventDefault();
    Sound.start();
    if (Keys.modifiers.has(event.code)) return;
    const state = (name) => !!(event.getModifierState && event.getModifierState(name));
    Keys.push({code: event.code, key: event.key, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey,
               altGraph: state('AltGraph'), capsLock: state('CapsLock'), numLock: state('NumLock')});
  },

  push(key) {
    Keys.queue.push(key);
    Page.keyTaken();
    Clock.keyCame();
  },

  // The Pause key, as the page's own pause when it loses the player.
  pause() {
    Keys.push({code: 'Pause', key: 'Pause', shift: false, ctrl: false, alt: false, altGraph: false, capsLock: false,
               numLock: false});
  },

  // The next key into the program's buffers: its modifier bits, or -1.
  next(code, codeSize, text, textSize) {
    const key = Keys.queue.shift();
    if (!key) return -1;
    stringToUTF8(key.code, code, codeSize);
    stringToUTF8(key.key, text, textSize);
    return (key.shift ? 1 : 0) | (key.ctrl ? 2 : 0) | (key.alt ? 4 : 0) | (key.altGraph ? 8 : 0) |
           (key.capsLock ? 16 : 0) | (key.numLock ? 32 : 0);
  },
};
