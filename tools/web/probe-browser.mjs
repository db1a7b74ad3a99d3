#!/usr/bin/env node
// The probe (tools/web/probe.cpp) in chromium instead of node: a page served from this
// computer (127.0.0.1, a port of the system's choosing) fetches the machine, chiptune3's
// libopenmpt and the content pack, runs the program headless in the page and hands back the
// frame log, which is compared with the native one as probe.mjs compares it.
//
//   node tools/web/probe-browser.mjs [--probe build-web/orv_probe.js] [--pack build/data]
//        [--frame-log OUT] [--compare NATIVE.log] -- show86|setup [--script FILE] [options]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function usage(message) {
  process.stderr.write(`probe-browser.mjs: ${message}\n`);
  process.exit(2);
}

const args = {
  probe: path.join(root, 'build-web/orv_probe.js'),
  pack: path.join(root, 'build/data'),
  frameLog: null,
  compare: null,
  program: [],
};
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  const a = argv[i];
  const value = () => {
    if (i + 1 >= argv.length) usage(`${a} needs a value`);
    return argv[++i];
  };
  if (a === '--') {
    args.program = argv.slice(i + 1);
    break;
  } else if (a === '--probe') args.probe = path.resolve(value());
  else if (a === '--pack') args.pack = path.resolve(value());
  else if (a === '--frame-log') args.frameLog = path.resolve(value());
  else if (a === '--compare') args.compare = path.resolve(value());
  else usage(`unknown option ${a}`);
}
if (args.program.length === 0) usage('no program: give "-- show86 ..." or "-- setup ..."');

// The program's command line, its script served as /in/script.
let script = null;
const programArgs = [];
for (let i = 0; i < args.program.length; ++i) {
  if (args.program[i] === '--script' && i + 1 < args.program.length) {
    script = fs.readFileSync(args.program[++i]);
    programArgs.push('--script', '/in/script');
  } else {
    programArgs.push(args.program[i]);
  }
}

const chiptune = createRequire(path.join(root, 'web/package.json')).resolve(
  'chiptune3/libopenmpt.worklet.js',
);
const pageScript = `
import libopenmpt from '/libopenmpt.worklet.js';
import { loadOpenmpt } from '/openmpt.mjs';
window.runProbe = async (argv, hasScript) => {
  const names = await (await fetch('/pack/')).json();
  const files = await Promise.all(names.map(async (n) => [n, new Uint8Array(await (await fetch('/pack/' + n)).arrayBuffer())]));
  const script = hasScript ? new Uint8Array(await (await fetch('/in/script')).arrayBuffer()) : null;
  const openmpt = await loadOpenmpt(libopenmpt);
  let stderr = '';
  const machine = await OrvProbe({
    openmpt,
    print: () => {},
    printErr: (line) => { stderr += line + '\\n'; },
    preRun: [(m) => { m.ENV.HOME = '/home/viewer'; m.ENV.XDG_DATA_HOME = '/home/viewer/.local/share'; }],
  });
  const { FS } = machine;
  FS.mkdir('/pack');
  for (const [n, bytes] of files) { FS.writeFile('/pack/' + n, bytes); FS.chmod('/pack/' + n, 0o444); }
  FS.chmod('/pack', 0o555);
  FS.mkdirTree('/home/viewer/.local/share');
  FS.mkdirTree('/out');
  if (script) { FS.mkdirTree('/in'); FS.writeFile('/in/script', script); }
  argv.splice(1, 0, '--data', '/pack', '--frame-log', '/out/frames.log');
  const started = performance.now();
  const code = machine.callMain(argv);
  const seconds = (performance.now() - started) / 1000;
  const log = FS.analyzePath('/out/frames.log').exists ? FS.readFile('/out/frames.log', { encoding: 'utf8' }) : null;
  return { code, seconds, log, stderr };
};
window.probeReady = true;
`;
const page = `<!doctype html><meta charset="utf-8"><title>probe</title>
<script src="/orv_probe.js"></script><script type="module">${pageScript}</script>`;

const types = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm' };
function send(res, file) {
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
}
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (url === '/') {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(page);
  } else if (url === '/orv_probe.js' || url === '/orv_probe.wasm') {
    send(res, path.join(path.dirname(args.probe), path.basename(args.probe, '.js') + path.extname(url)));
  } else if (url === '/libopenmpt.worklet.js') {
    send(res, chiptune);
  } else if (url === '/openmpt.mjs') {
    send(res, path.join(root, 'web/openmpt.mjs'));
  } else if (url === '/pack/') {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(fs.readdirSync(args.pack).filter((n) => !n.startsWith('.'))));
  } else if (url.startsWith('/pack/') && !url.slice(6).includes('/')) {
    const file = path.join(args.pack, url.slice(6));
    if (fs.existsSync(file)) send(res, file);
    else res.writeHead(404).end();
  } else if (url === '/in/script' && script) {
    res.writeHead(200).end(script);
  } else {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const { browser, close } = await launchChromium();
let result;
try {
  const tab = await browser.newPage();
  tab.on('pageerror', (e) => process.stderr.write(`page: ${e.message}\n`));
  await tab.goto(`${origin}/`);
  await tab.waitForFunction('window.probeReady === true', { timeout: 30000 });
  result = await tab.evaluate((a, s) => window.runProbe(a, s), programArgs, script !== null);
} finally {
  await close();
  server.close();
}
process.stderr.write(result.stderr);
if (result.log === null) usage(`the machine wrote no frame log (exit code ${result.code})`);
const lines = result.log.split('\n').filter((l) => l && !l.startsWith('#'));
process.stderr.write(
  `probe-browser.mjs: ${lines.length} frame log lines, ${result.seconds.toFixed(3)} s in ` +
    `callMain in chromium, exit code ${result.code}\n`,
);
if (args.frameLog) fs.writeFileSync(args.frameLog, result.log);
let status = result.code === 0 ? 0 : 1;
if (args.compare) {
  const native = fs.readFileSync(args.compare, 'utf8');
  if (native === result.log) {
    process.stdout.write(`the same as ${args.compare}: ${result.log.split('\n').length - 1} lines\n`);
  } else {
    const a = native.split('\n');
    const b = result.log.split('\n');
    const i = a.findIndex((l, k) => l !== b[k]);
    process.stdout.write(
      `differs from ${args.compare}; the first, line ${i + 1}:\n  native: ${a[i]}\n  chromium: ${b[i]}\n`,
    );
    status = 1;
  }
}
process.exit(status);
