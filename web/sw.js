// Keeps the build for offline play. The staging tool fills in `build`: every file of the site,
// with its content-hashed name where it has one. Hashed files never change under their name,
// so they are answered from the cache; the page, the manifest and the icons keep their names
// across builds, so the network answers them first and the cache only when it cannot.
'use strict';

const build = {/*build*/};
const cacheName = `orvane-runner-${build.hash}`;
const hashedUrls = new Set();
const pageUrls = new Set();
for (const [name, file] of Object.entries(build.files)) {
  (file.url === name ? pageUrls : hashedUrls).add(new URL(file.url, self.registration.scope).href);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll([...hashedUrls, ...pageUrls]))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('orvane-runner-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function cacheFirst(request) {
  const cached = await caches.match(request, { cacheName });
  return cached ?? fetch(request);
}

// The page is asked for with the game's arguments in its query; the cached copy has none.
async function networkFirst(request, url) {
  const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : url;
  try {
    const response = await fetch(request);
    if (response.ok) {
      const cache = await caches.open(cacheName);
      await cache.put(key, response.clone());
    }
    return response;
  } catch (error) {
    const cached = await caches.match(key, { cacheName });
    if (cached) return cached;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  // Uploads and other origins (the game-services server) go to the network untouched.
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const bare = url.origin + url.pathname;
  if (hashedUrls.has(bare)) {
    event.respondWith(cacheFirst(request));
  } else if (request.mode === 'navigate' || pageUrls.has(bare)) {
    event.respondWith(networkFirst(request, bare));
  }
});
