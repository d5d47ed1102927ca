// The page as the program's terminal: the screen shows what the program
// writes (and, as a terminal echoes them, the lines sent to it), the input
// line sends what is typed, and the program reads it as its standard input.
"use strict";

(() => {
  const ekran = document.getElementById("ekran");
  const wiersz = document.getElementById("wiersz");
  const odpowiedz = document.getElementById("odpowiedz");
  const koniec = document.getElementById("koniec");
  const stan = document.getElementById("stan");
  const ponownie = document.getElementById("ponownie");
  const koder = new TextEncoder();
  const pusty = new Uint8Array(0);

  // One run of the program: its standard input as a queue of byte chunks,
  // what it has written, and how it ended (status stays null while it runs).
  let bieg = null;

  // Text added to the screen, which stays scrolled to its end.
  function naEkran(tekst, klasa) {
    const wezel = klasa ? document.createElement("span") : document.createTextNode(tekst);
    if (klasa) {
      wezel.className = klasa;
      wezel.textContent = tekst;
    }
    ekran.append(wezel);
    ekran.scrollTop = ekran.scrollHeight;
  }

  // Answers the program's pending read, if any, from the queue: up to the
  // bytes it asked for, nothing (the end of input) once the input has
  // ended, or else it waits until more is sent.
  function odpowiedzNaOdczyt(b) {
    if (!b.odczyt) return;
    const { ile, oddaj } = b.odczyt;
    if (b.kolejka.length > 0) {
      const kawalek = b.kolejka[0];
      if (kawalek.length <= ile) {
        b.kolejka.shift();
        oddaj(kawalek);
      } else {
        b.kolejka[0] = kawalek.subarray(ile);
        oddaj(kawalek.subarray(0, ile));
      }
    } else if (b.wejscieZamkniete) {
      oddaj(pusty);
    } else {
      ekran.setAttribute("aria-busy", "false");
      return;
    }
    b.odczyt = null;
    ekran.setAttribute("aria-busy", "true");
  }

  // Bytes for the program's standard input.
  function podaj(bajty) {
    if (!bieg || bieg.wejscieZamkniete || bajty.length === 0) return;
    bieg.kolejka.push(bajty);
    odpowiedzNaOdczyt(bieg);
  }

  // Ends the program's standard input: its next read, once the queue is
  // empty, finds the end of input.
  function zamknijWejscie() {
    if (!bieg || bieg.wejscieZamkniete) return;
    bieg.wejscieZamkniete = true;
    odpowiedz.disabled = true;
    koniec.disabled = true;
    odpowiedzNaOdczyt(bieg);
  }

  // A line typed or pasted: echoed as a terminal would, and sent as UTF-8.
  function wyslij(tekst) {
    if (!bieg || bieg.wejscieZamkniete) return;
    naEkran(tekst, "wpis");
    podaj(koder.encode(tekst));
  }

  function zakonczony(b, status) {
    if (b !== bieg || b.status !== null) return;
    b.status = status;
    b.wejscieZamkniete = true;
    odpowiedz.disabled = true;
    koniec.disabled = true;
    ekran.setAttribute("aria-busy", "false");
    stan.textContent = status === 0
      ? "Program zakończył działanie."
      : `Program zakończył działanie z kodem ${status}.`;
    ponownie.hidden = false;
    ponownie.focus();
  }

  function nieWczytany(powod) {
    ekran.setAttribute("aria-busy", "false");
    odpowiedz.disabled = true;
    koniec.disabled = true;
    stan.textContent = `Nie udało się uruchomić programu: ${powod}. ` +
      "Sprawdź, czy plik rzymskie_cyfry.js leży obok tej strony.";
    ponownie.hidden = false;
  }

  // A fresh program: a new instance with its own memory, on a clear screen.
  function uruchom() {
    ekran.textContent = "";
    stan.textContent = "";
    ponownie.hidden = true;
    odpowiedz.disabled = false;
    koniec.disabled = false;
    odpowiedz.value = "";
    const b = {
      kolejka: [], wejscieZamkniete: false, odczyt: null, status: null,
      wyjscie: [], bledy: [],
      dekodery: [null, new TextDecoder(), new TextDecoder()],
    };
    bieg = b;
    if (typeof RzymskieCyfry !== "function") {
      nieWczytany("brak pliku programu");
      return;
    }
    RzymskieCyfry({
      czytaj: (ile) => new Promise((oddaj) => {
        b.odczyt = { ile, oddaj };
        odpowiedzNaOdczyt(b);
      }),
      pisz: (fd, bajty) => {
        (fd === 2 ? b.bledy : b.wyjscie).push(bajty);
        if (b === bieg) {
          naEkran(b.dekodery[fd].decode(bajty, { stream: true }), fd === 2 ? "blad" : "");
        }
      },
      onExit: (status) => zakonczony(b, status),
      onAbort: (powod) => { if (b === bieg) nieWczytany(String(powod)); },
      print: () => {},
      printErr: () => {},
    }).then((modul) => modul.ccall("main", "number", ["number", "number"], [0, 0], { async: true }))
      .then((status) => zakonczony(b, status))
      .catch((blad) => { if (b === bieg) nieWczytany(String(blad)); });
    odpowiedz.focus();
  }

  wiersz.addEventListener("submit", (zdarzenie) => {
    zdarzenie.preventDefault();
    wyslij(`${odpowiedz.value}\n`);
    odpowiedz.value = "";
  });

  // Several lines pasted at once are all sent; a last line without its line
  // end stays in the input line, to be finished there.
  odpowiedz.addEventListener("paste", (zdarzenie) => {
    const wklejone = zdarzenie.clipboardData.getData("text").replace(/\r\n?/g, "\n");
    if (!wklejone.includes("\n")) return;
    zdarzenie.preventDefault();
    const { selectionStart: od, selectionEnd: do_ } = odpowiedz;
    const calosc = odpowiedz.value.slice(0, od) + wklejone + odpowiedz.value.slice(do_);
    const ostatni = calosc.lastIndexOf("\n") + 1;
    wyslij(calosc.slice(0, ostatni));
    odpowiedz.value = calosc.slice(ostatni);
  });

  // As Ctrl-D at a terminal: what is in the line goes without a line end,
  // and then the input ends.
  function koniecWejscia() {
    if (odpowiedz.value) wyslij(odpowiedz.value);
    odpowiedz.value = "";
    zamknijWejscie();
  }
  koniec.addEventListener("click", koniecWejscia);
  odpowiedz.addEventListener("keydown", (zdarzenie) => {
    if (zdarzenie.ctrlKey && !zdarzenie.altKey && zdarzenie.key.toLowerCase() === "d") {
      zdarzenie.preventDefault();
      koniecWejscia();
    }
  });
  ponownie.addEventListener("click", uruchom);

  // For scripts that drive the page, as the tests do: standard input as
  // bytes (a string of char codes 0 to 255), its end, and what the run has
  // written and how it ended, in the same form.
  const bajtyZ = (tekst) => Uint8Array.from(tekst, (znak) => znak.charCodeAt(0));
  const tekstZ = (kawalki) => {
    const czesci = [];
    for (const k of kawalki) {
      for (let i = 0; i < k.length; i += 8192) {
        czesci.push(String.fromCharCode(...k.subarray(i, i + 8192)));
      }
    }
    return czesci.join("");
  };
  window.rzymskieCyfry = {
    podaj: (tekst) => podaj(bajtyZ(tekst)),
    zamknijWejscie,
    stan: () => ({
      wyjscie: tekstZ(bieg.wyjscie),
      bledy: tekstZ(bieg.bledy),
      status: bieg.status,
      czeka: bieg.odczyt !== null && bieg.kolejka.length === 0 && !bieg.wejscieZamkniete,
    }),
  };

  uruchom();
})();
