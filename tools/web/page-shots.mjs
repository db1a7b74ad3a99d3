#!/usr/bin/env node
// Screenshots of the page as a viewer sees it, in real time: the bundle served here, chromium
// headless at a window of --window WxH, the start overlay clicked, then a screenshot of the
// whole page at each of the seconds given (after the click).
//
//   node tools/web/page-shots.mjs --out DIR --at 1,5,12 [--query 'part=8&dos=/SB']
//        [--bundle build-web/bundle] [--window 1024x860]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = { bundle: path.join(root, 'build-web/bundle'), out: null, at: [1], query: '', window: '1024x860' };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  const a = argv[i];
  if (a === '--bundle') args.bundle = path.resolve(argv[++i]);
  else if (a === '--out') args.out = path.resolve(argv[++i]);
  else if (a === '--at') args.at = argv[++i].split(',').map(Number);
  else if (a === '--query') args.query = argv[++i];
  else if (a === '--window') args.window = argv[++i];
  else {
    process.stderr.write(`page-shots.mjs: unknown option ${a}\n`);
    process.exit(2);
  }
}
if (!args.out) {
  process.stderr.write('page-shots.mjs: --out DIR is needed\n');
  process.exit(2);
}
fs.mkdirSync(args.out, { recursive: true });
const [width, height] = args.window.split('x').map(Number);

const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png' };
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(args.bundle, url === '/' ? 'index.html' : url.slice(1));
  if (!file.startsWith(args.bundle) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const { browser, close } = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  page.on('pageerror', (e) => process.stderr.write(`page: ${e.message}\n`));
  await page.goto(`http://127.0.0.1:${server.address().port}/?${args.query}`);
  await page.waitForFunction("window.orv && orv.state === 'ready'", { timeout: 60000 });
  await page.screenshot({ path: path.join(args.out, 'overlay.png') });
  await page.click('#overlay');
  const clicked = Date.now();
  for (const seconds of args.at.sort((a, b) => a - b)) {
    await new Promise((r) => setTimeout(r, Math.max(0, clicked + seconds * 1000 - Date.now())));
    const file = path.join(args.out, `at-${String(seconds).padStart(3, '0')}s.png`);
    await page.screenshot({ path: file });
    const frame = await page.evaluate(() => orv.frame);
    process.stdout.write(`${file}: frame ${frame}\n`);
  }
} finally {
  await close();
  server.close();
}
