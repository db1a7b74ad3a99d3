// What the page keeps in the browser: the content pack (fetched once, kept in Cache Storage
// under its content-hashed name), the viewer's own layer of the DOS directory (TAC.CFG, their
// own pictures, modules and voices, in IndexedDB) and the viewer's settings (localStorage).

// ---- The content pack ---------------------------------------------------------------------

const kPackCache = 'orvelande-pack';

// The bytes of a gzip stream, or the bytes as they are when a server already took the gzip
// off (Content-Encoding) or the browser cannot.
async function gunzip(bytes) {
  if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The pack as [name, bytes] pairs: pack.json names the archive (pack-HASH.bin.gz) and its files
// in order. The archive is taken from Cache Storage when it is there (a static server may send
// no caching headers), else fetched and kept there, the older archives removed.
export async function loadPack(base) {
  const index = await (await fetch(new URL('pack.json', base), { cache: 'no-cache' })).json();
  const url = new URL(index.archive, base).href;
  let response = null;
  let cache = null;
  try {
    cache = await caches.open(kPackCache);
    response = await cache.match(url);
  } catch {
    cache = null; // no Cache Storage here (not a secure context): fetched every time
  }
  const fromCache = response !== null && response !== undefined;
  if (!fromCache) {
    response = await fetch(url);
    if (!response.ok) throw new Error(`the content pack ${index.archive}: ${response.status}`);
    if (cache) {
      await cache.put(url, response.clone());
      for (const old of await cache.keys()) if (old.url !== url) await cache.delete(old);
    }
  }
  const all = await gunzip(new Uint8Array(await response.arrayBuffer()));
  const files = [];
  let at = 0;
  for (const [name, size] of index.files) {
    files.push([name, all.subarray(at, at + size)]);
    at += size;
  }
  if (at !== all.length) throw new Error('the content pack is not the size its index gives');
  return { files, fromCache, bytes: all.length };
}

// ---- The viewer's layer -------------------------------------------------------------------

const kDatabase = 'orvelande';
const kStore = 'user-files';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

export class UserFiles {
  constructor() {
    this.db = null;
    this.files = new Map(); // name -> bytes, as stored
  }

  async open() {
    const open = indexedDB.open(kDatabase, 1);
    open.onupgradeneeded = () => open.result.createObjectStore(kStore, { keyPath: 'name' });
    this.db = await request(open);
    const all = await request(this.db.transaction(kStore).objectStore(kStore).getAll());
    for (const { name, bytes } of all) this.files.set(name, bytes);
  }

  names() {
    return [...this.files.keys()].sort();
  }

  async put(name, bytes) {
    this.files.set(name, bytes);
    const t = this.db.transaction(kStore, 'readwrite');
    t.objectStore(kStore).put({ name, bytes, modified: Date.now() });
    await new Promise((resolve, reject) => {
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
    });
  }

  async remove(name) {
    this.files.delete(name);
    const t = this.db.transaction(kStore, 'readwrite');
    t.objectStore(kStore).delete(name);
    await new Promise((resolve) => {
      t.oncomplete = resolve;
      t.onerror = resolve;
    });
  }

  // Into the machine's folder before a run.
  writeInto(FS, dir) {
    for (const [name, bytes] of this.files) FS.writeFile(`${dir}/${name}`, bytes);
  }

  // What the programs wrote into the machine's folder (TAC.CFG), kept: new or changed files
  // are stored, files the programs removed are removed. Names the page handed in but the
  // program never touched compare equal and cost nothing.
  async takeFrom(FS, dir) {
    const seen = new Set();
    const changes = [];
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..' || name.startsWith('.')) continue;
      const path = `${dir}/${name}`;
      if (!FS.isFile(FS.stat(path).mode)) continue;
      seen.add(name);
      const bytes = FS.readFile(path);
      const old = this.files.get(name);
      if (!old || old.length !== bytes.length || old.some((b, i) => b !== bytes[i]))
        changes.push(this.put(name, bytes));
    }
    for (const name of [...this.files.keys()]) if (!seen.has(name)) changes.push(this.remove(name));
    await Promise.all(changes);
    return changes.length;
  }
}

// ---- The viewer's settings ----------------------------------------------------------------

const kSettings = 'orvelande.settings';
export const kScalings = ['sharp', 'integer', 'nearest'];

export function loadSettings() {
  const settings = { scaling: 'sharp', crt: false, volume: 100, muted: false };
  try {
    const kept = JSON.parse(localStorage.getItem(kSettings) ?? '{}');
    if (kScalings.includes(kept.scaling)) settings.scaling = kept.scaling;
    if (typeof kept.crt === 'boolean') settings.crt = kept.crt;
    if (Number.isInteger(kept.volume) && kept.volume >= 0 && kept.volume <= 100)
      settings.volume = kept.volume;
    if (typeof kept.muted === 'boolean') settings.muted = kept.muted;
  } catch {
    // none kept, or not readable: the defaults
  }
  return settings;
}

export function saveSettings(settings) {
  try {
    localStorage.setItem(kSettings, JSON.stringify(settings));
  } catch {
    // storage refused (a private window's quota): the settings hold for this visit
  }
}
