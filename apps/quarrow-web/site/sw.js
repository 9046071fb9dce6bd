// Quarrow's service worker: keeps a copy of every file of the game that the page loads, so that
// after one visit the game starts and plays with no network at all.
//
// The network goes first and the copy is the fallback. A new build on the server is therefore
// picked up whole at the next start (the page, the code and the resources never come from two
// different builds while online), and the server's ETag / Last-Modified answers keep an online
// start cheap. Only this origin's plain GET requests are kept; the leaderboard, on its own
// origin, always goes to the network.

const CACHE = 'quarrow-site-v1';

// Without these the game cannot start at all: an install that could not keep them fails, and the
// browser tries the worker again on the next visit.
const ESSENTIAL = ['./', 'quarrow.js', 'quarrow.wasm'];

// Fetched at install, so that the page works offline even when its first visit was closed before
// the worker took control. Files the page loads later (any further resource pack) are kept as
// they are fetched, once the worker is in control.
const SHELL = [
  './',
  'index.html',
  'quarrow.js',
  'quarrow.wasm',
  'quarrow-resources.js',
  'quarrow-resources.data',
  'quarrow-later.js',
  'quarrow-later.data',
  'manifest.webmanifest',
  'icons/icon-192.png',
  'icons/icon-512.png',
  'icons/icon-maskable-192.png',
  'icons/icon-maskable-512.png',
  'icons/apple-touch-icon.png',
];

function keepable(request, response) {
  // 206 (a byte range) and opaque answers must not stand in for the whole file.
  return response && response.status === 200 && response.type === 'basic' && request.method === 'GET';
}

async function precache() {
  const cache = await caches.open(CACHE);
  const paths = SHELL;
  // One missing file must not cost the others their copy.
  const results = await Promise.allSettled(
    paths.map(async (path) => {
      const request = new Request(path, { cache: 'no-cache' });
      const response = await fetch(request);
      if (!keepable(request, response)) throw new Error(`${path}: HTTP ${response.status}`);
      await cache.put(path, response);
    }),
  );
  const failed = paths.filter((_, i) => results[i].status === 'rejected');
  if (failed.some((path) => ESSENTIAL.includes(path))) {
    throw new Error(`quarrow service worker: could not keep ${failed.join(', ')}`);
  }
  if (failed.length) console.warn(`quarrow service worker: not kept for offline play: ${failed.join(', ')}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil(precache().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      const names = await caches.keys();
      await Promise.all(names.filter((name) => name.startsWith('quarrow-') && name !== CACHE).map((name) => caches.delete(name)));
      // Control the page of the first visit at once, so that what it loads in the background
      // (the resource packs after the title) is kept too.
      await self.clients.claim();
    })(),
  );
});

async function fromNetworkOrCopy(event) {
  const request = event.request;
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    if (keepable(request, response)) event.waitUntil(cache.put(request, response.clone()));
    return response;
  } catch (networkError) {
    // A page opened with a query (a shared link, an installed app's start) is still the page.
    const copy =
      (await cache.match(request)) ||
      (request.mode === 'navigate' ? (await cache.match('./')) || (await cache.match('index.html')) : undefined);
    if (copy) return copy;
    throw networkError;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.headers.has('range')) return;
  event.respondWith(fromNetworkOrCopy(event));
});
