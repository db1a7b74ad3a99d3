// The page: ORVELANDE's show86 and setup on the virtual PC compiled to WebAssembly
// (orvelande.js, host/web_main.cpp), its picture on the canvas, its sound through an
// AudioWorklet, the viewer's keys, mouse and gamepad to the machine.
//
// The machine's side of the page is host/frontends/web.*: it calls the methods of `link` below
// (Module.page) to wait for the display's refreshes, to present a picture, to hand over a
// frame's sound and to take the viewer's input as records (web.h lists their kinds).
//
// URL parameters (all optional):
//   program=setup       run setup instead of show86
//   script=URL          a script in the native host's format (--script): its start line gives
//                       the seed, the part and the DOS parameters
//   seed=N, part=N, frames=N, dos=/SB+/H   as the native command line's --seed, --part,
//                       --frames and DOS parameters
//   view=frame          the machine's frame 1:1 in the canvas (nearest), for tests
//   pace=unpaced        frames as fast as the machine goes, no sound (tests)
//   grab=N,N,...        tests: the canvas of each of these frames is hashed (window.orv.grabs)
//   size=WxH            the canvas at this size in CSS pixels (benchmarks)
import libopenmpt from './libopenmpt.worklet.js';
import OrvMachine from './orvelande.js';
import { acceptDroppedFile } from './drops.mjs';
import { usageOf } from './keys.mjs';
import { loadOpenmpt } from './openmpt.mjs';
import { Sound } from './sound.mjs';
import { kScalings, loadPack, loadSettings, saveSettings, UserFiles } from './storage.mjs';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
const stage = $('stage');
const overlay = $('overlay');

// The records of web.h.
const kKeyDown = 1, kKeyUp = 2, kMotion = 3, kButton = 4, kMouseFreed = 5, kStick = 6,
  kJoystick = 7, kReleaseKeys = 8, kView = 9, kSaveScript = 10;
const kRecordInts = 5;

const frameView = params.get('view') === 'frame';
const unpaced = params.get('pace') === 'unpaced';
const settings = loadSettings();
const sound = new Sound();
const userFiles = new UserFiles();

// What tests and benchmarks read.
const orv = {
  state: 'loading', // loading, ready (the overlay waits), running, ended, failed
  program: params.get('program') === 'setup' ? 'setup' : 'show86',
  loadedAt: 0, // ms after the page began: everything fetched, the overlay asks for a click
  startedAt: 0, // the click
  firstFrameAt: 0, // the first picture presented
  frame: 0, // the frame the machine is at
  presents: 0,
  ticks: 0, // display refreshes the machine waited for
  grabs: new Map(), // frame -> { hash, width, height }
  exitCode: null,
  messages: [],
  packFromCache: false,
  sound,
  userFiles,
  machine: null,
};
window.orv = orv;

// ---- Messages and the status line (the window's title bar) --------------------------------

const kHelp =
  'click: capture the mouse, Pause: pause, F9/F10/F11: sound, Alt+Enter: fullscreen';
let statusMessage = '';
let messageUntil = 0;
let helpUntil = 0;
let lights = 0;

function updateStatus() {
  const now = performance.now();
  const parts = [orv.program];
  const captured = document.pointerLockElement === canvas;
  if (orv.state === 'running') {
    if (link.userPaused) parts.push('paused: Pause goes on');
    if (now < messageUntil) parts.push(statusMessage);
    if (captured) parts.push('mouse captured: Ctrl+F10, middle click or Esc frees it');
    if (now < helpUntil && !captured && !link.userPaused && now >= messageUntil) parts.push(kHelp);
  } else if (orv.state === 'ended') {
    parts.push(`ended (exit code ${orv.exitCode})`);
  }
  let text = parts.join(' - ');
  if (lights & 0x20) text += ' [NUM]';
  if (lights & 0x40) text += ' [CAPS]';
  if (lights & 0x10) text += ' [SCROLL]';
  const status = $('status');
  if (status.textContent !== text) status.textContent = text;
}

function showMessage(text) {
  statusMessage = text;
  messageUntil = performance.now() + 4000;
  updateStatus();
}

// A line for the viewer: the programs' own messages on their error output, what became of a
// dropped file, a failure of the page.
function tell(line, kind = 'info') {
  orv.messages.push(line);
  const li = document.createElement('li');
  li.textContent = line;
  li.className = kind;
  $('messages').append(li);
  while ($('messages').children.length > 12) $('messages').firstChild.remove();
}

// ---- The link with the machine (Module.page) ----------------------------------------------

const link = {
  tick: 0,
  userPaused: false,
  records: [],
  motionX: 0,
  motionY: 0,
  stick: [0, 0],
  buttons: [false, false, false, false],
  resumeWaiters: [],
  image: null,

  // The first display refresh at or after `due` (ms of performance.now()).
  waitTick(due) {
    return new Promise((resolve) => {
      const step = (t) => {
        this.tick = t;
        ++orv.ticks;
        if (t >= due) resolve(t);
        else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
  },

  // Unpaced: the page's turn (its events, its rendering).
  turn() {
    return new Promise((resolve) => setTimeout(resolve, 0));
  },

  // A picture of width x height RGBA bytes at `at` in the machine's memory, at (x, y) of a
  // canvas of canvasWidth x canvasHeight.
  present(heap, at, width, height, x, y, canvasWidth, canvasHeight) {
    if (canvas.width !== canvasWidth || canvas.height !== canvasHeight) {
      canvas.width = canvasWidth;
      canvas.height = canvasHeight;
      if (frameView) fitFrameView();
    }
    let image = this.image;
    if (!image || image.data.buffer !== heap.buffer || image.data.byteOffset !== at ||
        image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, at, width * height * 4), width, height);
      this.image = image;
    }
    context.putImageData(image, x, y);
    ++orv.presents;
    if (!orv.firstFrameAt) orv.firstFrameAt = performance.now();
  },

  grabbed(number) {
    const { width, height } = canvas;
    const pixels = context.getImageData(0, 0, width, height).data.slice();
    crypto.subtle.digest('SHA-256', pixels).then((digest) => {
      const hash = [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
      orv.grabs.set(number, { hash, width, height });
    });
  },

  play(heap16, at, frames) {
    sound.play(heap16, at, frames);
  },

  push(...record) {
    this.records.push(record);
  },

  // The records since the last call into heap32 from index `at`, at most `most`; the frame's
  // motion as one record, the gamepads as they stand now.
  takeInput(heap32, at, most) {
    if (this.motionX || this.motionY) {
      this.push(kMotion, this.motionX, this.motionY);
      this.motionX = this.motionY = 0;
    }
    this.pollGamepads();
    const n = Math.min(most, this.records.length);
    for (let i = 0; i < n; ++i) {
      const r = this.records[i];
      for (let k = 0; k < kRecordInts; ++k) heap32[at + i * kRecordInts + k] = r[k] ?? 0;
    }
    this.records.splice(0, n);
    return n;
  },

  // The left stick tilted furthest, and the buttons A, B, X, Y of any pad.
  pollGamepads() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let x = 0, y = 0;
    const down = [false, false, false, false];
    let any = false;
    for (const pad of pads) {
      if (!pad) continue;
      any = true;
      const px = pad.axes[0] ?? 0, py = pad.axes[1] ?? 0;
      if (px * px + py * py > x * x + y * y) [x, y] = [px, py];
      for (let b = 0; b < 4; ++b) if (pad.buttons[b]?.pressed) down[b] = true;
    }
    if (!any && !this.stick[0] && !this.stick[1] && !this.buttons.some((b) => b)) return;
    const sx = Math.round(x * 32767), sy = Math.round(y * 32767);
    if (sx !== this.stick[0] || sy !== this.stick[1]) {
      this.stick = [sx, sy];
      this.push(kStick, sx, sy);
    }
    for (let b = 0; b < 4; ++b) {
      if (down[b] !== this.buttons[b]) {
        this.buttons[b] = down[b];
        this.push(kJoystick, b + 1, down[b] ? 1 : 0);
      }
    }
  },

  // The frame the machine is at and the keyboard lights the BIOS asks for.
  at(frame, keyboardLights) {
    orv.frame = frame;
    if (keyboardLights !== lights) {
      lights = keyboardLights;
      updateStatus();
    }
  },

  // The run's script so far (asked for with kSaveScript), as --save-script writes it: a
  // download, and window.orv.script for tests.
  script(text) {
    orv.script = text;
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    a.download = `${orv.program}-${stamp}.txt`;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    showMessage(`script saved: ${a.download} (show86 --headless --script ${a.download} replays it)`);
  },

  paused() {
    return this.userPaused || document.hidden;
  },

  resumed() {
    if (!this.paused()) return Promise.resolve();
    return new Promise((resolve) => this.resumeWaiters.push(resolve));
  },

  stateChanged() {
    if (this.paused()) {
      sound.suspend();
      return;
    }
    sound.resume();
    for (const resolve of this.resumeWaiters.splice(0)) resolve();
  },
};

// ---- The canvas ---------------------------------------------------------------------------

const kViewCodes = { sharp: 0, integer: 1, nearest: 2 };

// The frame view: the canvas holds the frame itself, shown at the largest 4:3 in the stage.
function fitFrameView() {
  const w = stage.clientWidth, h = stage.clientHeight;
  const scale = Math.min(w / 4, h / 3);
  canvas.style.width = `${Math.floor(scale * 4)}px`;
  canvas.style.height = `${Math.floor(scale * 3)}px`;
}

// The canvas at the size of its place in device pixels, told to the machine with the view.
function sendView() {
  if (frameView) {
    fitFrameView();
    link.push(kView, 3, 0, canvas.width, canvas.height);
    return;
  }
  const dpr = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * dpr));
  const height = Math.max(1, Math.round(canvas.clientHeight * dpr));
  link.push(kView, kViewCodes[settings.scaling], settings.crt ? 1 : 0, width, height);
}

function setUpCanvas() {
  const size = /^(\d+)x(\d+)$/.exec(params.get('size') ?? '');
  if (size) {
    stage.style.flex = 'none';
    stage.style.width = `${size[1]}px`;
    stage.style.height = `${size[2]}px`;
  }
  canvas.classList.toggle('frame-view', frameView);
  new ResizeObserver(sendView).observe(stage);
  window.addEventListener('resize', sendView);
}

// ---- The viewer's keys, mouse and pad -----------------------------------------------------

let ignoreLeftUp = false;
const heldKeys = new Set();

function changeVolume(step) {
  settings.volume = Math.max(0, Math.min(100, settings.volume + step));
  settings.muted = false;
  applySound();
}

function applySound() {
  sound.setVolume(settings.volume, settings.muted);
  saveSettings(settings);
  $('volume').value = settings.volume;
  $('mute').checked = settings.muted;
  showMessage(settings.muted ? 'sound off' : `sound ${settings.volume} %`);
}

function setPaused(paused) {
  if (paused === link.userPaused) return;
  link.userPaused = paused;
  if (paused) document.exitPointerLock?.();
  $('pause').textContent = paused ? 'Go on' : 'Pause';
  link.stateChanged();
  updateStatus();
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else stage.requestFullscreen?.().catch((e) => tell(`no fullscreen: ${e.message}`, 'error'));
}

// The page's own keys (the window's, where the browser leaves them to the page); true when
// the key was one.
function hostKey(e) {
  if (e.code === 'Pause') {
    if (!e.repeat) setPaused(!link.userPaused);
    return true;
  }
  if (e.code === 'F9') {
    if (!e.repeat) {
      settings.muted = !settings.muted;
      applySound();
    }
    return true;
  }
  if (e.code === 'F10' && e.ctrlKey) {
    document.exitPointerLock?.();
    return true;
  }
  if (e.code === 'F10' || e.code === 'AudioVolumeDown') {
    changeVolume(-10);
    return true;
  }
  if (e.code === 'F11' || e.code === 'AudioVolumeUp') {
    changeVolume(10);
    return true;
  }
  if ((e.code === 'Enter' || e.code === 'NumpadEnter') && e.altKey) {
    if (!e.repeat) toggleFullscreen();
    return true;
  }
  return false;
}

function modifiers(e) {
  return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
}

function setUpInput() {
  window.addEventListener('keydown', (e) => {
    if (orv.state === 'ready') {
      e.preventDefault();
      start();
      return;
    }
    if (orv.state !== 'running') return;
    if (hostKey(e)) {
      e.preventDefault();
      return;
    }
    const usage = usageOf(e.code);
    if (!usage) return;
    // The browser keeps what it does with Ctrl and Meta (reload, close the tab); the rest, the
    // scrolling of Space and the arrows among it, is the machine's alone.
    if (!e.ctrlKey && !e.metaKey) e.preventDefault();
    if (link.paused()) return;
    heldKeys.add(usage);
    link.push(kKeyDown, usage, modifiers(e));
  });
  window.addEventListener('keyup', (e) => {
    const usage = usageOf(e.code);
    if (!usage || !heldKeys.delete(usage)) return;
    e.preventDefault();
    link.push(kKeyUp, usage);
  });
  canvas.addEventListener('mousedown', (e) => {
    if (orv.state !== 'running' || link.paused() || orv.program === 'setup') return;
    e.preventDefault();
    if (document.pointerLockElement !== canvas) {
      // The first click only captures the mouse, as in the window.
      if (e.button === 0) {
        ignoreLeftUp = true;
        canvas.requestPointerLock?.();
      }
      return;
    }
    if (e.button === 1) document.exitPointerLock();
    else if (e.button === 0) link.push(kButton, 1);
  });
  window.addEventListener('mouseup', (e) => {
    if (e.button !== 0) return;
    if (ignoreLeftUp) ignoreLeftUp = false;
    else if (document.pointerLockElement === canvas) link.push(kButton, 0);
  });
  window.addEventListener('mousemove', (e) => {
    if (document.pointerLockElement !== canvas) return;
    link.motionX += e.movementX;
    link.motionY += e.movementY;
  });
  document.addEventListener('pointerlockchange', () => {
    if (document.pointerLockElement !== canvas) {
      ignoreLeftUp = false;
      link.push(kMouseFreed);
    }
    updateStatus();
  });
  window.addEventListener('blur', () => {
    document.exitPointerLock?.();
    heldKeys.clear();
    link.push(kReleaseKeys);
  });
  document.addEventListener('visibilitychange', () => {
    link.stateChanged();
    if (document.hidden) keepUserFiles();
  });
  window.addEventListener('pagehide', keepUserFiles);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
}

// ---- The controls -------------------------------------------------------------------------

function setUpControls() {
  const scaling = $('scaling');
  scaling.value = settings.scaling;
  scaling.addEventListener('change', () => {
    if (!kScalings.includes(scaling.value)) return;
    settings.scaling = scaling.value;
    saveSettings(settings);
    sendView();
  });
  const crt = $('crt');
  crt.checked = settings.crt;
  crt.addEventListener('change', () => {
    settings.crt = crt.checked;
    saveSettings(settings);
    sendView();
  });
  $('volume').value = settings.volume;
  $('volume').addEventListener('input', () => {
    settings.volume = Number($('volume').value);
    settings.muted = false;
    applySound();
  });
  $('mute').checked = settings.muted;
  $('mute').addEventListener('change', () => {
    settings.muted = $('mute').checked;
    applySound();
  });
  $('pause').addEventListener('click', () => setPaused(!link.userPaused));
  $('save-script').addEventListener('click', () => {
    if (orv.state !== 'running') return;
    link.push(kSaveScript);
    if (link.userPaused) setPaused(false); // the machine takes it at its next frame
  });
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('again').addEventListener('click', () => {
    orv.program = 'show86';
    start();
  });
  $('setup').addEventListener('click', () => {
    orv.program = 'setup';
    start();
  });
  const dropTarget = document.body;
  dropTarget.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  dropTarget.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  dropTarget.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    for (const file of e.dataTransfer?.files ?? []) dropped(file);
  });
}

// ---- The viewer's files -------------------------------------------------------------------

let packNames = [];

function listUserFiles() {
  const list = $('files');
  list.replaceChildren();
  for (const name of userFiles.names()) {
    const li = document.createElement('li');
    li.textContent = `${name} (${userFiles.files.get(name).length} bytes) `;
    const remove = document.createElement('button');
    remove.textContent = 'remove';
    remove.addEventListener('click', async () => {
      await userFiles.remove(name);
      if (orv.machine) orv.machine.FS.unlink(`/user/${name}`);
      tell(`${name}: removed from your files; the pack's own is used from the next run`);
      listUserFiles();
    });
    li.append(remove);
    list.append(li);
  }
  $('files-none').hidden = userFiles.names().length > 0;
}

async function dropped(file) {
  try {
    const result = await acceptDroppedFile(file, packNames, orv.openmpt);
    if (result.error) {
      tell(`${file.name}: ${result.error}`, 'error');
      return;
    }
    await userFiles.put(result.name, result.bytes);
    if (orv.machine) orv.machine.FS.writeFile(`/user/${result.name}`, result.bytes);
    tell(`${file.name}: ${result.said}`);
    listUserFiles();
  } catch (e) {
    tell(`${file.name}: cannot be used (${e.message})`, 'error');
  }
}

let keeping = Promise.resolve();
function keepUserFiles() {
  const machine = orv.machine;
  if (!machine) return keeping;
  keeping = keeping
    .then(() => userFiles.takeFrom(machine.FS, '/user'))
    .then((n) => {
      if (n) listUserFiles();
    })
    .catch((e) => tell(`your files could not be kept: ${e.message}`, 'error'));
  return keeping;
}

// ---- The run ------------------------------------------------------------------------------

let loaded = null; // what the runs share: the pack, the machine's code, libopenmpt, the script

async function load() {
  const started = performance.now();
  const script = params.get('script');
  const [pack, wasmBinary, openmpt, scriptText] = await Promise.all([
    loadPack(location.href),
    fetch(new URL('orvelande.wasm', import.meta.url)).then((r) => {
      if (!r.ok) throw new Error(`orvelande.wasm: ${r.status}`);
      return r.arrayBuffer();
    }),
    loadOpenmpt(libopenmpt, { print: () => {}, printErr: () => {} }),
    script
      ? fetch(new URL(script, location.href)).then((r) => {
          if (!r.ok) throw new Error(`the script ${script}: ${r.status}`);
          return r.arrayBuffer();
        })
      : null,
    userFiles.open(),
  ]);
  orv.packFromCache = pack.fromCache;
  orv.openmpt = openmpt;
  packNames = pack.files.map(([name]) => name);
  loaded = { pack, wasmBinary, openmpt, script: scriptText ? new Uint8Array(scriptText) : null };
  orv.loadTime = performance.now() - started;
}

// The command line of the run, as the native host takes it, and the page's own.
function commandLine(program) {
  const words = [program];
  if (loaded.script && program === 'show86') words.push('--script', '/in/script');
  for (const key of ['seed', 'part', 'frames'])
    if (params.has(key) && program === 'show86') words.push(`--${key}`, params.get(key));
  if (program === 'setup' && params.has('frames')) words.push('--frames', params.get('frames'));
  if (program === 'setup' && loaded.script && params.get('program') === 'setup')
    words.push('--script', '/in/script');
  if (unpaced) words.push('--unpaced');
  for (const n of (params.get('grab') ?? '').split(',').filter(Boolean)) words.push('--grab', n);
  if (params.has('dos') && program === 'show86')
    words.push('--', ...params.get('dos').split(/[\s+]+/).filter(Boolean));
  return words.join('\n');
}

async function run(program) {
  orv.state = 'running';
  orv.exitCode = null;
  document.body.dataset.state = 'running';
  helpUntil = performance.now() + 10000;
  updateStatus();
  const machine = await OrvMachine({
    wasmBinary: loaded.wasmBinary,
    openmpt: loaded.openmpt,
    page: link,
    print: (line) => console.log(line),
    printErr: (line) => tell(line, 'program'),
  });
  const { FS } = machine;
  FS.mkdir('/pack');
  for (const [name, bytes] of loaded.pack.files) {
    FS.writeFile(`/pack/${name}`, bytes);
    FS.chmod(`/pack/${name}`, 0o444);
  }
  FS.chmod('/pack', 0o555);
  FS.mkdir('/user');
  userFiles.writeInto(FS, '/user');
  if (loaded.script) {
    FS.mkdir('/in');
    FS.writeFile('/in/script', loaded.script);
  }
  orv.machine = machine;
  link.records = [];
  sendView();
  const keep = setInterval(keepUserFiles, 3000);
  let code = 1;
  try {
    code = await machine.ccall('orv_web_run', 'number', ['string'], [commandLine(program)], {
      async: true,
    });
  } catch (e) {
    tell(`${program} stopped: ${e.message ?? e}`, 'error');
  }
  clearInterval(keep);
  await keepUserFiles();
  orv.machine = null;
  orv.exitCode = code;
  orv.state = 'ended';
  document.body.dataset.state = 'ended';
  document.exitPointerLock?.();
  updateStatus();
}

async function start() {
  if (orv.state !== 'ready' && orv.state !== 'ended') return;
  overlay.hidden = true;
  if (!orv.startedAt) {
    orv.startedAt = performance.now();
    try {
      if (!unpaced && !(await sound.start())) tell('this browser has no AudioWorklet: no sound', 'error');
    } catch (e) {
      tell(`no sound: ${e.message}`, 'error');
    }
    sound.setVolume(settings.volume, settings.muted);
  }
  await run(orv.program);
}

async function boot() {
  setUpCanvas();
  setUpInput();
  setUpControls();
  updateStatus();
  setInterval(updateStatus, 500);
  try {
    await load();
  } catch (e) {
    orv.state = 'failed';
    $('overlay-text').textContent = `The demo could not be loaded: ${e.message}`;
    tell(`loading failed: ${e.message}`, 'error');
    return;
  }
  listUserFiles();
  orv.loadedAt = performance.now();
  orv.state = 'ready';
  document.body.dataset.state = 'ready';
  $('overlay-text').textContent =
    orv.program === 'setup' ? 'Click or press a key to start setup' : 'Click or press a key to start';
  overlay.addEventListener('click', start);
}

boot();
