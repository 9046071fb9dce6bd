// Plays the web build in Debian's headless Chromium as a phone: the title, a touch to start,
// touches that dig, a gift dialog closed with the back key, a reload that continues, and a reload
// with no network at all. A screenshot of each step goes to the screenshot folder, to be looked at.
//
// usage: node tests/web/browser-test.mjs SITE_DIR SCREENSHOT_DIR
import fs from 'node:fs';
import path from 'node:path';

import { depthOf, launchPhone, pageTouches, serveSite, siteFiles, state, waitForState } from './browser.mjs';

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: browser-test.mjs SITE_DIR SCREENSHOT_DIR');
  process.exit(2);
}

// Generous: on a busy machine SwiftShader draws a frame or two a second, and the opening's
// loading goes a step per frame.
const TITLE_TIMEOUT = 60000;
const PLAY_TIMEOUT = 90000;
const REACTION_TIMEOUT = 15000;
// The first gift is about a hundred touches of the first tool down, the next some two hundred
// further; this many is plenty for either.
const MOST_TOUCHES_TO_A_GIFT = 600;

let shotNumber = 0;
let page;

async function screenshot(name) {
  shotNumber += 1;
  const file = path.join(shots, `${String(shotNumber).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// Real touches through the browser's input pipeline. Each waits for the page to show a frame,
// which takes most of a second when SwiftShader draws a phone's screen.
async function touch(times = 1, gapMs = 90) {
  const size = page.viewportSize();
  for (let i = 0; i < times; i++) {
    await page.touchscreen.tap(size.width / 2, size.height / 2);
    if (gapMs) await page.waitForTimeout(gapMs);
  }
}

// Many quick touches for the long way down to a gift, without waiting for frames.
const quickTouches = (count, options) => pageTouches(page, count, options);

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const titleShown = (s) => s.playState === 'title' && s.titleShownAt > 0;
const playing = (s) => s.playState === 'play';
const noDialog = (s) => !s.dialogs || s.dialogs.length === 0;

// One touch at the title, then play once the opening sweep has run.
async function startGame() {
  await touch(1, 0);
  await waitForState(page, 'the game to leave the title after a touch', (s) => s.playState !== 'title', REACTION_TIMEOUT);
  return waitForState(page, 'play to run after the opening', playing, PLAY_TIMEOUT);
}

async function openPage(url) {
  await page.goto(url, { waitUntil: 'load' });
  return waitForState(page, 'the title', titleShown, TITLE_TIMEOUT);
}

async function reloadToTitle() {
  await page.reload({ waitUntil: 'load' });
  return waitForState(page, 'the title after a reload', titleShown, TITLE_TIMEOUT);
}

const steps = [];
function step(name, run) {
  steps.push({ name, run });
}

const game = {};

step('the title appears', async () => {
  const s = await openPage(game.url);
  // The title's first frame comes before its logo and "Tap to start": they drop in once the
  // opening's pictures are up, which takes a few seconds of SwiftShader frames here.
  await page.waitForTimeout(4000);
  game.titleAt = await page.evaluate(() => window.quarrow.titleShownAt);
  check(typeof game.titleAt === 'number' && game.titleAt > 0, `window.quarrow.titleShownAt is ${game.titleAt}`);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c && { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
  });
  // A phone's canvas: the whole viewport, at the device's pixel ratio.
  check(canvas && canvas.cssWidth === 390 && canvas.cssHeight === 844, `canvas does not fill the viewport: ${JSON.stringify(canvas)}`);
  check(canvas.width === 1170 && canvas.height === 2532, `canvas is not at the pixel ratio: ${JSON.stringify(canvas)}`);
  await screenshot('title');
  return `title after ${Math.round(game.titleAt)} ms, ${s.playState}`;
});

step('the page is an installable app', async () => {
  const cdp = await page.context().newCDPSession(page);
  try {
    // Chromium's own verdict, the one behind its install prompt: manifest, icons, service worker.
    const deadline = Date.now() + 10000;
    let errors;
    for (;;) {
      ({ installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors'));
      if (errors.length === 0 || Date.now() > deadline) break;
      await page.waitForTimeout(250);
    }
    check(errors.length === 0, `not installable: ${errors.map((e) => e.errorId).join(', ')}`);
    const { url, errors: manifestErrors } = await cdp.send('Page.getAppManifest');
    check(manifestErrors.length === 0, `manifest errors: ${JSON.stringify(manifestErrors)}`);
    return `installable with ${url.slice(game.url.length)}`;
  } finally {
    await cdp.detach();
  }
});

step('a touch starts the game', async () => {
  const s = await startGame();
  game.startDepth = depthOf(s);
  check(Number.isFinite(game.startDepth), `no depth in the state: ${JSON.stringify(s.map)}`);
  await screenshot('playing');
  return `play at ${game.startDepth.toFixed(2)} m`;
});

step('touches dig', async () => {
  await touch(5);
  const s = await waitForState(page, 'the depth to change after touches', (t) => depthOf(t) > game.startDepth, REACTION_TIMEOUT);
  await screenshot('dug');
  return `${game.startDepth.toFixed(2)} m -> ${depthOf(s).toFixed(2)} m after 5 touches`;
});

step('a gift dialog opens and the back key closes it', async () => {
  await quickTouches(MOST_TOUCHES_TO_A_GIFT, { untilDialog: true });
  let s = await state(page);
  check(!noDialog(s), `no dialog opened after ${MOST_TOUCHES_TO_A_GIFT} touches (at ${depthOf(s).toFixed(2)} m)`);
  // The dialog's opening animation, so that the picture shows it.
  await page.waitForTimeout(800);
  const gift = (await state(page)).dialogs.map((d) => d.name).join(', ');
  await screenshot('gift');
  // The phone's back button is the browser's Back.
  await page.goBack({ waitUntil: 'commit', timeout: 5000 }).catch(() => null);
  check(page.url().startsWith(game.url), `Back left the game for ${page.url()}`);
  s = await waitForState(page, 'the dialog to close on Back', noDialog, REACTION_TIMEOUT);
  await page.waitForTimeout(500);
  await screenshot('gift-closed');
  return `${gift} at ${depthOf(s).toFixed(2)} m, closed by Back`;
});

step('Escape is the back key too', async () => {
  // Dig on to the next dialog; Escape closes it as Back did.
  await quickTouches(MOST_TOUCHES_TO_A_GIFT, { untilDialog: true });
  let s = await state(page);
  check(!noDialog(s), `no second dialog after ${MOST_TOUCHES_TO_A_GIFT} touches (at ${depthOf(s).toFixed(2)} m)`);
  await page.waitForTimeout(800);
  const name = s.dialogs.map((d) => d.name).join(', ');
  await page.keyboard.press('Escape');
  s = await waitForState(page, 'the dialog to close on Escape', noDialog, REACTION_TIMEOUT);
  return `${name} closed by Escape at ${depthOf(s).toFixed(2)} m`;
});

step('a reload continues at the same depth', async () => {
  await quickTouches(3);
  await page.evaluate(() => window.quarrow.saved());
  const before = depthOf(await state(page));
  await reloadToTitle();
  await screenshot('reloaded-title');
  const s = await startGame();
  // The diggers fade back in.
  await page.waitForTimeout(1500);
  const after = depthOf(await state(page));
  // Going away saves the position (in whole metres, as the game keeps it), so nothing more may be
  // lost.
  check(after <= before && before - after < 1, `the reload went from ${before.toFixed(2)} m to ${after.toFixed(2)} m`);
  await screenshot('reloaded-playing');
  return `${before.toFixed(2)} m before the reload, ${after.toFixed(2)} m after (${s.playState})`;
});

step('offline, a reload still plays', async () => {
  const controlled = await page.evaluate(async () => {
    if (!('serviceWorker' in navigator)) return 'no service workers';
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller ? 'controlled' : 'not controlled';
  });
  check(controlled === 'controlled', `the page is ${controlled} by the service worker`);
  // Every file of the site has its copy, not only those this visit happened to fetch.
  const kept = await page.evaluate(async () => {
    const urls = [];
    for (const name of await caches.keys()) {
      for (const request of await (await caches.open(name)).keys()) urls.push(new URL(request.url).pathname.slice(1));
    }
    return urls;
  });
  const missing = siteFiles(site).filter((file) => file !== 'sw.js' && !kept.includes(file));
  check(missing.length === 0, `not kept for offline play: ${missing.join(', ')}`);
  await page.evaluate(() => window.quarrow.saved());
  await page.context().setOffline(true);
  const servedBefore = game.server.requests().length;
  await reloadToTitle();
  await screenshot('offline-title');
  const s = await startGame();
  const before = depthOf(s);
  await quickTouches(10);
  const dug = await waitForState(page, 'digging offline', (t) => depthOf(t) > before || !noDialog(t), REACTION_TIMEOUT);
  await screenshot('offline-dug');
  // The copy played, not the server: nothing reached it since the network went away. Only the
  // browser's own check for a new service worker gets through Chromium's offline emulation.
  const reached = game.server.requests().slice(servedBefore).filter((line) => !line.includes('GET /sw.js '));
  check(reached.length === 0, `offline, the server still answered: ${reached.slice(0, 3).join(' | ')}`);
  return `offline: ${before.toFixed(2)} m -> ${depthOf(dug).toFixed(2)} m, no request reached the server`;
});

async function main() {
  fs.mkdirSync(shots, { recursive: true });
  for (const old of fs.readdirSync(shots)) if (old.endsWith('.png')) fs.rmSync(path.join(shots, old));
  const server = await serveSite(path.resolve(site));
  game.server = server;
  game.url = server.url;
  const { context, version, close } = await launchPhone();
  const problems = [];
  let failed = 0;
  let passed = 0;
  try {
    page = context.pages()[0] || (await context.newPage());
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('crash', () => problems.push('the page crashed'));
    page.on('console', (message) => {
      if (message.type() === 'error') console.log(`  console: ${message.text()}`);
    });
    console.log(`browser-test: ${version}, ${game.url}`);
    for (const { name, run } of steps) {
      const started = Date.now();
      try {
        const detail = await run();
        if (problems.length) throw new Error(problems.splice(0).join('; '));
        console.log(`ok - ${name} (${detail}; ${Date.now() - started} ms)`);
        passed += 1;
      } catch (error) {
        failed += 1;
        console.log(`not ok - ${name}: ${error.message}`);
        await screenshot('failed').catch(() => null);
        break;
      }
    }
  } finally {
    await close();
    server.stop();
  }
  console.log(`browser-test: screenshots in ${shots}`);
  // Steps after a failed one build on it and do not run.
  console.log(`${passed} passed, ${failed} failed, ${steps.length - passed - failed} skipped`);
  return failed ? 1 : 0;
}

main().then(
  (code) => process.exit(code),
  (error) => {
    console.log(`not ok - browser-test could not run: ${error.message}`);
    process.exit(1);
  },
);
