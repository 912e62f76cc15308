// Keeps the whole site in the browser's cache, so that the app starts with
// the network off once it has been opened. The build writes the cache's name
// (from the files' contents) and the list of files into the two constants.
const CACHE = 'nimbrel-@SITE_VERSION@';
const FILES = @SITE_FILES@;

self.addEventListener('install', (event) => {
  // The page has just fetched most of these: the browser asks whether they
  // changed rather than loading them again.
  const requests = FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

// A new version of the site drops the files of the old one.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('nimbrel-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The site's own files come from the cache; anything else, or a file the
// cache lacks, from the network (and is kept for the next time).
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => {
        if (hit) return hit;
        return fetch(request).then((response) => {
          if (response.ok && response.type === 'basic') cache.put(request, response.clone());
          return response;
        });
      })));
});
