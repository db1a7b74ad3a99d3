#!/usr/bin/env node
// Says whether chromium starts headless here and has what the web front end stands on:
// WebAssembly with SIMD, the AudioWorklet, IndexedDB, and whether the page is cross-origin
// isolated (SharedArrayBuffer). Exits 1 when the browser does not start or lacks one of the
// first three.
//
//   node tools/web/check-browser.mjs
import { launchChromium } from './browser.mjs';

// The smallest module that uses a SIMD instruction: (func (result v128) (v128.const i32x4 0 0 0 0)).
const simdModule = [
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20, 0, 253, 12, 0, 0, 0, 0, 0,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11,
];

const { browser, close } = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto('about:blank');
  const found = await page.evaluate(
    (bytes) => ({
      simd: WebAssembly.validate(new Uint8Array(bytes)),
      audioWorklet: typeof AudioWorkletNode === 'function',
      indexedDB: typeof indexedDB === 'object',
      crossOriginIsolated: self.crossOriginIsolated === true,
    }),
    simdModule,
  );
  const version = await browser.version();
  process.stdout.write(
    `${version}: WebAssembly SIMD ${found.simd ? 'yes' : 'no'}, AudioWorklet ` +
      `${found.audioWorklet ? 'yes' : 'no'}, IndexedDB ${found.indexedDB ? 'yes' : 'no'}, ` +
      `cross-origin isolated ${found.crossOriginIsolated ? 'yes' : 'no (about:blank)'}\n`,
  );
  process.exitCode = found.simd && found.audioWorklet && found.indexedDB ? 0 : 1;
} finally {
  await close();
}
