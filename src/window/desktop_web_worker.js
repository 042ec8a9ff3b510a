// site/'s service worker: it keeps the files of one version of the page in a cache of that
// version's name and serves them from there, so that after one visit the page works with no
// network. cmake/site_app.js writes it into site/ after a first line that sets `site`: the
// version and the files. The browser fetches this script again at each visit; a new version
// is a new script.
'use strict';
// Caches are the origin's: another copy of the page elsewhere on the same host has its own.
const prefix = 'torvane ' + self.registration.scope + ' ';
const cacheName = prefix + site.version;
const own = new Set(site.files.map(file => new URL(file, self.location).href));

// A version is taken as a whole, past any HTTP cache, or not at all: a failed download leaves
// no cache of its name, and the version in use stays.
self.addEventListener('install', event => {
    event.waitUntil(caches.open(cacheName)
                        .then(cache => cache.addAll(site.files.map(file => new Request(file, {cache: 'reload'}))))
                        .catch(e => caches.delete(cacheName).then(() => { throw e; })));
});

// A new version waits until the page that runs the old one has all of its own files (see
// desktop_web.html), so that no page ever has the script of one version and the WebAssembly of
// another; the page's next load is then all the new version's.
self.addEventListener('message', event => {
    if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', event => {
    event.waitUntil(caches.keys().then(
        names => Promise.all(names.filter(n => n.startsWith(prefix) && n !== cacheName).map(n => caches.delete(n)))));
});

self.addEventListener('fetch', event => {
    const url = new URL(event.request.url);
    url.search = '';
    if (event.request.method !== 'GET' || !own.has(url.href)) return;
    event.respondWith(caches.open(cacheName)
                          .then(cache => cache.match(url.href))
                          .then(kept => kept || fetch(event.request)));
});
