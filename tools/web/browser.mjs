// Starts Debian's chromium headless under puppeteer-core (web/package.json: no browser of its
// own is downloaded) for the web build's tests and checks.
//
// The browser is the one named by ORV_CHROMIUM, else the first of chromium and
// chromium-browser on PATH. It starts with a profile folder of its own (removed by close()),
// and with no traffic of its own to the network: no first-run dialogue, no background
// connections, no component updates, no sync. Chromium refuses to start as root unless its
// sandbox is turned off; --no-sandbox is passed then only, never for a user.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(root, 'web/package.json'));

export function findChromium() {
  if (process.env.ORV_CHROMIUM) return process.env.ORV_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (tools/install-web-deps.sh installs it; ORV_CHROMIUM names another)');
}

export function chromiumArgs(profile) {
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

// { browser, close }: close() ends the browser and removes its profile.
export async function launchChromium() {
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch {
    throw new Error('puppeteer-core is not installed in web/ (tools/install-web-deps.sh)');
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orv-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: findChromium(),
      headless: true,
      // puppeteer's own defaults would add flags of its own choosing; these are the whole set.
      ignoreDefaultArgs: true,
      args: [...chromiumArgs(profile), '--remote-debugging-pipe', 'about:blank'],
      pipe: true,
      // A page's long synchronous run (a whole probe run) answers only when it is done.
      protocolTimeout: 600_000,
    });
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
