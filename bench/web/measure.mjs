// Measures the web build on this machine and sets it beside the desktop build:
//  - the download, compressed as a server sends it (gzip -9 and brotli 11), for the first screen
//    (everything the page fetched before the title drew) and for the whole site;
//  - the time from navigation to the title in headless Chromium, cold (a fresh profile) and warm
//    (a reload served by the service worker);
//  - the game's own work per frame (update and drawing of one fixed step) over 600 frames of
//    play, in the browser and in the desktop build (quarrow-sim --window under Xvfb: the desktop's
//    GL renderer and the same frame loop, played by a script).
// Writes OUT/measurements.json and OUT/frame-times.png (the two hosts' frames over time).
//
// usage: node bench/web/measure.mjs SITE_DIR SIM_EXECUTABLE OUT_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { depthOf, launchPhone, pageTouches, root, serveSite, siteFiles, waitForState } from '../../tests/web/browser.mjs';

const [site, sim, out] = process.argv.slice(2);
if (!site || !sim || !out) {
  console.error('usage: measure.mjs SITE_DIR SIM_EXECUTABLE OUT_DIR');
  process.exit(2);
}
const COLD_LOADS = 5;
const FRAMES = 600;
// Touches a second while the frames are measured: a brisk player.
const TOUCH_RATE = 5;
// Play before the measured frames: the resources the title left to the background are in by then.
// Warm-up and measured frames together stay above the first gift (about 100 touches down), so
// that no dialog opens in either host.
const WARM_UP_SECONDS = 5;

// A server compresses a file only where that makes it smaller (not the PNG icons, say).
function compressed(file) {
  const data = fs.readFileSync(file);
  const gzip = zlib.gzipSync(data, { level: 9 }).length;
  const brotli = zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  }).length;
  return { raw: data.length, gzip: Math.min(gzip, data.length), brotli: Math.min(brotli, data.length) };
}

function sum(sizes) {
  return sizes.reduce((a, s) => ({ raw: a.raw + s.raw, gzip: a.gzip + s.gzip, brotli: a.brotli + s.brotli }), { raw: 0, gzip: 0, brotli: 0 });
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  const rank = Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1));
  return sorted[rank];
}

function summary(values) {
  return {
    frames: values.length,
    median: percentile(values, 50),
    p99: percentile(values, 99),
    mean: values.reduce((a, b) => a + b, 0) / values.length,
    max: Math.max(...values),
  };
}

async function coldLoad(url) {
  const phone = await launchPhone();
  try {
    const page = phone.context.pages()[0] || (await phone.context.newPage());
    await page.goto(url, { waitUntil: 'load' });
    await waitForState(page, 'the title', (s) => s.playState === 'title' && s.titleShownAt > 0, 30000);
    const measured = await page.evaluate(() => ({
      titleShownAt: window.quarrow.titleShownAt,
      fetched: performance
        .getEntriesByType('resource')
        .filter((entry) => entry.startTime < window.quarrow.titleShownAt)
        .map((entry) => entry.name),
    }));
    return { ...measured, phone, page };
  } catch (error) {
    await phone.close();
    throw error;
  }
}

async function measureBrowser(url) {
  const titles = [];
  let firstScreen = null;
  let kept = null;
  for (let i = 0; i < COLD_LOADS; i++) {
    const load = await coldLoad(url);
    titles.push(load.titleShownAt);
    if (i < COLD_LOADS - 1) {
      await load.phone.close();
      continue;
    }
    firstScreen = ['index.html', ...load.fetched.filter((u) => u.startsWith(url)).map((u) => new URL(u).pathname.slice(1))];
    kept = load;
  }
  const { page, phone } = kept;
  try {
    // Warm starts: the service worker has the site; the network is still there.
    const warm = [];
    await page.evaluate(() => navigator.serviceWorker.ready);
    for (let i = 0; i < 3; i++) {
      await page.reload({ waitUntil: 'load' });
      await waitForState(page, 'the title after a reload', (s) => s.playState === 'title' && s.titleShownAt > 0, 30000);
      warm.push(await page.evaluate(() => window.quarrow.titleShownAt));
    }
    await page.touchscreen.tap(195, 422);
    const playing = await waitForState(page, 'play', (s) => s.playState === 'play', 30000);
    const startDepth = depthOf(playing);
    // The measured frames follow a warm-up, in which the title's background loading ends.
    const seconds = WARM_UP_SECONDS + FRAMES / 60 + 1;
    await pageTouches(page, Math.round(seconds * TOUCH_RATE), { gapMs: 1000 / TOUCH_RATE });
    const frames = await page.evaluate(() => [...window.quarrow.frameTimes]);
    const end = await page.evaluate(() => window.quarrow.state());
    return {
      titleColdMs: titles,
      titleWarmMs: warm,
      firstScreen: [...new Set(firstScreen)],
      frames: frames.slice(-FRAMES),
      dug: { from: startDepth, to: depthOf(end), dialogs: end.dialogs.length },
    };
  } finally {
    await phone.close();
  }
}

// The desktop build plays the same minute: the title, a touch, the opening, then touches at the
// same rate for the measured frames.
function measureDesktop() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quarrow-desktop-frames-'));
  const script = path.join(folder, 'play.txt');
  const times = path.join(folder, 'frames.txt');
  const seconds = WARM_UP_SECONDS + FRAMES / 60 + 1;
  fs.writeFileSync(script, `wait 2\ntap\nwait 10\ntaps ${Math.round(seconds * TOUCH_RATE)} ${TOUCH_RATE}\nstate\n`);
  try {
    execFileSync('xvfb-run', ['-a', '-s', '-screen 0 720x1280x24', sim, '--window', '--no-events', '--frame-times', times, script], {
      stdio: ['ignore', 'ignore', 'pipe'],
      maxBuffer: 64 << 20,
    });
    const all = fs.readFileSync(times, 'utf8').trim().split('\n').map(Number);
    return { frames: all.slice(-FRAMES) };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The two hosts' frames, one line each, drawn by the browser itself.
async function drawFrameTimes(web, desktop, file) {
  const phone = await launchPhone();
  try {
    const page = await phone.context.newPage();
    await page.setViewportSize({ width: 900, height: 460 });
    await page.setContent('<canvas id="c" width="900" height="460" style="display:block"></canvas>');
    await page.evaluate(
      ({ series }) => {
        const c = document.getElementById('c');
        const g = c.getContext('2d');
        const left = 60;
        const right = 880;
        const top = 40;
        const bottom = 370;
        // A single long frame would flatten everything else: taller spikes are cut at the top.
        const tallest = Math.max(...series.flatMap((s) => s.values));
        const top99 = Math.min(tallest * 1.05, Math.max(...series.map((s) => s.p99)) * 2.5);
        const clipped = tallest > top99;
        g.fillStyle = '#FFF6E0';
        g.fillRect(0, 0, c.width, c.height);
        g.strokeStyle = '#6B4226';
        g.fillStyle = '#6B4226';
        g.font = '14px sans-serif';
        g.strokeRect(left, top, right - left, bottom - top);
        for (let i = 0; i <= 5; i++) {
          const v = (top99 * i) / 5;
          const y = bottom - ((bottom - top) * i) / 5;
          g.fillText(v.toFixed(1), 10, y + 4);
          g.globalAlpha = 0.15;
          g.beginPath();
          g.moveTo(left, y);
          g.lineTo(right, y);
          g.stroke();
          g.globalAlpha = 1;
        }
        g.fillText(
          `ms of game work per frame, over 600 frames of play (touches at 5 a second)${clipped ? `; cut at ${top99.toFixed(1)} ms, tallest ${tallest.toFixed(0)} ms` : ''}`,
          left,
          24,
        );
        g.fillText('frame 1 ... 600', right - 100, bottom + 20);
        series.forEach((s, k) => {
          g.strokeStyle = s.colour;
          g.lineWidth = 1.5;
          g.beginPath();
          s.values.forEach((v, i) => {
            const x = left + ((right - left) * i) / (s.values.length - 1);
            const y = bottom - ((bottom - top) * Math.min(v, top99)) / top99;
            if (i === 0) g.moveTo(x, y);
            else g.lineTo(x, y);
          });
          g.stroke();
          g.fillStyle = s.colour;
          g.fillRect(left + 10, bottom + 40 + k * 22, 14, 14);
          g.fillStyle = '#6B4226';
          g.fillText(s.label, left + 30, bottom + 52 + k * 22);
        });
      },
      {
        series: [
          { label: `web, Chromium + SwiftShader (median ${web.median.toFixed(2)}, p99 ${web.p99.toFixed(2)})`, colour: '#FF8C42', values: web.values, p99: web.p99 },
          { label: `desktop, GL on llvmpipe (median ${desktop.median.toFixed(2)}, p99 ${desktop.p99.toFixed(2)})`, colour: '#2EC4B6', values: desktop.values, p99: desktop.p99 },
        ],
      },
    );
    await page.locator('#c').screenshot({ path: file, scale: 'css' });
  } finally {
    await phone.close();
  }
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const siteDir = path.resolve(site);
  const server = await serveSite(siteDir);
  let browser;
  try {
    browser = await measureBrowser(server.url);
  } finally {
    server.stop();
  }
  const desktop = measureDesktop();

  const files = siteFiles(siteDir);
  const sizes = Object.fromEntries(files.map((f) => [f, compressed(path.join(siteDir, f))]));
  const firstScreenFiles = browser.firstScreen.filter((f) => sizes[f]);
  const web = summary(browser.frames);
  const native = summary(desktop.frames);
  const result = {
    machine: { cpus: os.cpus().length, cpu: os.cpus()[0]?.model, chromium: execFileSync('chromium', ['--version'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim() },
    download: {
      firstScreen: { files: firstScreenFiles, ...sum(firstScreenFiles.map((f) => sizes[f])) },
      total: { files: files.length, ...sum(Object.values(sizes)) },
      byFile: sizes,
    },
    titleMs: {
      cold: browser.titleColdMs,
      coldMedian: percentile(browser.titleColdMs, 50),
      warm: browser.titleWarmMs,
      warmMedian: percentile(browser.titleWarmMs, 50),
    },
    frameMs: { web, desktop: native, ratioMedian: web.median / native.median, ratioP99: web.p99 / native.p99 },
    play: browser.dug,
  };
  fs.writeFileSync(path.join(out, 'measurements.json'), JSON.stringify(result, null, 2) + '\n');
  await drawFrameTimes({ ...web, values: browser.frames }, { ...native, values: desktop.frames }, path.join(out, 'frame-times.png'));
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  console.log(`first screen: ${mb(result.download.firstScreen.raw)} raw, ${mb(result.download.firstScreen.gzip)} gzip, ${mb(result.download.firstScreen.brotli)} brotli`);
  console.log(`total:        ${mb(result.download.total.raw)} raw, ${mb(result.download.total.gzip)} gzip, ${mb(result.download.total.brotli)} brotli`);
  console.log(`title: cold ${result.titleMs.cold.map((t) => Math.round(t)).join(', ')} ms; warm ${result.titleMs.warm.map((t) => Math.round(t)).join(', ')} ms`);
  console.log(`frame work (ms): web median ${web.median.toFixed(3)} p99 ${web.p99.toFixed(3)}; desktop median ${native.median.toFixed(3)} p99 ${native.p99.toFixed(3)}; ratio ${result.frameMs.ratioMedian.toFixed(2)} / ${result.frameMs.ratioP99.toFixed(2)}`);
  console.log(`measurements in ${path.relative(root, path.join(out, 'measurements.json'))}`);
}

main().catch((error) => {
  console.error(`measure: ${error.stack || error.message}`);
  process.exit(1);
});
