#!/usr/bin/env node
// Runs the WebAssembly machine headless in node (build-web/orv_probe.js, tools/web/probe.cpp)
// as the page will hold it: the content pack copied into emscripten's memory file system,
// read-only, the user's folder beside it, empty, and chiptune3's libopenmpt loaded beside the
// machine for the MOD kit (web/openmpt.mjs). It writes the frame log that
// `show86 --headless --frame-log` writes for the same run, prints the picture hash of each
// frame asked for, and, given the native log, says whether every line is the same.
//
//   node tools/web/probe.mjs [--probe build-web/orv_probe.js] [--pack build/data]
//        [--frame-log OUT] [--show N,N,...] [--compare NATIVE.log] [--repeat N]
//        [--user-out DIR] -- show86|setup [--script FILE] [--frames N] [--seed N] [DOS parameters]
//
// The program's own options come after "--"; a --script FILE there is read from this computer
// and handed over. --repeat N runs it N times in one process (a benchmark: the fastest counts).
// --user-out DIR copies what the program wrote into the user's folder (TAC.CFG) out to DIR.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { loadOpenmpt } from '../../web/openmpt.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(import.meta.url);

function usage(message) {
  process.stderr.write(`probe.mjs: ${message}\n`);
  process.exit(2);
}

function parseArgs(argv) {
  const args = {
    probe: path.join(root, 'build-web/orv_probe.js'),
    pack: path.join(root, 'build/data'),
    frameLog: null,
    show: [],
    compare: null,
    repeat: 1,
    userOut: null,
    program: [],
  };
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
    else if (a === '--show') args.show = value().split(',').map(Number);
    else if (a === '--compare') args.compare = path.resolve(value());
    else if (a === '--repeat') args.repeat = Math.max(1, Number(value()) | 0);
    else if (a === '--user-out') args.userOut = path.resolve(value());
    else usage(`unknown option ${a}`);
  }
  if (args.program.length === 0) usage('no program: give "-- show86 ..." or "-- setup ..."');
  return args;
}

// The pack's files into /pack, read-only as the installed pack is; folders are not expected
// in it, and a pack that has some is refused rather than half copied.
function loadPack(FS, dir) {
  FS.mkdir('/pack');
  for (const name of fs.readdirSync(dir)) {
    const from = path.join(dir, name);
    const stat = fs.statSync(from);
    if (stat.isDirectory()) usage(`the pack ${dir} has a folder, ${name}`);
    FS.writeFile(`/pack/${name}`, fs.readFileSync(from));
    FS.chmod(`/pack/${name}`, 0o444);
  }
  FS.chmod('/pack', 0o555);
}

// The program's command line for the machine: --script FILE read here and put at /in/script.
function machineArgs(FS, program) {
  const out = [];
  for (let i = 0; i < program.length; ++i) {
    if (program[i] === '--script' && i + 1 < program.length) {
      FS.mkdirTree('/in');
      FS.writeFile('/in/script', fs.readFileSync(program[++i]));
      out.push('--script', '/in/script');
    } else if (program[i] === '--frame-log' || program[i] === '--data') {
      usage(`${program[i]} is the probe's own: give it before "--"`);
    } else {
      out.push(program[i]);
    }
  }
  return out;
}

// chiptune3's libopenmpt, from web/node_modules (tools/install-web-deps.sh).
async function libopenmptFactory() {
  const file = createRequire(path.join(root, 'web/package.json')).resolve(
    'chiptune3/libopenmpt.worklet.js',
  );
  return (await import(pathToFileURL(file).href)).default;
}

async function runOnce(args, wasmBinary, libopenmpt) {
  const factory = require(args.probe);
  let stderr = '';
  const machine = await factory({
    wasmBinary,
    openmpt: await loadOpenmpt(libopenmpt),
    print: (line) => process.stdout.write(`${line}\n`),
    printErr: (line) => {
      stderr += `${line}\n`;
    },
    preRun: [
      (m) => {
        m.ENV.HOME = '/home/viewer';
        m.ENV.XDG_DATA_HOME = '/home/viewer/.local/share';
      },
    ],
  });
  const { FS } = machine;
  loadPack(FS, args.pack);
  FS.mkdirTree('/home/viewer/.local/share');
  FS.mkdirTree('/out');
  const argv = machineArgs(FS, args.program);
  argv.splice(1, 0, '--data', '/pack', '--frame-log', '/out/frames.log');
  const started = performance.now();
  const code = machine.callMain(argv);
  const seconds = (performance.now() - started) / 1000;
  if (!FS.analyzePath('/out/frames.log').exists) {
    process.stderr.write(stderr);
    usage(`the machine wrote no frame log (exit code ${code})`);
  }
  const log = FS.readFile('/out/frames.log', { encoding: 'utf8' });
  const user = new Map();
  const userDir = '/home/viewer/.local/share/orvelande';
  if (FS.analyzePath(userDir).exists)
    for (const name of FS.readdir(userDir))
      if (name !== '.' && name !== '..') user.set(name, FS.readFile(`${userDir}/${name}`));
  return { code, seconds, log, stderr, user };
}

const args = parseArgs(process.argv.slice(2));
const wasmBinary = fs.readFileSync(args.probe.replace(/\.js$/, '.wasm'));
const libopenmpt = await libopenmptFactory();
let best = null;
for (let run = 0; run < args.repeat; ++run) {
  const result = await runOnce(args, wasmBinary, libopenmpt);
  process.stderr.write(result.stderr);
  if (!best || result.seconds < best.seconds) best = result;
}
const lines = best.log.split('\n').filter((l) => l && !l.startsWith('#'));
const frames = lines.length;
process.stderr.write(
  `probe.mjs: ${frames} frame log lines, ${best.seconds.toFixed(3)} s in callMain` +
    `${args.repeat > 1 ? ` (fastest of ${args.repeat})` : ''}, exit code ${best.code}\n`,
);
if (args.frameLog) fs.writeFileSync(args.frameLog, best.log);
for (const [name, bytes] of best.user) {
  process.stderr.write(`probe.mjs: the program wrote ${name} (${bytes.length} bytes)\n`);
  if (args.userOut) {
    fs.mkdirSync(args.userOut, { recursive: true });
    fs.writeFileSync(path.join(args.userOut, name), bytes);
  }
}
const byFrame = new Map(lines.map((l) => [Number(l.split(' ')[0]), l.split(' ')]));
for (const n of args.show) {
  const f = byFrame.get(n);
  process.stdout.write(f ? `${n} ${f[1]} ${f[2]}\n` : `${n} not in the log\n`);
}
let status = best.code === 0 ? 0 : 1;
if (args.compare) {
  const native = fs.readFileSync(args.compare, 'utf8').split('\n');
  const ours = best.log.split('\n');
  const differ = [];
  for (let i = 0; i < Math.max(native.length, ours.length); ++i)
    if (native[i] !== ours[i]) differ.push(i);
  if (differ.length === 0) {
    process.stdout.write(`the same as ${args.compare}: ${ours.length - 1} lines\n`);
  } else {
    const i = differ[0];
    process.stdout.write(
      `${differ.length} lines differ from ${args.compare}; the first, line ${i + 1}:\n` +
        `  native: ${native[i] ?? '(none)'}\n  wasm:   ${ours[i] ?? '(none)'}\n`,
    );
    status = 1;
  }
}
process.exit(status);
