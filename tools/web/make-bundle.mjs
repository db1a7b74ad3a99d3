#!/usr/bin/env node
// Makes the page's bundle: one folder that any static web server can serve as it is (no
// server code): the page (web/), the machine (orvelande.js and .wasm), the converters of
// dropped files (orvconvert.js and .wasm), chiptune3's libopenmpt with its licences, the
// content pack as one archive (pack-HASH.bin.gz, its name the hash of its bytes, so that the
// page keeps it in Cache Storage and fetches it again only when it changed, with pack.json
// naming it and its files) and the icon. Prints the files and their sizes, raw and gzipped.
//
//   node tools/web/make-bundle.mjs --out DIR [--web-build build-web] [--pack build/data]
//        [--icon build/icons/hicolor/64x64/apps/orvelande.png] [--sizes FILE]
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = {
  out: null,
  webBuild: path.join(root, 'build-web'),
  pack: path.join(root, 'build/data'),
  icon: path.join(root, 'build/icons/hicolor/64x64/apps/orvelande.png'),
  sizes: null,
};
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  const value = () => path.resolve(argv[++i]);
  if (argv[i] === '--out') args.out = value();
  else if (argv[i] === '--web-build') args.webBuild = value();
  else if (argv[i] === '--pack') args.pack = value();
  else if (argv[i] === '--icon') args.icon = value();
  else if (argv[i] === '--sizes') args.sizes = value();
  else {
    process.stderr.write(`make-bundle.mjs: unknown option ${argv[i]}\n`);
    process.exit(2);
  }
}
if (!args.out) {
  process.stderr.write('make-bundle.mjs: --out DIR is needed\n');
  process.exit(2);
}

const page = ['index.html', 'orvelande.css', 'main.mjs', 'keys.mjs', 'sound.mjs',
  'sound-worklet.js', 'storage.mjs', 'drops.mjs', 'openmpt.mjs'];
const chiptune = path.dirname(
  createRequire(path.join(root, 'web/package.json')).resolve('chiptune3/libopenmpt.worklet.js'));
const libopenmptCopyright = '/usr/share/doc/libopenmpt0/copyright';
const copies = [
  ...page.map((n) => [path.join(root, 'web', n), n]),
  ...['orvelande.js', 'orvelande.wasm', 'orvconvert.js', 'orvconvert.wasm'].map((n) => [
    path.join(args.webBuild, n), n]),
  [path.join(chiptune, 'libopenmpt.worklet.js'), 'libopenmpt.worklet.js'],
  [path.join(chiptune, 'LICENSE'), 'LICENSE.chiptune3.txt'],
  [libopenmptCopyright, 'LICENSE.libopenmpt.txt'],
  [args.icon, 'orvelande.png'],
];

// A new folder beside the old one, renamed over it when complete: a server serving the old one
// never sees half a bundle.
const temp = `${args.out}.tmp-${process.pid}`;
fs.rmSync(temp, { recursive: true, force: true });
fs.mkdirSync(temp, { recursive: true });
for (const [from, to] of copies) {
  if (!fs.existsSync(from)) {
    fs.rmSync(temp, { recursive: true, force: true });
    process.stderr.write(`make-bundle.mjs: ${from} is missing\n`);
    process.exit(1);
  }
  fs.copyFileSync(from, path.join(temp, to));
}

// The pack: its files in name order, one after another, gzipped.
const names = fs.readdirSync(args.pack).filter((n) => !n.startsWith('.')).sort();
const files = [];
const parts = [];
for (const name of names) {
  const file = path.join(args.pack, name);
  if (!fs.statSync(file).isFile()) continue;
  const bytes = fs.readFileSync(file);
  files.push([name, bytes.length]);
  parts.push(bytes);
}
const all = Buffer.concat(parts);
const hash = crypto.createHash('sha256').update(all).digest('hex').slice(0, 16);
const archive = `pack-${hash}.bin.gz`;
fs.writeFileSync(path.join(temp, archive), zlib.gzipSync(all, { level: 9 }));
fs.writeFileSync(path.join(temp, 'pack.json'), `${JSON.stringify({ archive, files })}\n`);

fs.rmSync(args.out, { recursive: true, force: true });
fs.renameSync(temp, args.out);

let raw = 0;
let gz = 0;
const lines = [];
for (const name of fs.readdirSync(args.out).sort()) {
  const bytes = fs.readFileSync(path.join(args.out, name));
  const packed = name.endsWith('.gz') ? bytes.length : zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  gz += packed;
  lines.push(`${name.padEnd(28)} ${String(bytes.length).padStart(9)} ${String(packed).padStart(9)}`);
}
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const summary = `${lines.join('\n')}\nbundle: ${fs.readdirSync(args.out).length} files, ` +
  `${kb(raw)} as stored, ${kb(gz)} from a server that gzips (the pack's archive is gzipped ` +
  `itself: ${kb(all.length)} of pack in ${kb(fs.statSync(path.join(args.out, archive)).size)})\n`;
if (args.sizes) fs.writeFileSync(args.sizes, summary);
process.stdout.write(summary.split('\n').slice(-2).join('\n'));
