// SPDX-License-Identifier: GPL-3.0-or-later
// The page once visited works offline: its own files, kept as they last
// came, serve when the network does not. The network comes first, so that
// a newer page is taken whenever there is one.
'use strict';

const kCache = 'fractal-page';
const kFiles = ['index.html', 'page.js', 'worker.js', 'page.css', 'engine.js', 'engine.wasm',
                'pako_deflate.min.js', 'fractal.svg', 'fractal-192.png', 'fractal-512.png', 'manifest.webmanifest'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => { event.waitUntil(self.clients.claim()); });

// Served through here, the page is isolated from other origins (every file
// it uses is its own), which lets it share memory with its worker: a newer
// drawing then stops the walk before at its next check, where ending the
// worker would load the engine again.
function isolated(response) {
  if (!response || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(kCache).then((cache) => cache.put(request, copy));
    }
    return isolated(response);
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => isolated(kept) || Response.error())));
});
