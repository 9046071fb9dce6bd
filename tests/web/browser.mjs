// What the browser test and the web measurements share: the site served on a loopback port by
// scripts/serve-web, Debian's Chromium driven by playwright-core, a phone's screen and touch, and
// the page's window.quarrow read-outs.
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// playwright-core is installed into a folder of the build (tests/web/install-playwright), not
// beside this file, so it is found through that folder.
export function playwright() {
  const modules = process.env.QUARROW_WEB_NODE_MODULES || path.join(root, 'build', 'web-test', 'node_modules');
  const require = createRequire(path.join(path.resolve(modules), 'quarrow-web-test.cjs'));
  try {
    return require('playwright-core');
  } catch (error) {
    throw new Error(`playwright-core is not installed in ${modules} (tests/web/install-playwright does that): ${error.message}`);
  }
}

// QUARROW_CHROMIUM names the browser; else Debian's chromium on the PATH. A missing browser is a
// failure, never a skip: the web build is not tested without it.
export function chromiumPath() {
  const named = process.env.QUARROW_CHROMIUM;
  if (named) {
    if (!fs.existsSync(named)) throw new Error(`QUARROW_CHROMIUM=${named} does not exist`);
    return named;
  }
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error('no chromium on the PATH (Debian package "chromium", installed by scripts/install-deps), nor QUARROW_CHROMIUM');
}

export const CHROMIUM_FLAGS = [
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
  '--disable-default-apps',
  '--mute-audio',
];

// A current phone held upright.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A persistent profile in a fresh folder: Chromium treats the usual throw-away contexts as
// incognito windows, where nothing installs.
export async function launchPhone() {
  const { chromium } = playwright();
  const executablePath = chromiumPath();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...PHONE,
    executablePath,
    headless: true,
    args: CHROMIUM_FLAGS,
    serviceWorkers: 'allow',
  });
  const version = execFileSync(executablePath, ['--version'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
  return {
    context,
    version,
    close: async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// scripts/serve-web on a free loopback port; resolves with the URL it prints.
export async function serveSite(site) {
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    throw new Error(`no web build in ${site} (make web builds it)`);
  }
  const server = spawn(path.join(root, 'scripts', 'serve-web'), ['--host', '127.0.0.1', '--port', '0', '--site', site], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const log = [];
  server.stderr.on('data', (chunk) => log.push(chunk.toString()));
  const url = await new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: server.stdout });
    lines.on('line', (line) => {
      const found = line.match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
      if (found) resolve(found[1]);
    });
    server.on('exit', (code) => reject(new Error(`serve-web ended (${code}) before serving: ${log.join('')}`)));
  });
  return {
    url,
    // Every request the server answered, one line each ("GET /quarrow.js ..."), as it logs them.
    requests: () => log.join('').split('\n').filter((line) => /"(GET|HEAD|POST) /.test(line)),
    stop: () => server.kill('SIGTERM'),
  };
}

// The page's read-outs. Each poll is one evaluate, so a game that is busy loading still answers.
export async function state(page) {
  return page.evaluate(() => {
    const game = window.quarrow;
    if (!game || typeof game.state !== 'function') return null;
    const snapshot = game.state();
    return snapshot && { ...snapshot, titleShownAt: game.titleShownAt };
  });
}

export async function waitForState(page, describe, predicate, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    try {
      last = await state(page);
    } catch (error) {
      // A page between two documents (a reload) has no window.quarrow for a moment.
      if (!/Execution context was destroyed|navigation/i.test(error.message)) throw error;
    }
    if (last && predicate(last)) return last;
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${describe}; last state: ${JSON.stringify(last)?.slice(0, 600)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The dig depth of a state: the dig position in metres.
export function depthOf(s) {
  const map = s && s.map;
  if (!map) return NaN;
  return typeof map.depth === 'number' ? map.depth : map.digPosition;
}

// The files of a staged site, as paths relative to it (the staging's own marks left out).
export function siteFiles(folder, prefix = '') {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const rel = prefix + entry.name;
    if (entry.isDirectory()) return siteFiles(path.join(folder, entry.name), rel + '/');
    return entry.name.startsWith('.') ? [] : [rel];
  });
}

// Touches at the middle of the canvas, dispatched by the page itself at a steady pace, so that
// they do not wait for frames as the browser's input does (most of a second each when
// SwiftShader draws a phone's screen). Stops early once a dialog is open, when asked to.
export async function pageTouches(page, count, { gapMs = 50, untilDialog = false } = {}) {
  return page.evaluate(
    async ({ count, gapMs, untilDialog }) => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      const at = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
      const open = () => (window.quarrow.state().dialogs || []).length > 0;
      for (let i = 0; i < count && !(untilDialog && open()); i++) {
        const point = new Touch({ identifier: 1000 + i, target: canvas, ...at, pageX: at.clientX, pageY: at.clientY });
        const send = (type, touches) =>
          canvas.dispatchEvent(
            new TouchEvent(type, { bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [point] }),
          );
        send('touchstart', [point]);
        send('touchend', []);
        await new Promise((resolve) => setTimeout(resolve, gapMs));
      }
      return open();
    },
    { count, gapMs, untilDialog },
  );
}
