#!/usr/bin/env node
// The page's speed in Debian's chromium, headless and without a GPU (--disable-gpu: the canvas
// and the compositor in software), the page at a canvas of 1280x960: a stretch of a run in real
// time, measured from the page's own counters and the DevTools protocol's metrics.
//
//   node tools/web/bench-page.mjs [--bundle build-web/bundle] [--part N] [--seconds S] [--warmup S]
//        [--size WxH] [--scaling sharp|integer|nearest] [--crt] [--view frame]
//
// Prints: the time from opening the page to its start overlay, and from there (clicked at once)
// to the first picture, with the pack fetched and then from Cache Storage; over the stretch
// (after 3 s, part --part, default 2, the bobs with their music): frames of the machine per
// second (70.086 due), display refreshes and pictures presented per second, the worklet's
// underruns, the main thread's busy time (DevTools' TaskDuration) and the CPU time of all of
// chromium's processes (/proc), as shares of one core.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = { bundle: path.join(root, 'build-web/bundle'), part: 2, seconds: 20, warmup: 3, size: '1280x960', scaling: 'sharp', crt: false };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  const a = argv[i];
  if (a === '--bundle') args.bundle = path.resolve(argv[++i]);
  else if (a === '--part') args.part = Number(argv[++i]);
  else if (a === '--seconds') args.seconds = Number(argv[++i]);
  else if (a === '--warmup') args.warmup = Number(argv[++i]);
  else if (a === '--size') args.size = argv[++i];
  else if (a === '--scaling') args.scaling = argv[++i];
  else if (a === '--crt') args.crt = true;
  else if (a === '--view') args.view = argv[++i];

  else {
    process.stderr.write(`bench-page.mjs: unknown option ${a}\n`);
    process.exit(2);
  }
}
const [width, height] = args.size.split('x').map(Number);

const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json' };
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(args.bundle, url === '/' ? 'index.html' : url.slice(1));
  if (!file.startsWith(args.bundle) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// CPU time (user + system, in seconds) of the browser's processes: the one started and its
// descendants.
function processTree(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const all = [pid];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) ?? []));
  return all;
}
function cpuSeconds(pid) {
  const tick = 100; // USER_HZ
  let total = 0;
  for (const p of processTree(pid)) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += (Number(fields[11]) + Number(fields[12])) / tick;
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

const { browser, close } = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: width + 40, height: height + 200 });
  page.on('pageerror', (e) => process.stderr.write(`page: ${e.message}\n`));
  await page.evaluateOnNewDocument((s) => {
    localStorage.setItem('orvelande.settings', JSON.stringify(s));
  }, { scaling: args.scaling, crt: args.crt, volume: 100, muted: false });
  const query = `part=${args.part}&seed=1&dos=/SB&size=${args.size}${args.view ? `&view=${args.view}` : ''}`;
  const start = async (label) => {
    await page.goto(`${origin}/?${query}`);
    await page.waitForFunction("window.orv && orv.state === 'ready'", { timeout: 60000, polling: 10 });
    await page.click('#overlay');
    await page.waitForFunction('orv.firstFrameAt > 0', { timeout: 60000, polling: 10 });
    const t = await page.evaluate(() => ({ ready: orv.loadedAt, click: orv.startedAt, first: orv.firstFrameAt, cached: orv.packFromCache }));
    process.stdout.write(`${label}: overlay ready ${t.ready.toFixed(0)} ms after opening the page, first picture ` +
      `${t.first.toFixed(0)} ms (${(t.first - t.click).toFixed(0)} ms after the click), pack ${t.cached ? 'from Cache Storage' : 'fetched'}\n`);
  };
  await start('first visit');
  await start('again');
  const canvas = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  await new Promise((r) => setTimeout(r, args.warmup * 1000));
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const browserPid = browser.process().pid;
  const sample = async () => ({
    wall: performance.now() / 1000,
    cpu: cpuSeconds(browserPid),
    m: await metric(),
    page: await page.evaluate(async () => ({ frame: orv.frame, presents: orv.presents, ticks: orv.ticks, sound: await orv.sound.report() })),
  });
  const a = await sample();
  await new Promise((r) => setTimeout(r, args.seconds * 1000));
  const b = await sample();
  const wall = b.wall - a.wall;
  const per = (x, y) => ((y - x) / wall).toFixed(2);
  process.stdout.write(
    `zone ${args.part}, canvas ${canvas[0]}x${canvas[1]}, ${args.scaling}${args.crt ? ' with CRT' : ''}, ${wall.toFixed(1)} s:\n` +
    `  machine frames ${per(a.page.frame, b.page.frame)}/s (70.086 due), display refreshes ${per(a.page.ticks, b.page.ticks)}/s, ` +
    `pictures presented ${per(a.page.presents, b.page.presents)}/s\n` +
    `  sound: ${b.page.sound.underruns - a.page.sound.underruns} underruns, ${b.page.sound.dropped - a.page.sound.dropped} frames dropped, ` +
    `${b.page.sound.queued} queued at the end\n` +
    `  main thread busy (TaskDuration) ${(100 * (b.m.TaskDuration - a.m.TaskDuration) / wall).toFixed(1)} % of a core, ` +
    `script ${(100 * (b.m.ScriptDuration - a.m.ScriptDuration) / wall).toFixed(1)} %; all of chromium's processes ` +
    `${(100 * (b.cpu - a.cpu) / wall).toFixed(1)} %\n`,
  );
} finally {
  await close();
  server.close();
}
