// The page as the program's terminal: the screen shows what the program
// writes (and, as a terminal echoes them, the lines sent to it), the input
// line sends what is typed, and the program reads it as its standard input.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const ekran = $("ekran");
  const wiersz = $("wiersz");
  const odpowiedz = $("odpowiedz");
  const koniec = $("koniec");
  const stan = $("stan");
  const pytanie = $("pytanie");
  const ogloszenie = $("ogloszenie");
  const kopiuj = $("kopiuj");
  const ponownie = $("ponownie");
  const koder = new TextEncoder();
  const pusty = new Uint8Array(0);

  // The screen keeps the last kPrzewijanie characters, as a terminal keeps a
  // scrollback. It is a column of blocks of whole lines, of about kBlok
  // characters each: new text joins the last block, so that a frame lays out
  // that block alone (the others keep their layout), and the oldest whole
  // blocks are dropped.
  const kPrzewijanie = 200000;
  const kBlok = 16384;
  const kHistoria = 500;

  // One run of the program: its standard input as a queue of byte chunks,
  // what it has written, and how it ended (status stays null while it runs).
  let bieg = null;

  // ---- The screen: text goes to the screen once a frame -------------------

  let zalegle = []; // [text, class] pieces not yet on the screen
  let zalegleDlugosc = 0;
  let naEkranie = 0; // characters in the screen's blocks, the note aside
  let otwarty = null; // the last block, which new text joins
  let notka = null; // the note that earlier lines were dropped, once shown
  let naKoncu = true; // the user has not scrolled up to read
  let ustawione = -1; // the scrollTop the page set itself last
  let ramkaPlanowana = false;

  function naEkran(tekst, klasa = "") {
    if (!tekst) return;
    zalegle.push([tekst, klasa]);
    zalegleDlugosc += tekst.length;
    planujRamke();
  }

  // Pieces of at most about kBlok characters, cut after a line end where
  // there is one.
  function* kawalkiTekstu(tekst) {
    for (let od = 0; od < tekst.length;) {
      let do_ = Math.min(od + kBlok, tekst.length);
      if (do_ < tekst.length) {
        const linia = tekst.lastIndexOf("\n", do_ - 1);
        if (linia >= od) do_ = linia + 1;
      }
      yield tekst.slice(od, do_);
      od = do_;
    }
  }

  // Appends a piece to the last block, or to a new one once the last is
  // full and ends a line.
  function doBloku(kawalek, klasa) {
    if (!otwarty || (otwarty.dlugosc >= kBlok && otwarty.konczyWiersz)) {
      otwarty = document.createElement("div");
      otwarty.dlugosc = 0;
      ekran.append(otwarty);
    }
    if (klasa) {
      const wezel = document.createElement("span");
      wezel.className = klasa;
      wezel.textContent = kawalek;
      otwarty.append(wezel);
    } else {
      otwarty.append(kawalek);
    }
    otwarty.dlugosc += kawalek.length;
    otwarty.konczyWiersz = kawalek.endsWith("\n");
  }

  // Moves what is pending onto the screen, within the scrollback; what
  // would be dropped at once is never drawn.
  function wypiszZalegle() {
    if (zalegle.length === 0) return;
    let kawalki = zalegle;
    let dlugosc = zalegleDlugosc;
    zalegle = [];
    zalegleDlugosc = 0;
    let ucieto = false;
    while (dlugosc - kawalki[0][0].length >= kPrzewijanie) {
      dlugosc -= kawalki.shift()[0].length;
      ucieto = true;
    }
    if (dlugosc > kPrzewijanie) {
      const [tekst, klasa] = kawalki[0];
      const linia = tekst.indexOf("\n", dlugosc - kPrzewijanie);
      const od = linia < 0 ? tekst.length : linia + 1;
      kawalki = [[tekst.slice(od), klasa], ...kawalki.slice(1)];
      dlugosc -= od;
      ucieto = true;
    }
    if (ucieto) {
      while (ekran.lastChild && ekran.lastChild !== notka) ekran.lastChild.remove();
      otwarty = null;
      naEkranie = 0;
    }
    for (const [tekst, klasa] of kawalki) {
      for (const kawalek of kawalkiTekstu(tekst)) doBloku(kawalek, klasa);
    }
    naEkranie += dlugosc;
    const najstarszy = () => (notka ? notka.nextSibling : ekran.firstChild);
    while (naEkranie > kPrzewijanie && najstarszy() !== otwarty) {
      naEkranie -= najstarszy().dlugosc;
      najstarszy().remove();
      ucieto = true;
    }
    if (ucieto && !notka) {
      notka = document.createElement("div");
      notka.className = "pominiete";
      notka.textContent = "[Starsze wiersze usunięto z ekranu; program dostał i zapisał wszystkie.]\n";
      ekran.prepend(notka);
    }
  }

  function przewinNaKoniec() {
    if (!naKoncu) return;
    ekran.scrollTop = ekran.scrollHeight;
    ustawione = ekran.scrollTop;
  }

  // The screen is laid out and scrolled at most once a frame; a timer
  // carries a batch on where a hidden tab runs no frames.
  function planujRamke() {
    if (ramkaPlanowana) return;
    ramkaPlanowana = true;
    const zegar = setTimeout(ramka, 100);
    requestAnimationFrame(() => {
      clearTimeout(zegar);
      ramka();
    });
  }

  function ramka() {
    if (!ramkaPlanowana) return;
    ramkaPlanowana = false;
    wypiszZalegle();
    przewinNaKoniec();
    if (bieg) {
      bieg.czytalWRamce = false;
      odpowiedzNaOdczyt(bieg);
    }
  }

  // A scroll of the user's own: away from the end it stops new output from
  // pulling the screen down, back at the end it lets it again.
  ekran.addEventListener("scroll", () => {
    if (ekran.scrollTop === ustawione) return;
    naKoncu = ekran.scrollTop + ekran.clientHeight >= ekran.scrollHeight - 4;
  });
  // A window that shrinks (a phone's keyboard, a rotation) or the controls
  // that appear at the end keep the end of the screen in view.
  new ResizeObserver(przewinNaKoniec).observe(ekran);

  // ---- The program's standard input -------------------------------------

  // Answers the program's pending read, if any, from the queue: up to the
  // bytes it asked for, one read a frame, so that the page draws and its
  // buttons answer during a batch; nothing (the end of input) once the
  // input has ended; or else it waits until more is sent.
  function odpowiedzNaOdczyt(b) {
    if (!b.odczyt) return;
    const { ile, oddaj } = b.odczyt;
    if (b.kolejka.length > 0) {
      if (b.czytalWRamce) {
        planujRamke();
        return;
      }
      b.czytalWRamce = true;
      planujRamke();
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
      // The program waits for the user, with all it wrote on the screen.
      wypiszZalegle();
      opiszPytanie(b);
      return;
    }
    b.odczyt = null;
  }

  // The input line's description: the last line of the program's that asks
  // something (ends with a colon), else its last line.
  function opiszPytanie(b) {
    const linie = b.ogon.split("\n").filter((l) => l.trim());
    const pyta = linie.filter((l) => l.trimEnd().endsWith(":"));
    const ostatnie = pyta.length ? pyta[pyta.length - 1] : linie[linie.length - 1];
    pytanie.textContent = ostatnie ? `Program pyta: ${ostatnie.trim()}` : "";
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

  const wierszy = (n) => {
    const jednosci = n % 10;
    const nastki = n % 100 >= 12 && n % 100 <= 14;
    if (n === 1) return "wiersz";
    return jednosci >= 2 && jednosci <= 4 && !nastki ? "wiersze" : "wierszy";
  };

  // Text typed or pasted: echoed as a terminal would (echo, if given, is
  // what the screen shows instead), kept in the history line by line, and
  // sent as UTF-8. A paste of many lines is announced once, not line by
  // line in the screen's live region.
  function wyslij(tekst, echo = tekst) {
    if (!bieg || bieg.wejscieZamkniete) return;
    const linie = tekst.split("\n");
    if (linie.length > 2) {
      ekran.setAttribute("aria-live", "off");
      const n = linie.length - 1;
      ogloszenie.textContent = `Wysłano ${n} ${wierszy(n)}; odpowiedzi są na ekranie.`;
    } else {
      ekran.setAttribute("aria-live", "polite");
    }
    for (const linia of linie.slice(-kHistoria)) {
      if (linia) historia.push(linia);
    }
    historia.splice(0, historia.length - kHistoria);
    wHistorii = historia.length;
    naEkran(echo, "wpis");
    podaj(koder.encode(tekst));
  }

  // ---- The history of lines sent, as a shell keeps it --------------------

  let historia = [];
  let wHistorii = 0; // historia.length while the line holds a new draft
  let szkic = "";

  function zHistorii(krok) {
    const gdzie = wHistorii + krok;
    if (gdzie < 0 || gdzie > historia.length) return;
    if (wHistorii === historia.length) szkic = odpowiedz.value;
    wHistorii = gdzie;
    odpowiedz.value = gdzie === historia.length ? szkic : historia[gdzie];
    odpowiedz.setSelectionRange(odpowiedz.value.length, odpowiedz.value.length);
  }

  // ---- Start and end -----------------------------------------------------

  function zakonczony(b, status) {
    if (b !== bieg || b.status !== null) return;
    b.status = status;
    b.wejscieZamkniete = true;
    odpowiedz.disabled = true;
    koniec.disabled = true;
    wypiszZalegle();
    stan.textContent = status === 0
      ? "Program zakończył działanie."
      : `Program zakończył działanie z kodem ${status}.`;
    ponownie.hidden = false;
    ponownie.focus();
    planujRamke();
  }

  function nieWczytany(powod) {
    odpowiedz.disabled = true;
    koniec.disabled = true;
    stan.textContent = `Nie udało się uruchomić programu: ${powod}. ` +
      "Sprawdź, czy plik rzymskie_cyfry.js leży obok tej strony.";
    ponownie.hidden = false;
  }

  // A fresh program: a new instance with its own memory, on a clear screen.
  function uruchom() {
    ekran.textContent = "";
    otwarty = null;
    zalegle = [];
    zalegleDlugosc = 0;
    naEkranie = 0;
    notka = null;
    naKoncu = true;
    historia = [];
    wHistorii = 0;
    szkic = "";
    stan.textContent = "Wczytywanie programu…";
    pytanie.textContent = "";
    ogloszenie.textContent = "";
    ekran.setAttribute("aria-live", "polite");
    ponownie.hidden = true;
    odpowiedz.disabled = false;
    koniec.disabled = false;
    odpowiedz.value = "";
    const b = {
      kolejka: [], wejscieZamkniete: false, odczyt: null, status: null, czytalWRamce: false,
      wyjscie: [], bledy: [], ogon: "",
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
        if (b !== bieg) return;
        const tekst = b.dekodery[fd].decode(bajty, { stream: true });
        b.ogon = (tekst.length >= 512 ? tekst : b.ogon + tekst).slice(-512);
        naEkran(tekst, fd === 2 ? "blad" : "");
      },
      onExit: (status) => zakonczony(b, status),
      onAbort: (powod) => { if (b === bieg) nieWczytany(String(powod)); },
      print: () => {},
      printErr: () => {},
    }).then((modul) => {
      if (b === bieg) stan.textContent = "";
      return modul.ccall("main", "number", ["number", "number"], [0, 0], { async: true });
    })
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

  // As Ctrl-D at a terminal: what is in the line goes without a line end
  // (the screen still ends the line, as a terminal's next output would
  // start on a line of its own), and then the input ends.
  function koniecWejscia() {
    if (odpowiedz.value) wyslij(odpowiedz.value, `${odpowiedz.value}\n`);
    odpowiedz.value = "";
    zamknijWejscie();
  }
  koniec.addEventListener("click", koniecWejscia);
  odpowiedz.addEventListener("keydown", (zdarzenie) => {
    if (zdarzenie.ctrlKey && !zdarzenie.altKey && zdarzenie.key.toLowerCase() === "d") {
      zdarzenie.preventDefault();
      koniecWejscia();
    } else if ((zdarzenie.key === "ArrowUp" || zdarzenie.key === "ArrowDown") &&
               !zdarzenie.altKey && !zdarzenie.ctrlKey && !zdarzenie.shiftKey) {
      zdarzenie.preventDefault();
      zHistorii(zdarzenie.key === "ArrowUp" ? -1 : 1);
    }
  });
  ponownie.addEventListener("click", uruchom);

  // The whole transcript the screen keeps, to the clipboard; where the
  // browser refuses, it is selected, for Ctrl+C.
  kopiuj.addEventListener("click", async () => {
    wypiszZalegle();
    try {
      await navigator.clipboard.writeText(ekran.textContent);
      ogloszenie.textContent = "Skopiowano zapis rozmowy.";
    } catch {
      const zakres = document.createRange();
      zakres.selectNodeContents(ekran);
      getSelection().removeAllRanges();
      getSelection().addRange(zakres);
      ogloszenie.textContent = "Zapis rozmowy jest zaznaczony: skopiuj go klawiszami Ctrl+C.";
    }
  });

  // For scripts that drive the page, as the tests do: standard input as
  // bytes (a string of char codes 0 to 255), its end, and what the run has
  // written and how it ended, in the same form; czeka alone is cheap.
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
  const czeka = () =>
    bieg.odczyt !== null && bieg.kolejka.length === 0 && !bieg.wejscieZamkniete;
  window.rzymskieCyfry = {
    podaj: (tekst) => podaj(bajtyZ(tekst)),
    zamknijWejscie,
    czeka,
    stan: () => ({
      wyjscie: tekstZ(bieg.wyjscie),
      bledy: tekstZ(bieg.bledy),
      status: bieg.status,
      czeka: czeka(),
    }),
  };

  $("terminal").hidden = false;
  uruchom();
})();
