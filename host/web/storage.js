// The game folder in the browser's storage (host/web/page_files.cpp): the
// files live in the page's file system while the program runs, and each is
// kept in IndexedDB, one entry a file, in the database and the form the
// page has always kept them in (database "/game", store FILE_DATA, key
// "/game/NAME", {timestamp, mode, contents}).
//
// Tabs of the site share that storage. The folder's lock the game takes for
// every save is a lock across tabs (the Web Locks API); under it the page
// first reads back what other tabs stored, so that the game's re-read (the
// hall of fame's) sees their saves, and at its end it stores only the files
// this tab changed, and removes only those this tab removed. A change made
// outside the lock is stored at once. Without Web Locks a tab that meets
// another says so on the page. Without IndexedDB, or when the browser
// refuses it, the folder lives in memory for the visit, and the page says so.
const Folder = {
  root: '',           // the folder in the page's file system, with its '/'
  db: null,           // the open database, or null: the folder is in memory
  changed: new Set(), // names changed and not yet stored
  locked: false,
  release: null,      // lets the Web Lock go
  storing: Promise.resolve(),
  store: 'FILE_DATA',
  version: 21,

  // The folder mounted from the storage: true, or false when it is in memory.
  async mount(folder) {
    Folder.root = folder + '/';
    FS.mkdirTree(folder);
    try {
      Folder.db = await Folder.open(folder);
      await Folder.readBack(true);
    } catch (error) {
      Folder.db = null;
      Page.say('This browser keeps no storage for the page: the hall of fame and the settings last ' +
               `only until the page is closed (${error.message || error}).`, 10000);
      return false;
    }
    if (!navigator.locks) Folder.watchForTabs();
    return true;
  },

  open(name) {
    return new Promise((resolve, reject) => {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      const request = indexedDB.open(name, Folder.version);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(Folder.store)) {
          db.createObjectStore(Folder.store).createIndex('timestamp', 'timestamp', {unique: false});
        }
      };
      request.onsuccess = () => {
        // Storage cleared meanwhile (another tab, the browser's settings):
        // this connection goes, and later stores say that they failed.
        request.result.onversionchange = () => request.result.close();
        resolve(request.result);
      };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the storage is held by an older page'));
    });
  },

  // Every file stored: {path: entry}.
  readAll() {
    return new Promise((resolve, reject) => {
      const entries = {};
      const transaction = Folder.db.transaction(Folder.store, 'readonly');
      const cursor = transaction.objectStore(Folder.store).openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) return;
        entries[at.key] = at.value;
        at.continue();
      };
      transaction.oncomplete = () => resolve(entries);
      transaction.onerror = () => reject(transaction.error);
    });
  },

  // The stored files into the page's file system, save those this tab has
  // changed and not yet stored. `all`: at the start, every stored file.
  async readBack(all) {
    const entries = await Folder.readAll();
    for (const path of Object.keys(entries)) {
      const entry = entries[path];
      if (!path.startsWith(Folder.root) || !entry.contents) continue;
      const name = path.slice(Folder.root.length);
      if (name.includes('/') || Folder.changed.has(name)) continue;
      const contents = entry.contents instanceof Uint8Array ? entry.contents : new Uint8Array(entry.contents);
      if (!all && Folder.same(path, contents)) continue;
      FS.writeFile(path, contents);
    }
  },

  same(path, contents) {
    try {
      const held = FS.readFile(path);
      return held.length === contents.length && held.every((byte, i) => byte === contents[i]);
    } catch (error) {
      return false;
    }
  },

  // The program takes the folder's lock; resolves once it is held across
  // tabs and the folder holds what they stored.
  async lock() {
    if (!Folder.db) return;
    if (navigator.locks) {
      await new Promise((held) => {
        navigator.locks.request('brelk-attack game folder', () => new Promise((release) => {
          Folder.release = release;
          held();
        })).catch((error) => {
          Page.say(`The game folder's lock failed: ${error.message || error}`, 10000);
          held();
        });
      });
    }
    Folder.locked = true;
    try {
      await Folder.readBack(false);
    } catch (error) {
      Page.say(`The game's files could not be read back from the browser's storage: ${error.message || error}`);
    }
  },

  // The program lets the lock go: what it changed is stored, then the
  // lock goes (the program does not wait for either).
  unlock() {
    if (!Folder.db) return;
    Folder.locked = false;
    const release = Folder.release;
    Folder.release = null;
    Folder.keep().finally(() => { if (release) release(); });
  },

  // The program changed the file `name`.
  change(name) {
    if (!Folder.db) return;
    Folder.changed.add(name);
    if (!Folder.locked) Folder.keep();
  },

  // Stores the changed files, one store after the other.
  keep() {
    Folder.storing = Folder.storing.then(() => Folder.write()).catch((error) => {
      Page.say(`The game's files could not be stored in the browser: ${error.message || error}`);
    });
    return Folder.storing;
  },

  write() {
    const names = [...Folder.changed];
    Folder.changed.clear();
    if (!names.length) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const transaction = Folder.db.transaction(Folder.store, 'readwrite');
      const store = transaction.objectStore(Folder.store);
      for (const name of names) {
        const path = Folder.root + name;
        const node = FS.analyzePath(path);
        if (node.exists && FS.isFile(node.object.mode)) {
          store.put({timestamp: new Date(), mode: node.object.mode, contents: FS.readFile(path)}, path);
        } else {
          store.delete(path);
        }
      }
      transaction.oncomplete = () => resolve();
      transaction.onerror = transaction.onabort = () => {
        for (const name of names) Folder.changed.add(name);
        reject(transaction.error || new Error('the store was cut short'));
      };
    });
  },

  // A browser without Web Locks: a tab that meets another says so.
  watchForTabs() {
    if (typeof BroadcastChannel === 'undefined') return;
    const channel = new BroadcastChannel('brelk-attack tabs');
    const warn = () => Page.say('Another tab plays this game too: this browser cannot keep two tabs\' saves ' +
                                'apart, so close one of them.');
    channel.onmessage = (event) => {
      if (event.data === 'here?') channel.postMessage('here');
      warn();
    };
    channel.postMessage('here?');
  },

  // Fetches `url` into the file `path`: 0, the HTTP status, -1 when the
  // request failed, -2 when it is larger than `most` bytes.
  async load(url, path, most) {
    let response;
    try {
      response = await fetch(url);
    } catch (error) {
      return -1;
    }
    if (!response.ok) return response.status;
    if (Number(response.headers.get('Content-Length')) > most) return -2;
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (error) {
        return -1;
      }
      if (part.done) break;
      size += part.value.length;
      if (size > most) {
        reader.cancel();
        return -2;
      }
      parts.push(part.value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    FS.writeFile(path, bytes);
    return 0;
  },
};
