#!/usr/bin/env node
// The page (build-web/bundle) in Debian's chromium, headless, held against the native host
// (tools/web/check-web.sh runs it in the test command):
//
// - the start overlay waits for a click, and nothing runs before it;
// - a script given by URL (?script=) runs, and the canvas at chosen frames of the browser
//   test's tour (the start, the welcome text, the menu, the joke, the logo with colour bars,
//   magma, the goodbye screen; build/web-tour.txt) is byte for byte the native headless host's
//   --shot of those frames (the page's frame view shows the machine's frame 1:1), and a frame
//   in the scaled view is the native frame through the scaler;
// - the sound the AudioWorklet plays in real time is not silent where music plays and has the
//   spectrum of the native WAV of the same run (at least 0.98 alike);
// - the run stands still while the tab is hidden and goes on when it is shown again;
// - a PNG dropped onto the page becomes the joke's title picture, as tacpng converts it, and a
//   WAV the voice tacvoc makes; what cannot be used is refused with the reason;
// - the run's script saved in the page replays natively; the mouse is captured, steered, clicked
//   and freed as in the window;
// - setup's TAC.CFG is kept across a reload, and the pack is not fetched again.
//
//   node tools/web/check-page.mjs [--native build] [--bundle build-web/bundle] [--only NAME]
//        [--keep DIR]
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './browser.mjs';
import { spectralSimilarity } from './sound-alike.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = { native: path.join(root, 'build'), bundle: path.join(root, 'build-web/bundle'), only: null, keep: null };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  if (argv[i] === '--native') args.native = path.resolve(argv[++i]);
  else if (argv[i] === '--bundle') args.bundle = path.resolve(argv[++i]);
  else if (argv[i] === '--only') args.only = argv[++i];
  else if (argv[i] === '--keep') args.keep = path.resolve(argv[++i]);
  else {
    process.stderr.write(`check-page.mjs: unknown option ${argv[i]}\n`);
    process.exit(2);
  }
}
const work = args.keep ?? fs.mkdtempSync(path.join(os.tmpdir(), 'orv-check-page-'));
fs.mkdirSync(work, { recursive: true });
const show86 = path.join(args.native, 'show86');

// ---- PNG and WAV as the native host writes them --------------------------------------------

// The RGBA bytes (alpha 255) of an 8-bit RGB or RGBA PNG without interlace, as png_writer.cpp
// writes them.
function readPng(file) {
  const b = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0, type = 0;
  const idat = [];
  while (at < b.length) {
    const length = b.readUInt32BE(at);
    const kind = b.toString('latin1', at + 4, at + 8);
    const data = b.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      type = data[9];
      if (data[8] !== 8 || (type !== 2 && type !== 6) || data[12] !== 0)
        throw new Error(`${file}: not an 8-bit RGB(A) PNG without interlace`);
    } else if (kind === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0;
      const up = prev[x];
      const c = x >= channels ? prev[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (a + up) >> 1;
      else if (filter === 4) {
        const p = a + up - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - up), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      line[x] = (line[x] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      out[(y * width + x) * 4] = line[x * channels];
      out[(y * width + x) * 4 + 1] = line[x * channels + 1];
      out[(y * width + x) * 4 + 2] = line[x * channels + 2];
      out[(y * width + x) * 4 + 3] = 255;
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

function sha256(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex');
}

function readWav(file) {
  const b = fs.readFileSync(file);
  return new Int16Array(b.buffer.slice(b.byteOffset + 44, b.byteOffset + b.length));
}

// ---- The page, served as a static folder, and the test's own files -------------------------

const types = {
  '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
};
const extra = new Map(); // /test/NAME -> bytes
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (extra.has(url)) {
    res.writeHead(200).end(extra.get(url));
    return;
  }
  const file = path.join(args.bundle, url === '/' ? 'index.html' : url.slice(1));
  if (!file.startsWith(args.bundle) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const failures = [];
function check(ok, what) {
  process.stdout.write(`${ok ? 'ok  ' : 'FAIL'} ${what}\n`);
  if (!ok) failures.push(what);
}

async function openPage(context, query) {
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 700 });
  page.on('pageerror', (e) => process.stderr.write(`page: ${e.message}\n`));
  await page.goto(`${origin}/?${query}`);
  await page.waitForFunction("window.orv && ['ready', 'failed'].includes(orv.state)", { timeout: 60000 });
  return page;
}

async function ended(page, timeout) {
  await page.waitForFunction("orv.state === 'ended'", { timeout, polling: 200 });
  return page.evaluate(() => ({ code: orv.exitCode, messages: orv.messages }));
}

// ---- The checks ----------------------------------------------------------------------------

// The start, the intro, the titles, the welcome text, the menu, the joke (7822 on), the logo
// with colour bars (8728 on), magma (9964 on), the goodbye screen; and every 500th frame.
const tourFrames = [...new Set([150, 600, 1200, 2500, 4000, 6900, 7300, 7900, 8100, 8500, 8900,
  9300, 10000, 10900, 11500, 11750, ...Array.from({ length: 23 }, (_, i) => 500 * (i + 1))])].sort((a, b) => a - b);

async function tourFramesAreTheNativeOnes(browser) {
  const tour = path.join(args.native, 'web-tour.txt');
  const shots = tourFrames.flatMap((n) => ['--shot', `${n}:${path.join(work, `native-${n}.png`)}`]);
  execFileSync(show86, ['--headless', '--script', tour, ...shots], { stdio: 'ignore' });
  extra.set('/test/tour.txt', fs.readFileSync(tour));
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `script=/test/tour.txt&view=frame&pace=unpaced&grab=${tourFrames.join(',')}`);
  const before = await page.evaluate(() => ({
    state: orv.state, presents: orv.presents, overlay: !document.getElementById('overlay').hidden,
  }));
  check(before.state === 'ready' && before.overlay && before.presents === 0,
    'the start overlay waits for a click, nothing drawn before it');
  await new Promise((r) => setTimeout(r, 500));
  check((await page.evaluate(() => orv.frame)) === 0, 'the machine does not start before the click');
  const started = Date.now();
  await page.click('#overlay');
  check(await page.evaluate(() => document.getElementById('overlay').hidden), 'the click takes the overlay away');
  const end = await ended(page, 300000);
  const seconds = (Date.now() - started) / 1000;
  const grabs = new Map(await page.evaluate(() => [...orv.grabs]));
  let same = 0;
  for (const n of tourFrames) {
    const native = readPng(path.join(work, `native-${n}.png`));
    const grab = grabs.get(n);
    const ok = grab && grab.width === native.width && grab.height === native.height &&
      grab.hash === sha256(native.rgba);
    if (ok) ++same;
    else process.stdout.write(`     frame ${n}: page ${grab ? `${grab.width}x${grab.height} ${grab.hash.slice(0, 16)}` : 'not grabbed'}, native ${native.width}x${native.height} ${sha256(native.rgba).slice(0, 16)}\n`);
  }
  check(same === tourFrames.length && end.code === 0,
    `the script given by URL runs (exit code ${end.code}, ${seconds.toFixed(1)} s unpaced), ` +
    `${same} of ${tourFrames.length} frames byte-identical to the native --shot`);
  await context.close();
}

async function soundIsTheNativeOne(browser) {
  const frames = 560;
  const run = ['--seed', '1', '--part', '4', '--frames', String(frames), '/SB'];
  execFileSync(show86, ['--headless', '--wav', path.join(work, 'native.wav'), ...run], { stdio: 'ignore' });
  const native = readWav(path.join(work, 'native.wav'));
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `seed=1&part=4&frames=${frames}&dos=/SB`);
  await page.click('#overlay');
  await page.waitForFunction('orv.sound.node', { timeout: 10000 });
  await page.evaluate(() => orv.sound.record(true));
  const started = await page.evaluate(() => performance.now());
  // Half way through, the tab is hidden for a while: the run must stand still meanwhile.
  await page.waitForFunction('orv.frame >= 200', { timeout: 30000, polling: 50 });
  const other = await context.newPage();
  await other.bringToFront();
  await new Promise((r) => setTimeout(r, 300));
  const hiddenAt = await page.evaluate(() => [document.hidden, orv.frame]);
  await new Promise((r) => setTimeout(r, 1500));
  const stillAt = await page.evaluate(() => orv.frame);
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(`orv.frame > ${stillAt + 35}`, { timeout: 10000, polling: 50 });
  check(hiddenAt[0] && stillAt - hiddenAt[1] <= 1,
    `the run stands still while the tab is hidden (frame ${hiddenAt[1]} to ${stillAt} in 1.5 s) and goes on when shown`);
  const end = await ended(page, 60000);
  // The worklet's last blocks arrive after the run: a moment for them.
  await new Promise((r) => setTimeout(r, 300));
  const result = await page.evaluate((t0) => {
    const blocks = orv.sound.record(false);
    const n = blocks.reduce((s, b) => s + b.length, 0);
    const all = new Int16Array(n);
    let at = 0;
    for (const b of blocks) {
      all.set(b, at);
      at += b.length;
    }
    return { samples: Array.from(all), seconds: (performance.now() - t0) / 1000, frame: orv.frame, rate: orv.sound.context.sampleRate };
  }, started);
  const played = Int16Array.from(result.samples);
  // The played sound from its first sound on, against the native WAV from its first sound on:
  // the stretch before the tab was hidden (the pause puts silence into what was played).
  const firstSound = (s) => {
    for (let i = 0; i < s.length; ++i) if (Math.abs(s[i]) > 64) return i & ~1;
    return -1;
  };
  const a = firstSound(native), b = firstSound(played);
  const length = Math.min(2 * 44100 * 2, native.length - a, played.length - b);
  const rms = (s) => Math.sqrt(s.reduce((t, v) => t + v * v, 0) / Math.max(1, s.length));
  const nativePart = native.subarray(a, a + length);
  const playedPart = played.subarray(b, b + length);
  const similarity = spectralSimilarity(nativePart, playedPart, 2);
  const level = 20 * Math.log10(rms(playedPart) / 32768);
  check(end.code === 0 && result.rate === 44100 && b >= 0 && level > -40 && similarity.every((s) => s >= 0.98),
    `the worklet's sound where music plays: ${level.toFixed(1)} dBFS (native ` +
    `${(20 * Math.log10(rms(nativePart) / 32768)).toFixed(1)}), spectra ${similarity.map((s) => s.toFixed(4)).join(' / ')} alike ` +
    `over ${(length / 2 / 44100).toFixed(1)} s`);
  await context.close();
}

async function aDroppedPngIsTheTitlePicture(browser) {
  // The pack's title picture of the intro, as tacpng shows it (640 x 400), dropped as Joke.png.
  const png = path.join(work, 'Joke.png');
  execFileSync(path.join(args.native, 'tacpng'), [path.join(args.native, 'data/Title.TAC'), png]);
  const mine = path.join(work, 'mine');
  fs.cpSync(path.join(args.native, 'data'), mine, { recursive: true });
  execFileSync(path.join(args.native, 'tacpng'), [png, path.join(mine, 'Joke.TIT')]);
  const run = ['--headless', '--seed', '1', '--part', '8', '--frames', '850', '/SB'];
  execFileSync(show86, [...run, '--data', mine, '--shot', `850:${path.join(work, 'mine-850.png')}`], { stdio: 'ignore' });
  execFileSync(show86, [...run, '--shot', `850:${path.join(work, 'pack-850.png')}`], { stdio: 'ignore' });
  const expected = sha256(readPng(path.join(work, 'mine-850.png')).rgba);
  const context = await browser.createBrowserContext();
  const page = await openPage(context, 'seed=1&part=8&frames=850&dos=/SB&view=frame&pace=unpaced&grab=850');
  // What cannot be used is refused, saying why.
  const refused = await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(100, 100);
    canvas.getContext('2d').fillRect(0, 0, 10, 10);
    const small = await canvas.convertToBlob({ type: 'image/png' });
    const junk = new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]);
    const files = [
      new File([junk], 'NOTES.TXT'), new File([small], 'Joke.png'), new File([junk], 'BANG.VOC'),
      new File([junk], 'DEATH.MOD'), new File([junk], 'BANG.wav'), new File([junk], 'Nothing.png'),
    ];
    const transfer = new DataTransfer();
    for (const f of files) transfer.items.add(f);
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    const deadline = performance.now() + 10000;
    while (orv.messages.length < files.length && performance.now() < deadline)
      await new Promise((r) => setTimeout(r, 50));
    return { messages: orv.messages.slice(), kept: orv.userFiles.names() };
  });
  const says = [
    ['NOTES.TXT', 'the demo reads no file of this name'],
    ['Joke.png', 'is 100x100; a picture is 320x200 (or 640x400)'],
    ['BANG.VOC', 'is not a Creative Voice file'],
    ['DEATH.MOD', 'is not a module libopenmpt can read'],
    ['BANG.wav', 'is not a WAV file (RIFF WAVE)'],
    ['Nothing.png', 'the pack has no picture NOTHING.TAC or NOTHING.TIT'],
  ];
  const missing = says.filter(([name, text]) => !refused.messages.some((m) => m.startsWith(`${name}: `) && m.includes(text)));
  check(missing.length === 0 && refused.kept.length === 0,
    `dropped files that cannot be used are refused, saying why (${refused.messages.length} messages` +
    `${missing.length ? `; missing: ${missing.map(([n]) => n).join(', ')}: ${refused.messages.join(' | ')}` : ''})`);
  await page.evaluate(() => orv.messages.splice(0));
  // A WAV becomes the voice tacvoc makes of it: half a second of 440 Hz at 22050 Hz, 16 bits.
  const rate = 22050, n = rate / 2;
  const wav = Buffer.alloc(44 + 2 * n);
  wav.write('RIFF', 0, 'latin1');
  wav.writeUInt32LE(36 + 2 * n, 4);
  wav.write('WAVEfmt ', 8, 'latin1');
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);
  wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(2 * rate, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36, 'latin1');
  wav.writeUInt32LE(2 * n, 40);
  for (let i = 0; i < n; ++i) wav.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / rate)), 44 + 2 * i);
  fs.writeFileSync(path.join(work, 'BANG.wav'), wav);
  execFileSync(path.join(args.native, 'tacvoc'), [path.join(work, 'BANG.wav'), path.join(work, 'BANG.VOC')], { stdio: 'ignore' });
  const voice = await page.evaluate(async (b64) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], 'BANG.wav', { type: 'audio/wav' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    const deadline = performance.now() + 10000;
    while (!orv.messages.length && performance.now() < deadline) await new Promise((r) => setTimeout(r, 50));
    return { said: orv.messages[0], bytes: Array.from(orv.userFiles.files.get('BANG.VOC') ?? []) };
  }, wav.toString('base64'));
  check(Buffer.from(voice.bytes).equals(fs.readFileSync(path.join(work, 'BANG.VOC'))),
    `a WAV dropped as BANG.wav is the voice tacvoc makes of it ("${voice.said}")`);
  await page.evaluate(async () => {
    await orv.userFiles.remove('BANG.VOC');
    orv.messages.splice(0);
  });
  const bytes = fs.readFileSync(png).toString('base64');
  await page.evaluate((b64) => {
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], 'Joke.png', { type: 'image/png' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, bytes);
  await page.waitForFunction("orv.messages.some((m) => m.startsWith('Joke.png:'))", { timeout: 20000 });
  const said = await page.evaluate(() => orv.messages.find((m) => m.startsWith('Joke.png:')));
  await page.click('#overlay');
  await ended(page, 120000);
  const grab = await page.evaluate(() => orv.grabs.get(850));
  check(grab?.hash === expected && expected !== sha256(readPngSync()) &&
    (await page.evaluate(() => orv.userFiles.files.has('Joke.TIT'))),
    `a PNG dropped as Joke.png is the joke's title picture as tacpng converts it ("${said}")`);
  function readPngSync() {
    return readPng(path.join(work, 'pack-850.png')).rgba;
  }
  await context.close();
}

// The scaled view: the frame through the machine's scaler (frame_scaler.h) into the canvas, in
// the canvas's byte order, at its place. Nearest at 1280x960 takes each pixel's centre.
async function theScaledPictureIsTheScalers(browser) {
  const run = ['--headless', '--seed', '1', '--part', '8', '--frames', '850', '/SB'];
  execFileSync(show86, [...run, '--shot', `850:${path.join(work, 'joke-850.png')}`], { stdio: 'ignore' });
  const frame = readPng(path.join(work, 'joke-850.png'));
  const [w, h] = [1280, 960];
  const expected = Buffer.alloc(w * h * 4);
  for (let y = 0; y < h; ++y) {
    const sy = Math.floor(((2 * y + 1) * frame.height) / (2 * h));
    for (let x = 0; x < w; ++x) {
      const sx = Math.floor(((2 * x + 1) * frame.width) / (2 * w));
      frame.rgba.copy(expected, (y * w + x) * 4, (sy * frame.width + sx) * 4, (sy * frame.width + sx) * 4 + 4);
    }
  }
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1300, height: 1100 });
  await page.evaluateOnNewDocument(() => localStorage.setItem('orvelande.settings', JSON.stringify({ scaling: 'nearest' })));
  await page.goto(`${origin}/?seed=1&part=8&frames=850&dos=/SB&size=1280x960&pace=unpaced&grab=850`);
  await page.waitForFunction("window.orv && orv.state === 'ready'", { timeout: 60000 });
  await page.click('#overlay');
  await ended(page, 120000);
  const grab = await page.evaluate(() => orv.grabs.get(850));
  check(grab?.width === w && grab?.height === h && grab.hash === sha256(expected),
    `the scaled view: frame 850 at ${grab?.width}x${grab?.height}, nearest, is the native frame scaled`);
  await context.close();
}

// The viewer's run saved as a script replays natively: the same frame, the keys pressed in it.
async function aSavedScriptReplays(browser) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, 'seed=1&part=8&dos=/SB&view=frame&grab=300');
  await page.click('#overlay');
  await page.waitForFunction('orv.frame >= 60', { timeout: 30000, polling: 20 });
  await page.keyboard.press('KeyA');
  await page.keyboard.press('Space');
  await page.waitForFunction('orv.frame > 320 && orv.grabs.has(300)', { timeout: 30000, polling: 20 });
  await page.click('#save-script');
  await page.waitForFunction('orv.script', { timeout: 10000 });
  const { script, grab } = await page.evaluate(() => ({ script: orv.script, grab: orv.grabs.get(300) }));
  await context.close();
  const file = path.join(work, 'saved.txt');
  fs.writeFileSync(file, script);
  execFileSync(show86, ['--headless', '--script', file, '--shot', `300:${path.join(work, 'saved-300.png')}`], { stdio: 'ignore' });
  const replayed = sha256(readPng(path.join(work, 'saved-300.png')).rgba);
  const lines = script.split('\n');
  // A key comes up with the next frame ("key"), or later when the browser's key-up came later
  // ("hold", "release").
  const pressed = (name) => lines.some((l) => l.endsWith(` key ${name}`)) ||
    (lines.some((l) => l.endsWith(` hold ${name}`)) && lines.some((l) => l.endsWith(` release ${name}`)));
  check(lines.includes('start --seed 1 --part 8 /SB') && pressed('a') && pressed('Space') &&
    lines.some((l) => / end$/.test(l)) && replayed === grab?.hash,
    `the run's script saved in the page replays natively (frame 300 the same; ${lines.length} lines)`);
}

// The mouse as in the window: the first click captures it (Pointer Lock) and is not passed on,
// the status line says how to free it; then motion is the mouse's, a quick click is held four
// frames (the input feed's rule), and Ctrl+F10 frees it. What reached the machine is the saved
// script.
async function theMouseIsCapturedAsInTheWindow(browser) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, 'seed=1&part=8&dos=/SB');
  await page.click('#overlay');
  await page.waitForFunction('orv.frame >= 30', { timeout: 30000, polling: 20 });
  await page.mouse.click(400, 300);
  await page.waitForFunction("document.pointerLockElement?.id === 'screen'", { timeout: 5000 });
  // The status line follows the capture with the next title update (the next frame drawn).
  await page.waitForFunction("document.getElementById('status').textContent.includes('mouse captured')",
    { timeout: 5000, polling: 20 }).catch(() => {});
  const hint = await page.evaluate(() => document.getElementById('status').textContent);
  await page.mouse.move(420, 310);
  await new Promise((r) => setTimeout(r, 100));
  await page.mouse.down();
  await page.mouse.up();
  await new Promise((r) => setTimeout(r, 200));
  await page.keyboard.down('Control');
  await page.keyboard.press('F10');
  await page.keyboard.up('Control');
  await page.waitForFunction('document.pointerLockElement === null', { timeout: 5000 });
  await page.click('#save-script');
  await page.waitForFunction('orv.script', { timeout: 10000 });
  const lines = (await page.evaluate(() => orv.script)).split('\n');
  await context.close();
  const down = lines.find((l) => / down$/.test(l)), up = lines.find((l) => / up$/.test(l));
  const held = down && up ? Number(up.split(' ')[0]) - Number(down.split(' ')[0]) : 0;
  check(hint.includes('mouse captured: Ctrl+F10') && lines.some((l) => / move 20 10$/.test(l)) &&
    lines.filter((l) => / down$/.test(l)).length === 1 && held === 4,
    `the mouse: captured by a click not passed on, its motion and a click held ${held} frames, freed by Ctrl+F10`);
}

async function tacCfgIsKeptAcrossAReload(browser) {
  extra.set('/test/setup.txt', Buffer.from('10 key Space\n40 type 2\n80 type 3\n120 type 4\n160 type 2\n'));
  const context = await browser.createBrowserContext();
  const page = await openPage(context, 'program=setup&script=/test/setup.txt&frames=400&pace=unpaced');
  await page.click('#overlay');
  const end = await ended(page, 60000);
  await page.reload();
  await page.waitForFunction("window.orv && orv.state === 'ready'", { timeout: 60000 });
  const kept = await page.evaluate(() => Array.from(orv.userFiles.files.get('TAC.CFG') ?? []));
  const listed = await page.evaluate(() => document.getElementById('files').textContent);
  check(end.code === 0 && Buffer.from(kept).equals(Buffer.from([3, 0, 0x40, 2, 1, 0])) && listed.includes('TAC.CFG'),
    `setup's TAC.CFG is kept across a reload (${Buffer.from(kept).toString('hex')})`);
  check(await page.evaluate(() => orv.packFromCache), 'the content pack comes from Cache Storage after the first visit');
  await context.close();
}

const checks = {
  tour: tourFramesAreTheNativeOnes,
  scaled: theScaledPictureIsTheScalers,
  sound: soundIsTheNativeOne,
  drop: aDroppedPngIsTheTitlePicture,
  saved: aSavedScriptReplays,
  mouse: theMouseIsCapturedAsInTheWindow,
  reload: tacCfgIsKeptAcrossAReload,
};
const { browser, close } = await launchChromium();
try {
  for (const [name, run] of Object.entries(checks)) {
    if (args.only && args.only !== name) continue;
    try {
      await run(browser);
    } catch (e) {
      check(false, `${name}: ${e.message}`);
    }
  }
} finally {
  await close();
  server.close();
  if (!args.keep) fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failures.length ? 1 : 0);
