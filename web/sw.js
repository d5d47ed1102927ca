// The page's service worker, from a web host: it keeps the page's own
// files, so that the page opens again offline and can be installed. The
// build writes here the SHA-256 of each file, so that a change of any file
// makes a new worker, whose cache its hashes name. A file is kept only when
// all of it arrived; a new version's worker keeps its files anew and waits
// until the page, at its user's word, lets it take over, dropping the old.
"use strict";

const kPamiec = "rzymskie_cyfry @RZYMSKIE_CYFRY_VERSION@ @RZYMSKIE_CYFRY_SKROT@";
// Each file, and the hash its bytes must have (none for the page itself,
// which a host may serve with additions of its own).
const kSkroty = { "./": "", "index.html": "", @RZYMSKIE_CYFRY_SKROTY@ };
const kPliki = Object.keys(kSkroty);
// The program: from the network first, so that a repaired host heals a
// page at once; the kept copy serves offline, or when what came is broken.
const kProgram = "rzymskie_cyfry.js";

// True when a response holds the whole file: ok, as long as it says (unless
// it came compressed), and the bytes whose hash the build recorded.
async function caly(odpowiedz, plik) {
  if (!odpowiedz.ok) return false;
  const bajty = await odpowiedz.arrayBuffer();
  const dlugosc = odpowiedz.headers.get("Content-Length");
  if (dlugosc !== null && !odpowiedz.headers.has("Content-Encoding") &&
      Number(dlugosc) !== bajty.byteLength) return false;
  if (!kSkroty[plik]) return true;
  const skrot = new Uint8Array(await crypto.subtle.digest("SHA-256", bajty));
  return Array.from(skrot, (b) => b.toString(16).padStart(2, "0")).join("") === kSkroty[plik];
}

// A file from the host, past the HTTP cache (which may hold an older copy
// than the host's), if it arrives whole.
async function pobierz(plik) {
  const odpowiedz = await fetch(plik, { cache: "reload" });
  if (!(await caly(odpowiedz.clone(), plik))) throw new Error(`${plik} did not arrive whole`);
  return odpowiedz;
}

self.addEventListener("install", (zdarzenie) => {
  zdarzenie.waitUntil((async () => {
    const odpowiedzi = await Promise.all(kPliki.map(pobierz));
    const pamiec = await caches.open(kPamiec);
    await Promise.all(kPliki.map((plik, i) => pamiec.put(plik, odpowiedzi[i])));
    // The first worker takes the page at once; a new version waits.
    if (!self.registration.active) await self.skipWaiting();
  })().catch(async (blad) => {
    await caches.delete(kPamiec);
    throw blad;
  }));
});

// The page's word that its user takes the new version.
self.addEventListener("message", (zdarzenie) => {
  if (zdarzenie.data === "aktywuj") self.skipWaiting();
});

self.addEventListener("activate", (zdarzenie) => {
  zdarzenie.waitUntil(caches.keys()
    .then((nazwy) => Promise.all(nazwy.filter((n) => n !== kPamiec).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The program from the network whole, else the kept copy, else what came.
async function program(zadanie) {
  let zSieci = null;
  try {
    zSieci = await fetch(zadanie, { cache: "no-cache" });
  } catch {
    // Offline: the kept copy.
  }
  if (zSieci && (await caly(zSieci.clone(), kProgram))) return zSieci;
  return (await caches.match(kProgram, { cacheName: kPamiec })) ?? zSieci ?? Response.error();
}

// The page's files from what is kept, whatever query a new try of the
// program's file adds; anything else from the network.
self.addEventListener("fetch", (zdarzenie) => {
  const zadanie = zdarzenie.request;
  if (zadanie.method !== "GET") return;
  const adres = new URL(zadanie.url);
  if (adres.origin === location.origin &&
      adres.pathname === new URL(kProgram, self.registration.scope).pathname) {
    zdarzenie.respondWith(program(zadanie));
    return;
  }
  zdarzenie.respondWith(caches.match(zadanie, { ignoreSearch: true, cacheName: kPamiec })
    .then((kept) => kept ?? fetch(zadanie)));
});
