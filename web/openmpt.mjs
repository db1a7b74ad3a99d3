// libopenmpt for the WebAssembly build's MOD kit: the libopenmpt that npm's chiptune3 ships
// (libopenmpt.worklet.js, a WebAssembly module of its own with its own memory), held so that
// the machine's module calls it synchronously, as it mixes one frame of sound after another in
// virtual time. platform/web_openmpt.cpp gives the kit libopenmpt's C functions; each calls
// one method here through Module.openmpt, and the module's bytes, the names of settings and the
// rendered samples are copied between the two memories.
//
//   import libopenmpt from '.../chiptune3/libopenmpt.worklet.js';
//   const openmpt = await loadOpenmpt(libopenmpt);
//   const machine = await OrvMachine({ openmpt, ... });
//
// Handles (the module, its extension) are addresses in the library's memory: the machine's
// side never reads through them. The interactive interface's functions are entries of the
// library's function table, which its loader keeps to itself: the table is taken from the
// instance as the loader makes it.

// The library's loader makes its instance synchronously (new WebAssembly.Instance), from the
// bytes it carries; the instance made while it loads is the library's.
async function instantiateKeepingInstance(factory, options) {
  const original = WebAssembly.Instance;
  let instance = null;
  WebAssembly.Instance = new Proxy(original, {
    construct(target, args, newTarget) {
      instance = Reflect.construct(target, args, newTarget);
      return instance;
    },
  });
  try {
    const lib = await factory(options);
    return { lib, instance };
  } finally {
    WebAssembly.Instance = original;
  }
}

export async function loadOpenmpt(factory, options = {}) {
  const { lib, instance } = await instantiateKeepingInstance(factory, {
    // The library's own messages (its default log) go where the page's go.
    print: options.print ?? ((line) => console.log(line)),
    printErr: options.printErr ?? ((line) => console.warn(line)),
  });
  const exports = instance ? Object.values(instance.exports) : [];
  const table = exports.find((e) => e instanceof WebAssembly.Table);
  if (!table) throw new Error('libopenmpt: its function table could not be found');
  // openmpt_log_func_silent as the library's own function pointer: its place in the table.
  let silentLog = 0;
  for (let i = 1; i < table.length; ++i) {
    if (table.get(i) === lib._openmpt_log_func_silent) {
      silentLog = i;
      break;
    }
  }
  if (!silentLog) throw new Error('libopenmpt: openmpt_log_func_silent is not in its table');
  return new OpenmptBridge(lib, table, silentLog);
}

class OpenmptBridge {
  constructor(lib, table, silentLog) {
    this.lib = lib;
    this.table = table;
    this.silentLog = silentLog;
    this.scratch = 0; // samples' room in the library's memory
    this.scratchBytes = 0;
    this.interactive = new Map(); // extension -> { setChannelVolume, getChannelVolume }
    this.version = this.string('library_version');
  }

  // A NUL-terminated copy of an ASCII or UTF-8 string in the library's memory; free() it.
  cString(text) {
    const bytes = new TextEncoder().encode(text);
    const at = this.lib._malloc(bytes.length + 1);
    this.lib.HEAPU8.set(bytes, at);
    this.lib.HEAPU8[at + bytes.length] = 0;
    return at;
  }

  string(key) {
    const k = this.cString(key);
    const s = this.lib._openmpt_get_string(k);
    this.lib._free(k);
    const text = this.lib.UTF8ToString(s);
    this.lib._openmpt_free_string(s);
    return text;
  }

  room(bytes) {
    if (bytes > this.scratchBytes) {
      if (this.scratch) this.lib._free(this.scratch);
      this.scratch = this.lib._malloc(bytes);
      this.scratchBytes = this.scratch ? bytes : 0;
    }
    return this.scratch;
  }

  // The module from the bytes (copied into the library); 0 when the library refuses them, or
  // when the library has no interactive interface of the size the caller's header gives.
  // `silent` asks for openmpt_log_func_silent, else the library's default log.
  create(bytes, silent, interfaceSize, setOffset, getOffset) {
    const { lib } = this;
    const data = lib._malloc(Math.max(1, bytes.length));
    if (!data) return 0;
    lib.HEAPU8.set(bytes, data);
    const error = lib._malloc(4);
    lib.HEAP32[error >> 2] = 0;
    const ext = lib._openmpt_module_ext_create_from_memory(
      data, bytes.length, silent ? this.silentLog : 0, 0, 0, 0, error, 0, 0);
    this.lastError = lib.HEAP32[error >> 2];
    lib._free(error);
    lib._free(data); // the library keeps a copy of its own
    if (!ext) return 0;
    const id = this.cString('interactive');
    const iface = lib._malloc(interfaceSize);
    lib.HEAPU8.fill(0, iface, iface + interfaceSize);
    const ok = lib._openmpt_module_ext_get_interface(ext, id, iface, interfaceSize);
    const set = lib.HEAPU32[(iface + setOffset) >> 2];
    const get = lib.HEAPU32[(iface + getOffset) >> 2];
    lib._free(iface);
    lib._free(id);
    if (ok && set && get)
      this.interactive.set(ext, { set: this.table.get(set), get: this.table.get(get) });
    return ext;
  }

  // Whether the library reads `bytes` as a module, and its channels (the page's check of a
  // module dropped onto it: the kit would say "Module is corrupt!" of one it cannot read).
  probe(bytes) {
    const { lib } = this;
    const data = lib._malloc(Math.max(1, bytes.length));
    if (!data) return { ok: false, channels: 0 };
    lib.HEAPU8.set(bytes, data);
    const mod = lib._openmpt_module_create_from_memory2(
      data, bytes.length, this.silentLog, 0, 0, 0, 0, 0, 0);
    lib._free(data);
    if (!mod) return { ok: false, channels: 0 };
    const channels = lib._openmpt_module_get_num_channels(mod);
    lib._openmpt_module_destroy(mod);
    return { ok: true, channels };
  }

  hasInteractive(ext) {
    return this.interactive.has(ext);
  }

  destroy(ext) {
    this.interactive.delete(ext);
    this.lib._openmpt_module_ext_destroy(ext);
  }

  module(ext) {
    return this.lib._openmpt_module_ext_get_module(ext);
  }

  setChannelVolume(ext, channel, volume) {
    const f = this.interactive.get(ext);
    return f ? f.set(ext, channel, volume) : 0;
  }

  getChannelVolume(ext, channel) {
    const f = this.interactive.get(ext);
    return f ? f.get(ext, channel) : 0;
  }

  setRenderParam(mod, param, value) {
    return this.lib._openmpt_module_set_render_param(mod, param, value);
  }

  ctlSetBoolean(mod, ctl, value) {
    const c = this.cString(ctl);
    const r = this.lib._openmpt_module_ctl_set_boolean(mod, c, value);
    this.lib._free(c);
    return r;
  }

  ctlSetInteger(mod, ctl, value) {
    const c = this.cString(ctl);
    // openmpt_module_ctl_set_integer takes an int64_t: a BigInt across the JavaScript boundary.
    const r = this.lib._openmpt_module_ctl_set_integer(mod, c, BigInt(value));
    this.lib._free(c);
    return r;
  }

  setRepeatCount(mod, count) {
    return this.lib._openmpt_module_set_repeat_count(mod, count);
  }

  numChannels(mod) {
    return this.lib._openmpt_module_get_num_channels(mod);
  }

  durationSeconds(mod) {
    return this.lib._openmpt_module_get_duration_seconds(mod);
  }

  // `count` frames of 16-bit samples, `channels` interleaved, into heap16 from index `at`;
  // the frames the library rendered.
  read(mod, rate, count, channels, heap16, at) {
    const out = this.room(count * channels * 2);
    if (!out) return 0;
    const got =
      channels === 2
        ? this.lib._openmpt_module_read_interleaved_stereo(mod, rate, count, out)
        : this.lib._openmpt_module_read_mono(mod, rate, count, out);
    // Copied sample by sample: a view of the library's memory per call would be garbage at
    // every piece the kit renders (about 700 a second).
    const from = this.lib.HEAP16;
    for (let i = 0, o = out >> 1, n = got * channels; i < n; ++i) heap16[at + i] = from[o + i];
    return got;
  }
}
