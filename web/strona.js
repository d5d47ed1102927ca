// The page as the program's terminal: the screen shows what the program
// writes and, as a terminal echoes them, the lines it reads; the input line
// sends what is typed or pasted, which the program reads as its standard
// input, a line a read, so that a pasted batch reads as a typed session.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const wiersz = $("wiersz");
  const odpowiedz = $("odpowiedz");
  const przerwijPrzycisk = $("przerwij");
  const koniec = $("koniec");
  const kopiuj = $("kopiuj");
  const skopiowano = $("skopiowano");
  const stan = $("stan");
  const pytanie = $("pytanie");
  const ogloszenie = $("ogloszenie");
  const ponownie = $("ponownie");
  const nowaWersja = $("nowa-wersja");
  const wczytajNowa = $("wczytaj-nowa");
  const koder = new TextEncoder();
  const dekoder = new TextDecoder();

  // The screen keeps the last kPrzewijanie characters, as a terminal keeps a
  // scrollback, in blocks of whole lines of about kBlok characters: new text
  // joins the last block, so that a frame lays out that block alone.
  const kPrzewijanie = 200000;
  const kBlok = 16384;
  const kNotka = "[Starsze wiersze usunięto z ekranu.]\n";
  // The screen drops a line cut by its start whole where this much of it
  // is left, and shows a longer one from a mark.
  const kResztaLinii = 256;
  const kUciete = "…";
  const kHistoria = 500;
  // How long the program may read queued lines in a frame, and how often
  // the screen is drawn while it does (a batch's output replaces it whole,
  // which takes longer to lay out than a frame lasts).
  const kCzasRamki = 14;
  const kOdstepRysowania = 500;
  const kPlikProgramu = "rzymskie_cyfry.js";
  // The program's run (nowyBieg, below), from the first start on.
  let bieg = null;

  // ---- The screen -------------------------------------------------------

  // One for the page, across the program's runs.
  function nowyEkran(wezel) {
    return {
      wezel, // the <pre> that holds the blocks
      bloki: [], // {wezel, czesci: [[text, class]...], dlugosc, konczyWiersz}, oldest first
      dlugosc: 0, // characters in the blocks, at most kPrzewijanie
      zalegle: [], // [text, class] pieces written since the last frame
      zalegleDlugosc: 0, // their characters
      konczyWiersz: true, // the newest text ends a line
      notka: null, // the note that older lines were removed, once they were
      zastap: false, // the pending text replaces the blocks whole
      narysowane: 0, // when (performance.now) the pending text was last drawn
      naKoncu: true, // the end is in view, unless the user scrolled up to read
      trzyma: false, // the user holds the screen (a scrollbar dragged, a touch)
      wDol: false, // the user has moved the screen down, towards its end
      ramka: false, // a frame is asked for
    };
  }
  const ekran = nowyEkran($("ekran"));

  // Text for the screen, drawn at the next frame; of more than two screens'
  // worth only the last is kept, which replaces the blocks whole.
  function naEkran(tekst, klasa = "") {
    if (!tekst) return;
    ekran.zalegle.push([tekst, klasa]);
    ekran.zalegleDlugosc += tekst.length;
    ekran.konczyWiersz = tekst.endsWith("\n");
    if (ekran.zalegleDlugosc > 2 * kPrzewijanie) {
      const przyciete = przytnij(ekran.zalegle, ekran.zalegleDlugosc - kPrzewijanie, false);
      ekran.zalegle = przyciete.czesci;
      ekran.zalegleDlugosc -= przyciete.mniej;
      ekran.zastap = true;
    }
    planujRamke();
  }

  // The pieces less their first `ile` characters and the rest of the line
  // those end in, where that rest is short (kResztaLinii) and a line starts
  // after it (or, with dalej, the pieces end there); else less one
  // character more, after the mark of a cut line, so that a long line
  // shows its end. Also how many characters fewer they hold.
  function przytnij(czesci, ile, dalej) {
    const razem = czesci.reduce((suma, [tekst]) => suma + tekst.length, 0);
    let ciecie = -1;
    for (let i = 0, od = 0; i < czesci.length && ciecie < 0; od += czesci[i++][0].length) {
      const tekst = czesci[i][0];
      if (od + tekst.length < ile) continue;
      const linia = tekst.indexOf("\n", Math.max(0, ile - 1 - od));
      if (linia >= 0) ciecie = od + linia + 1;
    }
    const wiersz_ = ciecie >= 0 && ciecie - ile <= kResztaLinii && (ciecie < razem || dalej);
    const do_ = wiersz_ ? ciecie : Math.min(ile + 1, razem);
    const zostaja = wiersz_ ? [] : [[kUciete, "pominiete"]];
    for (let i = 0, od = 0; i < czesci.length; od += czesci[i++][0].length) {
      const [tekst, klasa] = czesci[i];
      if (od + tekst.length <= do_) continue;
      zostaja.push([od >= do_ ? tekst : tekst.slice(do_ - od), klasa]);
    }
    return { czesci: zostaja, mniej: do_ - (wiersz_ ? 0 : kUciete.length) };
  }

  function nowyBlok() {
    const blok = { wezel: document.createElement("span"), czesci: [], dlugosc: 0, konczyWiersz: true };
    ekran.bloki.push(blok);
    ekran.wezel.append(blok.wezel);
    return blok;
  }

  function wezelCzesci(tekst, klasa) {
    if (!klasa) return document.createTextNode(tekst);
    const wezel = document.createElement("span");
    wezel.className = klasa;
    wezel.textContent = tekst;
    return wezel;
  }

  // Appends text to the blocks, in pieces of about kBlok characters cut
  // after a line end where there is one; a full block that ends a line
  // takes no more.
  function doBlokow(tekst, klasa) {
    for (let od = 0; od < tekst.length;) {
      let do_ = Math.min(od + kBlok, tekst.length);
      if (do_ < tekst.length) {
        const linia = tekst.lastIndexOf("\n", do_ - 1);
        if (linia >= od) do_ = linia + 1;
      }
      const kawalek = tekst.slice(od, do_);
      let blok = ekran.bloki[ekran.bloki.length - 1];
      if (!blok || (blok.dlugosc >= kBlok && blok.konczyWiersz)) blok = nowyBlok();
      blok.czesci.push([kawalek, klasa]);
      blok.wezel.append(wezelCzesci(kawalek, klasa));
      blok.dlugosc += kawalek.length;
      blok.konczyWiersz = kawalek.endsWith("\n");
      od = do_;
    }
  }

  // Moves what is pending onto the screen, which then holds the last
  // kPrzewijanie characters to within a short line; what would go at once
  // is never drawn.
  function wypiszZalegle() {
    ekran.narysowane = performance.now();
    if (ekran.zalegle.length === 0) return;
    let czesci = ekran.zalegle;
    let dlugosc = ekran.zalegleDlugosc;
    let ucieto = ekran.zastap;
    ekran.zalegle = [];
    ekran.zalegleDlugosc = 0;
    ekran.zastap = false;
    if (ucieto || dlugosc > kPrzewijanie) {
      for (const blok of ekran.bloki) blok.wezel.remove();
      ekran.bloki = [];
      ekran.dlugosc = 0;
      if (dlugosc > kPrzewijanie) {
        const przyciete = przytnij(czesci, dlugosc - kPrzewijanie, false);
        czesci = przyciete.czesci;
        dlugosc -= przyciete.mniej;
      }
      ucieto = true;
    }
    for (const [tekst, klasa] of czesci) doBlokow(tekst, klasa);
    ekran.dlugosc += dlugosc;
    while (ekran.dlugosc - ekran.bloki[0].dlugosc >= kPrzewijanie) {
      const najstarszy = ekran.bloki.shift();
      ekran.dlugosc -= najstarszy.dlugosc;
      najstarszy.wezel.remove();
      ucieto = true;
    }
    if (ekran.dlugosc > kPrzewijanie) {
      const blok = ekran.bloki[0];
      const przyciete = przytnij(blok.czesci, ekran.dlugosc - kPrzewijanie, ekran.bloki.length > 1);
      blok.czesci = przyciete.czesci;
      blok.dlugosc -= przyciete.mniej;
      ekran.dlugosc -= przyciete.mniej;
      blok.wezel.replaceChildren(...blok.czesci.map(([tekst, klasa]) => wezelCzesci(tekst, klasa)));
      ucieto = true;
    }
    if (ucieto && !ekran.notka) {
      ekran.notka = wezelCzesci(kNotka, "pominiete");
      ekran.wezel.prepend(ekran.notka);
    }
  }

  function przewinNaKoniec() {
    if (!ekran.naKoncu) return;
    ekran.wezel.scrollTop = ekran.wezel.scrollHeight;
  }

  // Output reaches the screen at a frame (or at once where all of it must
  // be there: when the program waits for the user, at the end of a run,
  // for a copy), and the program, if it waits for the frame, reads on after
  // it; a timer carries a batch on where a hidden tab runs no frames.
  function planujRamke() {
    if (ekran.ramka) return;
    ekran.ramka = true;
    const zegar = setTimeout(ramka, 100);
    requestAnimationFrame(() => {
      clearTimeout(zegar);
      ramka();
    });
  }

  function ramka() {
    if (!ekran.ramka) return;
    ekran.ramka = false;
    const wsadowo = bieg !== null && bieg.kolejka.length > 0;
    if (!wsadowo || performance.now() - ekran.narysowane >= kOdstepRysowania) {
      wypiszZalegle();
      przewinNaKoniec();
    } else {
      planujRamke();
    }
    pokazPrzerwij();
    if (bieg) wznow(bieg);
  }

  // The user's hand moves the screen away from its end (a wheel or a key
  // upwards, a drag or a touch that leaves it there): then new output no
  // longer pulls it down, until the user's hand brings it back to the end.
  // A scroll alone does neither, since one that the page causes, by
  // drawing or by a change of the screen's size, arrives when it will, and
  // says nothing of where the user reads.
  const naKoncuEkranu = () => {
    const w = ekran.wezel;
    return w.scrollTop + w.clientHeight >= w.scrollHeight - 4;
  };
  function wGore() {
    ekran.wDol = false;
    const w = ekran.wezel;
    if (w.scrollHeight > w.clientHeight) ekran.naKoncu = false;
  }
  function wDol() {
    ekran.wDol = true;
  }
  ekran.wezel.addEventListener("wheel", (zdarzenie) => {
    if (zdarzenie.deltaY < 0) wGore();
    else if (zdarzenie.deltaY > 0) wDol();
  }, { passive: true });
  ekran.wezel.addEventListener("keydown", (zdarzenie) => {
    if (["PageUp", "ArrowUp", "Home"].includes(zdarzenie.key)) wGore();
    else if (["PageDown", "ArrowDown", "End", " "].includes(zdarzenie.key)) wDol();
  });
  ekran.wezel.addEventListener("pointerdown", () => { ekran.trzyma = true; });
  ekran.wezel.addEventListener("touchstart", () => { ekran.trzyma = true; }, { passive: true });
  for (const rodzaj of ["pointerup", "pointercancel", "touchend", "touchcancel"]) {
    addEventListener(rodzaj, () => { ekran.trzyma = false; });
  }
  ekran.wezel.addEventListener("scroll", () => {
    if (!ekran.trzyma && !ekran.wDol) return;
    ekran.naKoncu = naKoncuEkranu();
    if (ekran.naKoncu) ekran.wDol = false;
  });
  // A window that shrinks (a phone's keyboard, a rotation) or the controls
  // that appear at the end keep the end of the screen in view.
  new ResizeObserver(przewinNaKoniec).observe(ekran.wezel);
  // A click that selects nothing goes on to the input line, as at a
  // terminal, where the keys typed next belong.
  ekran.wezel.addEventListener("click", () => {
    if (getSelection().isCollapsed && !odpowiedz.disabled) odpowiedz.focus({ preventScroll: true });
  });

  // ---- The history of lines sent, as a shell keeps it -------------------

  // One for the page, across the program's runs.
  function nowaHistoria() {
    return {
      linie: [], // the last kHistoria lines sent, oldest first
      gdzie: 0, // the line the input line shows; linie.length for the draft
      szkic: "", // the line being written, kept while Up and Down walk
    };
  }
  const historia = nowaHistoria();

  // Keeps the non-empty lines of a text sent, the last kHistoria of them.
  function doHistorii(tekst) {
    const nowe = [];
    for (let do_ = tekst.endsWith("\n") ? tekst.length - 1 : tekst.length;
      do_ >= 0 && nowe.length < kHistoria;) {
      const od = do_ === 0 ? 0 : tekst.lastIndexOf("\n", do_ - 1) + 1;
      if (od < do_) nowe.push(tekst.slice(od, do_));
      do_ = od - 1;
    }
    historia.linie.push(...nowe.reverse());
    historia.linie.splice(0, historia.linie.length - kHistoria);
    historia.gdzie = historia.linie.length;
  }

  function zHistorii(krok) {
    const gdzie = historia.gdzie + krok;
    if (gdzie < 0 || gdzie > historia.linie.length) return;
    if (historia.gdzie === historia.linie.length) historia.szkic = odpowiedz.value;
    historia.gdzie = gdzie;
    odpowiedz.value = gdzie === historia.linie.length ? historia.szkic : historia.linie[gdzie];
    odpowiedz.setSelectionRange(odpowiedz.value.length, odpowiedz.value.length);
  }

  // ---- A run of the program and its standard input ----------------------

  // Listeners that a driving script gave (window.rzymskieCyfry.sluchacze,
  // set before this script runs, or sluchaj() below): each gets every
  // run's start, writes, reads and end.
  const sluchacze = window.rzymskieCyfry?.sluchacze ?? [];
  function powiadom(zdarzenie) {
    for (const sluchacz of sluchacze) sluchacz(zdarzenie);
  }

  // One run of the program: its standard input and how it ended. A fresh
  // start makes a new one.
  function nowyBieg() {
    return {
      kolejka: [], // sent and not yet read: {tekst or bajty, od, echoKonca}
      wejscieZamkniete: false, // the input ends once the queue is read
      wznowienie: null, // ends the program's wait, while it waits
      doKiedy: 0, // the time (performance.now) until which it reads on
      status: null, // how it ended; null while it runs
      dekodery: [null, new TextDecoder(), new TextDecoder()], // its output and errors
    };
  }

  const liczbaWierszy = (wpis) => {
    const dane = wpis.bajty ?? wpis.tekst;
    const znak = wpis.bajty ? 10 : "\n";
    let n = 0;
    let od = wpis.od;
    for (let i = dane.indexOf(znak, od); i >= 0; i = dane.indexOf(znak, od)) {
      n++;
      od = i + 1;
    }
    return n + (od < dane.length ? 1 : 0);
  };

  const wierszy = (n) => {
    const jednosci = n % 10;
    const nastki = n % 100 >= 12 && n % 100 <= 14;
    if (n === 1) return "wiersz";
    return jednosci >= 2 && jednosci <= 4 && !nastki ? "wiersze" : "wierszy";
  };

  // The program's read: one line from the queue, or as much of it as fits
  // in cel, echoed on the screen as it is read; -1 (wait) with the queue
  // empty or the frame's time spent, 0 at the end of input.
  function czytaj(b, cel) {
    if (b.kolejka.length === 0) return b.wejscieZamkniete ? 0 : -1;
    if (performance.now() > b.doKiedy) return -1;
    const wpis = b.kolejka[0];
    let echo;
    let ile;
    if (wpis.bajty) {
      const koniecLinii = wpis.bajty.indexOf(10, wpis.od);
      const do_ = koniecLinii < 0 ? wpis.bajty.length : koniecLinii + 1;
      ile = Math.min(do_ - wpis.od, cel.length);
      const czesc = wpis.bajty.subarray(wpis.od, wpis.od + ile);
      cel.set(czesc);
      echo = dekoder.decode(czesc);
      wpis.od += ile;
    } else {
      const koniecLinii = wpis.tekst.indexOf("\n", wpis.od);
      const linia = wpis.tekst.slice(wpis.od, koniecLinii < 0 ? wpis.tekst.length : koniecLinii + 1);
      // A line of ASCII, as requests are, byte by byte, which needs no
      // encoder.
      let ascii = linia.length <= cel.length;
      for (let i = 0; ascii && i < linia.length; i++) {
        const znak = linia.charCodeAt(i);
        if (znak < 0x80) cel[i] = znak;
        else ascii = false;
      }
      if (ascii) {
        ile = linia.length;
        echo = linia;
      } else {
        const { read, written } = koder.encodeInto(linia, cel);
        ile = written;
        echo = read < linia.length ? linia.slice(0, read) : linia;
      }
      wpis.od += echo.length;
    }
    const dlugosc = wpis.bajty ? wpis.bajty.length : wpis.tekst.length;
    if (wpis.od >= dlugosc) {
      b.kolejka.shift();
      if (wpis.echoKonca) echo += "\n";
    }
    naEkran(echo, "wpis");
    if (sluchacze.length) powiadom({ rodzaj: "czytaj", bajty: cel.slice(0, ile) });
    return ile;
  }

  // The program's wait, after a read said -1: until the next frame, or
  // until the user sends something, with all it wrote on the screen.
  function czekaj(b) {
    return new Promise((wznowienie) => {
      b.wznowienie = wznowienie;
      if (b.kolejka.length === 0 && !b.wejscieZamkniete) {
        wypiszZalegle();
        opiszPytanie();
      }
      planujRamke();
    });
  }

  // Ends the program's wait, where it has something to read (or the end of
  // input), with a frame's time to read in.
  function wznow(b) {
    if (!b.wznowienie || (b.kolejka.length === 0 && !b.wejscieZamkniete)) return;
    const wznowienie = b.wznowienie;
    b.wznowienie = null;
    b.doKiedy = performance.now() + kCzasRamki;
    wznowienie();
  }

  const czeka = () =>
    bieg !== null && bieg.wznowienie !== null && bieg.kolejka.length === 0 &&
    !bieg.wejscieZamkniete;

  // The input line's description: the last line of the program's that asks
  // something (ends with a colon), else its last line, from the end of the
  // screen.
  function opiszPytanie() {
    let ogon = "";
    for (let i = ekran.bloki.length - 1; i >= 0 && ogon.length < 512; i--) {
      const czesci = ekran.bloki[i].czesci;
      for (let j = czesci.length - 1; j >= 0 && ogon.length < 512; j--) {
        if (!czesci[j][1]) ogon = czesci[j][0] + ogon;
      }
    }
    const linie = ogon.split("\n").filter((l) => l.trim());
    const pyta = linie.filter((l) => l.trimEnd().endsWith(":"));
    const ostatnie = pyta.length ? pyta[pyta.length - 1] : linie[linie.length - 1];
    pytanie.textContent = ostatnie ? `Program pyta: ${ostatnie.trim()}` : "";
  }

  // A screen reader hears a text once; it goes after a while, so that a page
  // without its stylesheet does not keep showing it.
  let ogloszenieZegar = 0;
  function oglos(tekst) {
    ogloszenie.textContent = tekst;
    clearTimeout(ogloszenieZegar);
    ogloszenieZegar = setTimeout(() => { ogloszenie.textContent = ""; }, 5000);
  }

  // For the program's standard input: text typed or pasted (sent as UTF-8),
  // or bytes; each line shows on the screen when the program reads it. A
  // paste of many lines is announced once, not line by line in the screen's
  // live region.
  function wyslij(wpis) {
    const b = bieg;
    if (!b || b.wejscieZamkniete) return;
    if ((wpis.bajty ?? wpis.tekst).length === 0) return;
    const n = liczbaWierszy(wpis);
    if (n > 1) {
      ekran.wezel.setAttribute("aria-live", "off");
      oglos(`Wysłano ${n} ${wierszy(n)}; odpowiedzi są na ekranie.`);
    } else {
      ekran.wezel.setAttribute("aria-live", "polite");
    }
    ekran.naKoncu = true;
    planujRamke();
    b.kolejka.push(wpis);
    pokazPrzerwij();
    wznow(b);
  }

  function wyslijTekst(tekst, echoKonca = false) {
    doHistorii(tekst);
    wyslij({ tekst, od: 0, echoKonca });
  }

  // Drops what the program has not read yet, and says so; the program goes
  // on, waiting for the next line.
  function przerwij() {
    const b = bieg;
    if (!b || b.kolejka.length === 0) return;
    const n = b.kolejka.reduce((suma, wpis) => suma + liczbaWierszy(wpis), 0);
    b.kolejka = [];
    naEkran(`${ekran.konczyWiersz ? "" : "\n"}[Przerwano: pominięto ${n} ${wierszy(n)}.]\n`,
      "pominiete");
    oglos(`Przerwano: pominięto ${n} ${wierszy(n)}.`);
    ekran.naKoncu = true;
    pokazPrzerwij();
    if (b.wznowienie && !b.wejscieZamkniete) opiszPytanie();
  }

  function pokazPrzerwij() {
    const widac = bieg !== null && bieg.kolejka.length > 0;
    if (przerwijPrzycisk.hidden !== widac) return;
    if (!widac && document.activeElement === przerwijPrzycisk) odpowiedz.focus();
    przerwijPrzycisk.hidden = !widac;
  }

  // Ends the program's standard input: its next read, once the queue is
  // read, finds the end of input.
  function zamknijWejscie() {
    if (!bieg || bieg.wejscieZamkniete) return;
    bieg.wejscieZamkniete = true;
    odpowiedz.disabled = true;
    koniec.disabled = true;
    wznow(bieg);
  }

  // ---- Start and end ----------------------------------------------------

  function zakonczony(b, status) {
    if (b !== bieg || b.status !== null) return;
    b.status = status;
    b.wejscieZamkniete = true;
    b.kolejka = [];
    odpowiedz.disabled = true;
    koniec.disabled = true;
    pokazPrzerwij();
    wypiszZalegle();
    stan.textContent = status === 0
      ? "Program zakończył działanie."
      : `Program zakończył działanie z kodem ${status}.`;
    ponownie.hidden = false;
    ponownie.focus();
    planujRamke();
    if (sluchacze.length) powiadom({ rodzaj: "koniec", status });
  }

  function nieUruchomiony(b, powod) {
    if (b !== bieg) return;
    // A script that loaded but did not start is fetched again next time.
    window.RzymskieCyfry = undefined;
    b.status = -1;
    odpowiedz.disabled = true;
    koniec.disabled = true;
    stan.textContent = powod;
    ponownie.hidden = false;
  }
  const kBrakProgramu = "Nie udało się pobrać programu. Sprawdź połączenie i spróbuj ponownie.";
  const kZepsutyProgram = "Nie udało się uruchomić programu: jego plik jest uszkodzony " +
    "(może pobrany w części). Spróbuj ponownie albo pobierz stronę jeszcze raz.";

  // The program's script: loaded once, and again after a load or a start
  // that failed (nieUruchomiony forgets the script), so that a new try
  // fetches the file anew. A file that is not there is told from one that is
  // there but does not run.
  let proby = 0;
  function wczytajProgram() {
    if (typeof RzymskieCyfry === "function") return Promise.resolve();
    return new Promise((gotowe, blad) => {
      document.querySelector("script[data-program]")?.remove();
      const skrypt = document.createElement("script");
      skrypt.dataset.program = "";
      skrypt.src = proby++ ? `${kPlikProgramu}?proba=${proby}` : kPlikProgramu;
      skrypt.onload = () => (typeof RzymskieCyfry === "function" ? gotowe() : blad(kZepsutyProgram));
      skrypt.onerror = () => blad(kBrakProgramu);
      document.head.append(skrypt);
    });
  }

  // A fresh program, with its own memory and input; the screen keeps the
  // earlier runs above a line that says the program started again.
  function uruchom() {
    if (ekran.dlugosc + ekran.zalegleDlugosc > 0) {
      naEkran(`${ekran.konczyWiersz ? "" : "\n"}[Program uruchomiony od nowa.]\n`, "pominiete");
      ekran.naKoncu = true;
    }
    const b = nowyBieg();
    bieg = b;
    stan.textContent = "Wczytywanie programu…";
    pytanie.textContent = "";
    ekran.wezel.setAttribute("aria-live", "polite");
    ponownie.hidden = true;
    odpowiedz.disabled = false;
    koniec.disabled = false;
    odpowiedz.value = "";
    if (sluchacze.length) powiadom({ rodzaj: "bieg" });
    wczytajProgram()
      .then(() => RzymskieCyfry({
        czytaj: (cel) => czytaj(b, cel),
        czekaj: () => czekaj(b),
        pisz: (fd, bajty) => {
          if (sluchacze.length) powiadom({ rodzaj: "pisz", fd, bajty: bajty.slice() });
          if (b === bieg) naEkran(b.dekodery[fd].decode(bajty, { stream: true }), fd === 2 ? "blad" : "");
        },
        onExit: (status) => zakonczony(b, status),
        onAbort: () => nieUruchomiony(b, kZepsutyProgram),
        print: () => {},
        printErr: () => {},
      }))
      .then((modul) => {
        if (b === bieg) stan.textContent = "";
        return modul.ccall("main", "number", ["number", "number"], [0, 0], { async: true });
      })
      .then((status) => zakonczony(b, status))
      .catch((powod) => nieUruchomiony(b, typeof powod === "string" ? powod : kZepsutyProgram));
    odpowiedz.focus();
  }

  // ---- The controls -----------------------------------------------------

  wiersz.addEventListener("submit", (zdarzenie) => {
    zdarzenie.preventDefault();
    wyslijTekst(`${odpowiedz.value}\n`);
    odpowiedz.value = "";
  });

  // Several lines pasted at once are all sent; a last line without its line
  // end stays in the input line, to be finished there.
  // A large paste is copied no more than it must be.
  odpowiedz.addEventListener("paste", (zdarzenie) => {
    let wklejone = zdarzenie.clipboardData.getData("text");
    if (wklejone.includes("\r")) wklejone = wklejone.replace(/\r\n?/g, "\n");
    if (!wklejone.includes("\n")) return;
    zdarzenie.preventDefault();
    const { selectionStart: od, selectionEnd: do_, value: bylo } = odpowiedz;
    const calosc = bylo ? bylo.slice(0, od) + wklejone + bylo.slice(do_) : wklejone;
    const ostatni = calosc.lastIndexOf("\n") + 1;
    wyslijTekst(ostatni === calosc.length ? calosc : calosc.slice(0, ostatni));
    odpowiedz.value = calosc.slice(ostatni);
  });

  // As Ctrl-D at a terminal: what is in the line goes without a line end
  // (the screen still ends the line, as a terminal's next output would
  // start on a line of its own), and then the input ends.
  function koniecWejscia() {
    if (odpowiedz.value) wyslijTekst(odpowiedz.value, true);
    odpowiedz.value = "";
    zamknijWejscie();
  }
  koniec.addEventListener("click", koniecWejscia);
  przerwijPrzycisk.addEventListener("click", przerwij);
  odpowiedz.addEventListener("keydown", (zdarzenie) => {
    const klawisz = zdarzenie.key;
    const sam = !zdarzenie.altKey && !zdarzenie.ctrlKey && !zdarzenie.metaKey;
    const ctrl = zdarzenie.ctrlKey && !zdarzenie.altKey && !zdarzenie.metaKey;
    if (ctrl && klawisz.toLowerCase() === "d") {
      zdarzenie.preventDefault();
      koniecWejscia();
    } else if (ctrl && klawisz.toLowerCase() === "c" && bieg?.kolejka.length &&
               odpowiedz.selectionStart === odpowiedz.selectionEnd && getSelection().isCollapsed) {
      // Ctrl-C with nothing selected, as at a terminal; with a selection it
      // copies, as it always does.
      zdarzenie.preventDefault();
      przerwij();
    } else if ((klawisz === "ArrowUp" || klawisz === "ArrowDown") && sam && !zdarzenie.shiftKey) {
      zdarzenie.preventDefault();
      zHistorii(klawisz === "ArrowUp" ? -1 : 1);
    } else if ((klawisz === "PageUp" || klawisz === "PageDown") && sam && zdarzenie.shiftKey) {
      zdarzenie.preventDefault();
      const strona = ekran.wezel.clientHeight * 0.9;
      if (klawisz === "PageUp") wGore();
      else wDol();
      ekran.wezel.scrollBy(0, klawisz === "PageUp" ? -strona : strona);
    }
  });
  ponownie.addEventListener("click", uruchom);

  // The whole transcript the screen keeps, to the clipboard, with a word
  // beside the button for a few seconds; where the browser refuses, it is
  // selected, for Ctrl+C.
  let skopiowanoZegar = 0;
  kopiuj.addEventListener("click", async () => {
    wypiszZalegle();
    try {
      await navigator.clipboard.writeText(ekran.wezel.textContent);
      oglos("Skopiowano zapis rozmowy.");
      skopiowano.hidden = false;
      clearTimeout(skopiowanoZegar);
      skopiowanoZegar = setTimeout(() => { skopiowano.hidden = true; }, 3000);
    } catch {
      const zakres = document.createRange();
      zakres.selectNodeContents(ekran.wezel);
      getSelection().removeAllRanges();
      getSelection().addRange(zakres);
      oglos("Zapis rozmowy jest zaznaczony: skopiuj go klawiszami Ctrl+C.");
    }
  });

  // For scripts that drive the page, as the tests do: standard input as
  // bytes (a string of char codes 0 to 255), its end, how the run stands,
  // how much the page keeps, and listeners for every byte written and read.
  const bajtyZ = (tekst) => Uint8Array.from(tekst, (znak) => znak.charCodeAt(0));
  window.rzymskieCyfry = {
    podaj: (tekst) => wyslij({ bajty: bajtyZ(tekst), od: 0, echoKonca: false }),
    zamknijWejscie,
    czeka,
    stan: () => ({ status: bieg.status, czeka: czeka() }),
    trzyma: () => ({
      ekran: ekran.dlugosc,
      notka: ekran.notka ? kNotka.length : 0,
      zalegle: ekran.zalegleDlugosc,
      kolejka: bieg.kolejka.reduce((suma, w) => suma + (w.bajty ?? w.tekst).length - w.od, 0),
      historia: historia.linie.length,
    }),
    sluchaj: (sluchacz) => sluchacze.push(sluchacz),
  };

  // From a web host (not from disk) the page can be installed and works
  // offline: its manifest, and a service worker that keeps its files.
  if (location.protocol !== "file:" && "serviceWorker" in navigator) {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    // A new version's worker waits until the user takes it: a line says
    // it is there, and its button lets it take over and loads the page anew.
    let przeladuj = false;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (przeladuj) location.reload();
    });
    navigator.serviceWorker.register("sw.js").then((rejestracja) => {
      const pokazNowa = () => {
        if (navigator.serviceWorker.controller) nowaWersja.hidden = false;
      };
      if (rejestracja.waiting) pokazNowa();
      rejestracja.addEventListener("updatefound", () => {
        const nowy = rejestracja.installing;
        nowy?.addEventListener("statechange", () => {
          if (nowy.state === "installed") pokazNowa();
        });
      });
      wczytajNowa.addEventListener("click", () => {
        przeladuj = true;
        if (rejestracja.waiting) rejestracja.waiting.postMessage("aktywuj");
        else location.reload();
      });
    }).catch(() => {});
  }

  $("bez-skryptu").remove();
  $("terminal").hidden = false;
  uruchom();
})();
