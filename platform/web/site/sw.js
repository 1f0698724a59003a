// The offline copy: every file of this version is cached when the worker installs, and served
// from there first. A new version installs beside it on the next visit and then drops the old
// cache; the game's settings live in localStorage, which no cache step touches.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'kvelmo-' + VERSION;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) {
    // Revalidated, so an old copy in the browser's HTTP cache does not pass for this version.
    return c.addAll(FILES.map(function (f) { return new Request(f, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('kvelmo-') === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(req, { ignoreSearch: true }).then(function (hit) {
      if (hit) return hit;
      // A page of the site that is not the game (the privacy page) comes from the network;
      // offline, any page of the site opens the game.
      if (req.mode === 'navigate') {
        return fetch(req).catch(function (e) {
          return c.match('./').then(function (page) { return page || Promise.reject(e); });
        });
      }
      return fetch(req);
    });
  }));
});
