#!/usr/bin/env node
// The MOD kit's player on one module twice: natively, over Debian's libopenmpt
// (build/orv_kit_render), and in WebAssembly over chiptune3's libopenmpt through the bridge
// (build-web/orv_kit_render.js, platform/web_openmpt.cpp, web/openmpt.mjs). Prints both
// libraries' versions, how many samples are equal, and the similarity of the two renders'
// spectra: the cosine of their magnitude spectra, averaged over 4096-sample Hann windows with
// half overlap (1 for the same spectrum, 0 for nothing in common; tools/web/sound-alike.mjs).
//
//   node tools/web/kit-compare.mjs [--module build/data/LEMMING.MOD] [--rate 22000]
//        [--seconds 1] [--from 0] [--stereo] [--native build/orv_kit_render]
//        [--web build-web/orv_kit_render.js] [--keep DIR] [--min-similarity X]
//
// --from S compares the second from S on (both render from the start). --keep DIR leaves the
// two raw renders (8-bit signed) there. With --min-similarity X it exits 1 when a channel's
// similarity is below X.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { loadOpenmpt } from '../../web/openmpt.mjs';
import { spectralSimilarity } from './sound-alike.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(import.meta.url);

const args = {
  module: path.join(root, 'build/data/LEMMING.MOD'),
  rate: 22000,
  seconds: 1,
  from: 0,
  stereo: false,
  native: path.join(root, 'build/orv_kit_render'),
  web: path.join(root, 'build-web/orv_kit_render.js'),
  keep: null,
  minSimilarity: null,
};
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  const a = argv[i];
  const value = () => argv[++i];
  if (a === '--module') args.module = path.resolve(value());
  else if (a === '--rate') args.rate = Number(value());
  else if (a === '--seconds') args.seconds = Number(value());
  else if (a === '--from') args.from = Number(value());
  else if (a === '--stereo') args.stereo = true;
  else if (a === '--native') args.native = path.resolve(value());
  else if (a === '--web') args.web = path.resolve(value());
  else if (a === '--keep') args.keep = path.resolve(value());
  else if (a === '--min-similarity') args.minSimilarity = Number(value());
  else {
    process.stderr.write(`kit-compare.mjs: unknown option ${a}\n`);
    process.exit(2);
  }
}
const total = args.from + args.seconds;
const work = args.keep ?? fs.mkdtempSync(path.join(os.tmpdir(), 'orv-kit-compare-'));
fs.mkdirSync(work, { recursive: true });
const tail = args.stereo ? ['stereo'] : [];

// Natively.
const nativeOut = path.join(work, 'native.raw');
execFileSync(args.native, [args.module, String(args.rate), String(total), nativeOut, ...tail], {
  stdio: ['ignore', 'inherit', 'inherit'],
});
const native = new Int8Array(fs.readFileSync(nativeOut).buffer.slice(0));

// In WebAssembly, chiptune3's libopenmpt beside the machine's module.
const chiptune = createRequire(path.join(root, 'web/package.json')).resolve(
  'chiptune3/libopenmpt.worklet.js',
);
const { default: libopenmpt } = await import(pathToFileURL(chiptune).href);
const openmpt = await loadOpenmpt(libopenmpt);
const factory = require(args.web);
const machine = await factory({
  openmpt,
  wasmBinary: fs.readFileSync(args.web.replace(/\.js$/, '.wasm')),
  printErr: (line) => process.stderr.write(`${line}\n`),
});
machine.FS.writeFile('/module', fs.readFileSync(args.module));
const code = machine.callMain(['/module', String(args.rate), String(total), '/out.raw', ...tail]);
if (code !== 0) {
  process.stderr.write(`kit-compare.mjs: the WebAssembly render ended with ${code}\n`);
  process.exit(1);
}
const webBytes = machine.FS.readFile('/out.raw');
const web = new Int8Array(webBytes.buffer, webBytes.byteOffset, webBytes.length);
if (args.keep) fs.writeFileSync(path.join(work, 'web.raw'), webBytes);
else fs.rmSync(work, { recursive: true, force: true });

// The same stretch of each, one channel at a time.
const channels = args.stereo ? 2 : 1;
const start = Math.round(args.from * args.rate) * channels;
const length = Math.round(args.seconds * args.rate) * channels;
const a = native.subarray(start, start + length);
const b = web.subarray(start, start + length);
let equal = 0;
for (let i = 0; i < Math.min(a.length, b.length); ++i) if (a[i] === b[i]) ++equal;

const similarity = spectralSimilarity(a, b, channels);
process.stdout.write(
  `native libopenmpt ${execFileSync('pkg-config', ['--modversion', 'libopenmpt']).toString().trim()}, ` +
    `chiptune3's libopenmpt ${openmpt.version}\n` +
    `${path.basename(args.module)}, ${args.seconds} s from ${args.from} s at ${args.rate} Hz ` +
    `${args.stereo ? 'stereo' : 'mono'}: ${equal} of ${a.length} samples equal ` +
    `(${((100 * equal) / a.length).toFixed(2)} %), spectral similarity ` +
    `${similarity.map((s) => s.toFixed(5)).join(' / ')}\n`,
);
if (args.minSimilarity !== null && similarity.some((s) => !(s >= args.minSimilarity))) {
  process.stdout.write(`below the similarity asked for, ${args.minSimilarity}\n`);
  process.exitCode = 1;
}
