// The page's service worker, from a web host: it keeps the page's own
// files, so that the page opens again offline and can be installed. A new
// version's worker keeps its files anew and drops the old ones.
"use strict";

const kPamiec = "rzymskie_cyfry @RZYMSKIE_CYFRY_VERSION@";
const kPliki = ["./", "index.html", "strona.css", "strona.js", "rzymskie_cyfry.js", "ikona.svg",
  "manifest.webmanifest"];

self.addEventListener("install", (zdarzenie) => {
  zdarzenie.waitUntil(caches.open(kPamiec).then((pamiec) => pamiec.addAll(kPliki))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (zdarzenie) => {
  zdarzenie.waitUntil(caches.keys()
    .then((nazwy) => Promise.all(nazwy.filter((n) => n !== kPamiec).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's files from what is kept, whatever query a new try of the
// program's file adds; anything else from the network.
self.addEventListener("fetch", (zdarzenie) => {
  if (zdarzenie.request.method !== "GET") return;
  zdarzenie.respondWith(caches.match(zdarzenie.request, { ignoreSearch: true })
    .then((kept) => kept ?? fetch(zdarzenie.request)));
});
