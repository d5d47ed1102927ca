// The page as the program's terminal: the screen shows what the program
// writes and, as a terminal echoes them, the lines it reads; the input line
// sends what is typed or pasted, which the program reads as its standard
// input, a line a read, so that a pasted batch reads as a typed session.
//
// Three parts, each one object made by one function: the view (the screen,
// the input line and the controls), the program host (the run, its queue,
// its reads, writes and waits) and the controller, which makes both and
// joins them. Calls run one way: the controller calls the view and the
// host; those two call only the functions their maker gave them.
"use strict";

(() => {
  // How many line ends a text or bytes hold from od on.
  function konceLinii(dane, od = 0) {
    const znak = typeof dane === "string" ? "\n" : 10;
    let ile = 0;
    for (let i = dane.indexOf(znak, od); i >= 0; i = dane.indexOf(znak, i + 1)) ile++;
    return ile;
  }

  // How many lines bytes[od...] hold, a last one without its line end
  // counted, as the page counts what is sent and what a stop drops.
  const policzLinie = (bajty, od = 0) =>
    konceLinii(bajty, od) + (od < bajty.length && bajty[bajty.length - 1] !== 10 ? 1 : 0);

  // "wiersz", "wiersze" or "wierszy", as Polish says n of them.
  function odmianaWiersza(n) {
    const jednosci = n % 10;
    const nastki = n % 100 >= 12 && n % 100 <= 14;
    if (n === 1) return "wiersz";
    return jednosci >= 2 && jednosci <= 4 && !nastki ? "wiersze" : "wierszy";
  }

  // f at the next frame, or after 100 ms where a hidden tab runs no frames.
  function wRamce(f) {
    const zegar = setTimeout(f, 100);
    requestAnimationFrame(() => {
      clearTimeout(zegar);
      f();
    });
  }

  // ---- The view: the screen, the input line and the controls -----------

  // The screen keeps the last kPrzewijanie characters, as a terminal keeps a
  // scrollback, in blocks of whole lines of about kBlok characters: new text
  // joins the last block, and the browser lays out only the blocks in view.
  const kPrzewijanie = 200000;
  const kBlok = 16384;
  const kNotka = "[Starsze wiersze usunięto z ekranu.]\n";
  // The screen drops a line cut by its start whole where this much of it
  // is left, and shows a longer one from a mark.
  const kResztaLinii = 256;
  const kUciete = "…";
  const kHistoria = 500;
  // How often the screen is drawn while a batch runs: its output replaces
  // the screen whole, and a frame for each would hold the program back.
  const kOdstepRysowania = 500;

  // The page's elements and what the screen and the input line hold. What
  // the user does goes to the functions in zdarzenia: wyslij(text) for text
  // to send, zakoncz(text) for the end of input after text, przerwij(),
  // uruchom() and wczytajNowa(). It knows nothing of the program.
  function nowyWidok(zdarzenia) {
    const $ = (id) => document.getElementById(id);
    const w = {
      ekran: $("ekran"), // the screen, a <pre> of blocks
      formularz: $("wiersz"), // the input line's form: its submit sends the line
      linia: $("odpowiedz"), // the input line
      przerwij: $("przerwij"), // drops what the program has not read
      koniec: $("koniec"), // ends the program's input
      kopiuj: $("kopiuj"), // copies the transcript
      skopiowano: $("skopiowano"), // the word beside it, for a while after a copy
      opisStanu: $("stan"), // how the run stands, in words
      pytanie: $("pytanie"), // the input line's description: what the program asks
      ogloszenie: $("ogloszenie"), // what a screen reader hears once
      ponownie: $("ponownie"), // starts the program again
      nowaWersja: $("nowa-wersja"), // the line that a new version is ready
      bloki: [], // the screen's {wezel, czesci: [[text, class]...], dlugosc, linie, konczyWiersz}, oldest first
      dlugosc: 0, // characters in the blocks, at most kPrzewijanie
      zalegle: [], // [text, class] pieces written since the screen was drawn
      zalegleDlugosc: 0, // their characters, at most 2 * kPrzewijanie and a piece
      zastap: false, // pieces were dropped from zalegle: it replaces the blocks whole
      konczyWiersz: true, // the newest text ends a line
      notka: null, // the note that older lines were removed, once they were
      narysowane: 0, // when (performance.now) the screen was last drawn
      rysowanie: false, // a drawing is asked for
      naKoncu: true, // the end is in view, unless the user moved the screen up to read
      trzyma: false, // the user holds the screen (a scrollbar dragged, a touch)
      wDol: false, // the user has moved the screen down, towards its end
      historia: [], // the last kHistoria lines sent, oldest first, as a shell keeps them
      gdzie: 0, // the line of historia the input line shows; historia.length for the draft
      szkic: "", // the line being written, kept while Up and Down walk the history
      stanBiegu: { faza: null }, // the run's state as the controls show it (pokaz)
      ogloszenieZegar: 0, // ends what ogloszenie says
      skopiowanoZegar: 0, // hides the word skopiowano
      opuszcza: false, // the user has taken the new version, which reloads the page
    };

    // -- The screen's text

    // Text for the screen, drawn soon; of more than two screens' worth only
    // the newest pieces are kept, which then replace the blocks whole.
    function dopisz(tekst, klasa = "") {
      if (!tekst) return;
      w.zalegle.push([tekst, klasa]);
      w.zalegleDlugosc += tekst.length;
      w.konczyWiersz = tekst.endsWith("\n");
      if (w.zalegleDlugosc > 2 * kPrzewijanie) {
        let stare = 0;
        while (w.zalegleDlugosc - w.zalegle[stare][0].length >= kPrzewijanie) {
          w.zalegleDlugosc -= w.zalegle[stare++][0].length;
        }
        w.zalegle.splice(0, stare);
        w.zastap = true;
      }
      planujRysowanie();
    }

    // The pieces less their first `ile` characters and the rest of the line
    // those end in, where that rest is short (kResztaLinii) and a line starts
    // after it (or, with dalej, the pieces end there); else less one
    // character more, after the mark of a cut line, so that a long line
    // shows its end. Also how many characters fewer they hold.
    function bezPoczatku(czesci, ile, dalej) {
      const razem = czesci.reduce((suma, [tekst]) => suma + tekst.length, 0);
      let ciecie = -1;
      for (let i = 0, od = 0; i < czesci.length && ciecie < 0; od += czesci[i++][0].length) {
        const tekst = czesci[i][0];
        if (od + tekst.length < ile) continue;
        const linia = tekst.indexOf("\n", Math.max(0, ile - 1 - od));
        if (linia >= 0) ciecie = od + linia + 1;
      }
      const calaLinia = ciecie >= 0 && ciecie - ile <= kResztaLinii && (ciecie < razem || dalej);
      const do_ = calaLinia ? ciecie : Math.min(ile + 1, razem);
      const zostaja = calaLinia ? [] : [[kUciete, "pominiete"]];
      for (let i = 0, od = 0; i < czesci.length; od += czesci[i++][0].length) {
        const [tekst, klasa] = czesci[i];
        if (od + tekst.length <= do_) continue;
        zostaja.push([od >= do_ ? tekst : tekst.slice(do_ - od), klasa]);
      }
      return { czesci: zostaja, mniej: do_ - (calaLinia ? 0 : kUciete.length) };
    }

    function wezelCzesci(tekst, klasa) {
      if (!klasa) return document.createTextNode(tekst);
      const wezel = document.createElement("span");
      wezel.className = klasa;
      wezel.textContent = tekst;
      return wezel;
    }

    // A block's height until it is first laid out, from its lines, since
    // the browser leaves a block out of view unlaid (content-visibility).
    function wymiarBloku(blok) {
      blok.wezel.style.containIntrinsicBlockSize = `auto ${blok.linie * 1.35}em`;
    }

    // Appends text to the blocks, in pieces of about kBlok characters cut
    // after a line end where there is one; a full block that ends a line
    // takes no more, so that every block starts a line.
    function doBlokow(tekst, klasa) {
      for (let od = 0; od < tekst.length;) {
        let do_ = Math.min(od + kBlok, tekst.length);
        if (do_ < tekst.length) {
          const linia = tekst.lastIndexOf("\n", do_ - 1);
          if (linia >= od) do_ = linia + 1;
        }
        const kawalek = tekst.slice(od, do_);
        let blok = w.bloki[w.bloki.length - 1];
        if (!blok || (blok.dlugosc >= kBlok && blok.konczyWiersz)) {
          blok = { wezel: document.createElement("span"), czesci: [], dlugosc: 0, linie: 0, konczyWiersz: true };
          blok.wezel.className = "blok";
          w.bloki.push(blok);
          w.ekran.append(blok.wezel);
        }
        blok.czesci.push([kawalek, klasa]);
        blok.wezel.append(wezelCzesci(kawalek, klasa));
        blok.dlugosc += kawalek.length;
        blok.linie += konceLinii(kawalek);
        blok.konczyWiersz = kawalek.endsWith("\n");
        od = do_;
      }
    }

    // Moves what is pending onto the screen, which then holds the last
    // kPrzewijanie characters to within a short line: the one place where
    // the scrollback is trimmed. What would go at once is never drawn.
    function rysujTeraz() {
      w.rysowanie = false;
      w.narysowane = performance.now();
      if (w.zalegle.length === 0) return;
      let czesci = w.zalegle;
      let dlugosc = w.zalegleDlugosc;
      let ucieto = w.zastap;
      w.zalegle = [];
      w.zalegleDlugosc = 0;
      w.zastap = false;
      if (ucieto || dlugosc > kPrzewijanie) {
        for (const blok of w.bloki) blok.wezel.remove();
        w.bloki = [];
        w.dlugosc = 0;
        if (dlugosc > kPrzewijanie) {
          const przyciete = bezPoczatku(czesci, dlugosc - kPrzewijanie, false);
          czesci = przyciete.czesci;
          dlugosc -= przyciete.mniej;
        }
        ucieto = true;
      }
      const pierwszyZmieniony = Math.max(0, w.bloki.length - 1);
      for (const [tekst, klasa] of czesci) doBlokow(tekst, klasa);
      for (const blok of w.bloki.slice(pierwszyZmieniony)) wymiarBloku(blok);
      w.dlugosc += dlugosc;
      while (w.dlugosc - w.bloki[0].dlugosc >= kPrzewijanie) {
        const najstarszy = w.bloki.shift();
        w.dlugosc -= najstarszy.dlugosc;
        najstarszy.wezel.remove();
        ucieto = true;
      }
      if (w.dlugosc > kPrzewijanie) {
        const blok = w.bloki[0];
        const przyciete = bezPoczatku(blok.czesci, w.dlugosc - kPrzewijanie, w.bloki.length > 1);
        blok.czesci = przyciete.czesci;
        blok.dlugosc -= przyciete.mniej;
        w.dlugosc -= przyciete.mniej;
        blok.linie = blok.czesci.reduce((suma, [tekst]) => suma + konceLinii(tekst), 0);
        wymiarBloku(blok);
        blok.wezel.replaceChildren(...blok.czesci.map(([tekst, klasa]) => wezelCzesci(tekst, klasa)));
        ucieto = true;
      }
      if (ucieto && !w.notka) {
        w.notka = wezelCzesci(kNotka, "pominiete");
        w.ekran.prepend(w.notka);
      }
      przewinNaKoniec();
    }

    // The user has text selected on the screen (to copy it).
    function zaznaczono() {
      const zaznaczenie = getSelection();
      return !zaznaczenie.isCollapsed && zaznaczenie.rangeCount > 0 &&
        zaznaczenie.getRangeAt(0).intersectsNode(w.ekran);
    }

    // The screen is drawn at the next frame; while a batch runs, at most
    // every kOdstepRysowania, and not while the user has text selected on
    // it, which a redraw would take away.
    function planujRysowanie() {
      if (w.rysowanie) return;
      w.rysowanie = true;
      const rysuj = () => {
        w.rysowanie = false;
        const zaWczesnie = performance.now() - w.narysowane < kOdstepRysowania;
        if (w.stanBiegu.wsadowo && (zaWczesnie || zaznaczono())) {
          w.rysowanie = true;
          setTimeout(() => wRamce(rysuj), kOdstepRysowania);
        } else {
          rysujTeraz();
        }
      };
      wRamce(rysuj);
    }

    // Ends the screen's line, where the input ended on text without its line
    // end, as a terminal's next output would start on a line of its own.
    function dokonczWiersz() {
      if (!w.konczyWiersz) dopisz("\n", "wpis");
    }

    // A note of the page's own on a line of its own, with the end in view.
    function notka(tekst) {
      dopisz(`${w.konczyWiersz ? "" : "\n"}${tekst}\n`, "pominiete");
      w.naKoncu = true;
    }

    // -- The screen's place

    function przewinNaKoniec() {
      if (w.naKoncu) w.ekran.scrollTop = w.ekran.scrollHeight;
    }

    // The user's hand moves the screen away from its end (a wheel or a key
    // upwards, a drag or a touch that leaves it there): then new output no
    // longer pulls it down, until the user's hand brings it back to the end.
    // A scroll alone does neither, since one that the page causes, by
    // drawing or by a change of the screen's size, arrives when it will, and
    // says nothing of where the user reads.
    function wGore() {
      w.wDol = false;
      if (w.ekran.scrollHeight > w.ekran.clientHeight) w.naKoncu = false;
    }
    function wDol() {
      w.wDol = true;
    }
    w.ekran.addEventListener("wheel", (zdarzenie) => {
      if (zdarzenie.deltaY < 0) wGore();
      else if (zdarzenie.deltaY > 0) wDol();
    }, { passive: true });
    w.ekran.addEventListener("pointerdown", () => { w.trzyma = true; });
    w.ekran.addEventListener("touchstart", () => { w.trzyma = true; }, { passive: true });
    for (const rodzaj of ["pointerup", "pointercancel", "touchend", "touchcancel"]) {
      addEventListener(rodzaj, () => { w.trzyma = false; });
    }
    w.ekran.addEventListener("scroll", () => {
      if (!w.trzyma && !w.wDol) return;
      const e = w.ekran;
      w.naKoncu = e.scrollTop + e.clientHeight >= e.scrollHeight - 4;
      if (w.naKoncu) w.wDol = false;
    });
    // A window that shrinks (a phone's keyboard, a rotation) or the controls
    // that appear at the end keep the end of the screen in view.
    new ResizeObserver(przewinNaKoniec).observe(w.ekran);

    // -- The input line and its history

    // Keeps the non-empty lines of a text sent, the last kHistoria of them.
    function doHistorii(tekst) {
      const nowe = [];
      for (let do_ = tekst.endsWith("\n") ? tekst.length - 1 : tekst.length;
        do_ >= 0 && nowe.length < kHistoria;) {
        const od = do_ === 0 ? 0 : tekst.lastIndexOf("\n", do_ - 1) + 1;
        if (od < do_) nowe.push(tekst.slice(od, do_));
        do_ = od - 1;
      }
      w.historia.push(...nowe.reverse());
      w.historia.splice(0, w.historia.length - kHistoria);
      doSzkicu();
    }

    // Up and Down start again from a new draft.
    function doSzkicu() {
      w.gdzie = w.historia.length;
      w.szkic = "";
    }

    // What the input line holds, which it then no longer does.
    function wezLinie() {
      const tekst = w.linia.value;
      w.linia.value = "";
      return tekst;
    }

    function zHistorii(krok) {
      const gdzie = w.gdzie + krok;
      if (gdzie < 0 || gdzie > w.historia.length) return;
      if (w.gdzie === w.historia.length) w.szkic = w.linia.value;
      w.gdzie = gdzie;
      w.linia.value = gdzie === w.historia.length ? w.szkic : w.historia[gdzie];
      w.linia.setSelectionRange(w.linia.value.length, w.linia.value.length);
    }

    function wyslij(tekst) {
      doHistorii(tekst);
      w.naKoncu = true;
      zdarzenia.wyslij(tekst);
    }

    w.formularz.addEventListener("submit", (zdarzenie) => {
      zdarzenie.preventDefault();
      wyslij(`${wezLinie()}\n`);
    });

    // Several lines pasted at once are all sent; a last line without its line
    // end stays in the input line, to be finished there. A large paste is
    // copied no more than it must be.
    function wklej(zdarzenie) {
      let wklejone = zdarzenie.clipboardData.getData("text");
      if (wklejone.includes("\r")) wklejone = wklejone.replace(/\r\n?/g, "\n");
      if (zdarzenie.currentTarget !== w.linia) przejdzDoLinii();
      else if (!wklejone.includes("\n")) return;
      zdarzenie.preventDefault();
      const { selectionStart: od, selectionEnd: do_, value: bylo } = w.linia;
      const calosc = bylo ? bylo.slice(0, od) + wklejone + bylo.slice(do_) : wklejone;
      const ostatni = calosc.lastIndexOf("\n") + 1;
      w.linia.value = calosc.slice(ostatni);
      if (ostatni) wyslij(ostatni === calosc.length ? calosc : calosc.slice(0, ostatni));
    }
    w.linia.addEventListener("paste", wklej);

    // The end of input, after what is in the line, without a line end.
    function zakoncz() {
      const tekst = wezLinie();
      if (tekst) doHistorii(tekst);
      zdarzenia.zakoncz(tekst);
    }
    w.koniec.addEventListener("click", zakoncz);
    w.przerwij.addEventListener("click", () => zdarzenia.przerwij());
    w.ponownie.addEventListener("click", () => zdarzenia.uruchom());
    $("wczytaj-nowa").addEventListener("click", () => {
      w.opuszcza = true;
      zdarzenia.wczytajNowa();
    });

    w.linia.addEventListener("keydown", (zdarzenie) => {
      const klawisz = zdarzenie.key;
      const sam = !zdarzenie.altKey && !zdarzenie.ctrlKey && !zdarzenie.metaKey;
      const ctrl = zdarzenie.ctrlKey && !zdarzenie.altKey && !zdarzenie.metaKey;
      const nicNieZaznaczono = w.linia.selectionStart === w.linia.selectionEnd &&
        getSelection().isCollapsed;
      if (ctrl && klawisz.toLowerCase() === "d") {
        // As a terminal's Ctrl-D: what is in the line goes without a line
        // end; on an empty line the input ends.
        zdarzenie.preventDefault();
        if (w.linia.value) wyslij(wezLinie());
        else zakoncz();
      } else if (ctrl && klawisz.toLowerCase() === "c" && nicNieZaznaczono) {
        // As a terminal's Ctrl-C: it stops a batch, or drops the line being
        // written; with a selection it copies, as it always does.
        zdarzenie.preventDefault();
        if (w.stanBiegu.wsadowo) {
          zdarzenia.przerwij();
        } else {
          wezLinie();
          doSzkicu();
        }
      } else if ((klawisz === "ArrowUp" || klawisz === "ArrowDown") && sam && !zdarzenie.shiftKey) {
        zdarzenie.preventDefault();
        zHistorii(klawisz === "ArrowUp" ? -1 : 1);
      } else if ((klawisz === "PageUp" || klawisz === "PageDown") && sam && zdarzenie.shiftKey) {
        zdarzenie.preventDefault();
        const strona = w.ekran.clientHeight * 0.9;
        if (klawisz === "PageUp") wGore();
        else wDol();
        w.ekran.scrollBy(0, klawisz === "PageUp" ? -strona : strona);
      }
    });

    // The focus in the input line, its caret at the end, as where typing
    // goes at a terminal.
    function przejdzDoLinii() {
      w.linia.focus({ preventScroll: true });
      w.linia.setSelectionRange(w.linia.value.length, w.linia.value.length);
    }

    // Keys typed on the screen (after a selection there, or Shift+Tab) go
    // to the input line and act there, as typing always reaches a terminal;
    // the screen keeps its own keys for moving, and the copy keys.
    w.ekran.addEventListener("keydown", (zdarzenie) => {
      const klawisz = zdarzenie.key;
      const sam = !zdarzenie.altKey && !zdarzenie.ctrlKey && !zdarzenie.metaKey;
      if (["PageUp", "ArrowUp", "Home"].includes(klawisz)) {
        wGore();
      } else if (["PageDown", "ArrowDown", "End"].includes(klawisz)) {
        wDol();
      } else if (sam && !w.linia.disabled &&
                 ([...klawisz].length === 1 || klawisz === "Enter" || klawisz === "Backspace")) {
        zdarzenie.preventDefault();
        przejdzDoLinii();
        const koniecLinii = w.linia.value.length;
        if (klawisz === "Enter") w.formularz.requestSubmit();
        else if (klawisz === "Backspace") w.linia.setRangeText("", Math.max(0, koniecLinii - 1), koniecLinii, "end");
        else w.linia.setRangeText(klawisz, koniecLinii, koniecLinii, "end");
      }
    });
    w.ekran.addEventListener("paste", wklej);
    // A click that selects nothing goes on to the input line, as at a
    // terminal, where the keys typed next belong.
    w.ekran.addEventListener("click", () => {
      if (getSelection().isCollapsed && !w.linia.disabled) w.linia.focus({ preventScroll: true });
    });

    // Once the user has said something to a running program, leaving the
    // page asks first, as the transcript would go with it; but not when
    // the user has asked for the new version.
    addEventListener("beforeunload", (zdarzenie) => {
      if (!w.stanBiegu.rozmowa || w.opuszcza) return;
      zdarzenie.preventDefault();
      zdarzenie.returnValue = "";
    });

    // -- What the page says

    // A screen reader hears a text once; it goes after a while, so that a page
    // without its stylesheet does not keep showing it.
    function oglos(tekst) {
      w.ogloszenie.textContent = tekst;
      clearTimeout(w.ogloszenieZegar);
      w.ogloszenieZegar = setTimeout(() => { w.ogloszenie.textContent = ""; }, 5000);
    }

    // A paste of many lines is announced once, not line by line in the
    // screen's live region.
    function wyslano(linii) {
      if (linii > 1) {
        w.ekran.setAttribute("aria-live", "off");
        oglos(`Wysłano ${linii} ${odmianaWiersza(linii)}; odpowiedzi są na ekranie.`);
      } else {
        w.ekran.setAttribute("aria-live", "polite");
      }
    }

    // The input line's description: the last line of the program's that asks
    // something (ends with a colon), else its last line, from the end of the
    // screen.
    function opiszPytanie() {
      let ogon = "";
      for (let i = w.bloki.length - 1; i >= 0 && ogon.length < 512; i--) {
        const czesci = w.bloki[i].czesci;
        for (let j = czesci.length - 1; j >= 0 && ogon.length < 512; j--) {
          if (!czesci[j][1]) ogon = czesci[j][0] + ogon;
        }
      }
      const linie = ogon.split("\n").filter((l) => l.trim());
      const pyta = linie.filter((l) => l.trimEnd().endsWith(":"));
      const ostatnie = pyta.length ? pyta[pyta.length - 1] : linie[linie.length - 1];
      w.pytanie.textContent = ostatnie ? `Program pyta: ${ostatnie.trim()}` : "";
    }

    // Every control from the run's state: {faza ("wczytywanie", "dziala",
    // "koniec" or "blad"), status, powod, wejscieZamkniete, wsadowo,
    // czeka, rozmowa}. Where the program waits, all it wrote is on the
    // screen first.
    function pokaz(stan) {
      const bylo = w.stanBiegu;
      w.stanBiegu = stan;
      const pisze = stan.faza !== "koniec" && stan.faza !== "blad" && !stan.wejscieZamkniete;
      w.linia.disabled = !pisze;
      w.koniec.disabled = !pisze;
      if (!stan.wsadowo && document.activeElement === w.przerwij) w.linia.focus();
      w.przerwij.hidden = !stan.wsadowo;
      w.ponownie.hidden = stan.faza !== "koniec" && stan.faza !== "blad";
      const napis = {
        wczytywanie: "Wczytywanie programu…",
        dziala: "",
        koniec: stan.status === 0 ? "Program zakończył działanie."
          : `Program zakończył działanie z kodem ${stan.status}.`,
        blad: stan.powod,
      }[stan.faza];
      // Said again, a status would be heard again.
      if (w.opisStanu.textContent !== napis) w.opisStanu.textContent = napis;
      if (stan.faza === "koniec" || stan.czeka) rysujTeraz();
      if (stan.faza === "koniec" && bylo.faza !== "koniec") w.ponownie.focus();
      if (stan.faza === "wczytywanie" && bylo.faza !== "wczytywanie") {
        w.pytanie.textContent = "";
        w.linia.value = "";
        w.ekran.setAttribute("aria-live", "polite");
        w.linia.focus();
      }
      if (stan.czeka && !bylo.czeka) opiszPytanie();
    }

    // The whole transcript the screen keeps, to the clipboard, with a word
    // beside the button for a few seconds; where the browser refuses, it is
    // selected, for Ctrl+C.
    w.kopiuj.addEventListener("click", async () => {
      rysujTeraz();
      try {
        await navigator.clipboard.writeText(w.ekran.textContent);
        oglos("Skopiowano zapis rozmowy.");
        w.skopiowano.hidden = false;
        clearTimeout(w.skopiowanoZegar);
        w.skopiowanoZegar = setTimeout(() => { w.skopiowano.hidden = true; }, 3000);
      } catch {
        const zakres = document.createRange();
        zakres.selectNodeContents(w.ekran);
        getSelection().removeAllRanges();
        getSelection().addRange(zakres);
        oglos("Zapis rozmowy jest zaznaczony: skopiuj go klawiszami Ctrl+C.");
      }
    });

    $("bez-skryptu").remove();
    $("terminal").hidden = false;
    return {
      dopisz,
      notka,
      dokonczWiersz,
      wyslano,
      oglos,
      pokaz,
      maTekst: () => w.dlugosc + w.zalegleDlugosc > 0,
      pokazNowaWersje: () => { w.nowaWersja.hidden = false; },
      trzyma: () => ({
        ekran: w.dlugosc,
        notka: w.notka ? kNotka.length : 0,
        zalegle: w.zalegleDlugosc,
        historia: w.historia.length,
      }),
    };
  }

  // ---- The program host: a run of the program and its standard input ----

  const kPlikProgramu = "rzymskie_cyfry.js";
  const kBrakProgramu = "Nie udało się pobrać programu. Sprawdź połączenie i spróbuj ponownie.";
  const kZepsutyProgram = "Nie udało się uruchomić programu: jego plik jest uszkodzony " +
    "(może pobrany w części). Spróbuj ponownie albo pobierz stronę jeszcze raz.";
  // How long the program may read queued lines before the page's next frame.
  const kCzasRamki = 14;

  // Runs the program, one run at a time, with the bytes given to podaj() as
  // its standard input, each read a line of them or as much as fits. What
  // the run does goes to the functions in zdarzenia: bieg() at its start,
  // czytane(bytes, naEkranie) for each read (naEkranie false for a line
  // end of its own, which the screen does not show), pisane(fd, bytes),
  // koniecWejscia() at its first read of the end of input, zmiana() for
  // every other change of stan(), and koniec(status) at its end. It knows
  // nothing of the page's elements.
  function nowyGospodarz(zdarzenia) {
    const g = {
      bieg: null, // the run (nowyBieg), from the first start on
      proby: 0, // loads of the program's file in this page, each at an address of its own
    };

    // One run of the program: its standard input and how it ended.
    function nowyBieg() {
      return {
        kolejka: [], // bytes sent and not yet read (Uint8Array), oldest first
        od: 0, // how much of kolejka[0] the program has read
        wejscieZamkniete: false, // the input ends once the queue is read
        srodekWiersza: false, // the program's last read did not end a line
        dokonczWiersz: false, // its next read is a line end, after a stop cut its line
        koniecCzytany: false, // it has read the end of input
        wznowienie: null, // ends the program's wait, while it waits
        doKiedy: 0, // the time (performance.now) until which it reads on
        faza: "wczytywanie", // "wczytywanie", "dziala", "koniec" or "blad"
        status: null, // how it ended
        powod: "", // why it did not start
        proby: 0, // its starts tried: one, or two where the first failed
        rozmowa: false, // the user has sent it something
      };
    }

    // It has nothing to read and waits for the user.
    const czekaNaUzytkownika = (b) =>
      b.wznowienie !== null && b.kolejka.length === 0 && !b.wejscieZamkniete && !b.dokonczWiersz;

    function stan() {
      const b = g.bieg;
      return {
        faza: b.faza,
        status: b.status,
        powod: b.powod,
        wejscieZamkniete: b.wejscieZamkniete,
        wsadowo: b.kolejka.length > 0,
        czeka: czekaNaUzytkownika(b),
        rozmowa: b.rozmowa && (b.faza === "dziala" || b.faza === "wczytywanie"),
      };
    }

    // The program's read: one line from the queue, or as much of it as fits
    // in cel; -1 (wait) with the queue empty or the frame's time spent, 0 at
    // the end of input. Only that much of the line is looked at, so that a
    // long line is read in time linear in its length.
    function czytaj(b, cel) {
      if (b.dokonczWiersz) {
        b.dokonczWiersz = false;
        b.srodekWiersza = false;
        cel[0] = 10;
        zdarzenia.czytane(cel.subarray(0, 1), false);
        return 1;
      }
      if (b.kolejka.length === 0) {
        if (!b.wejscieZamkniete) return -1;
        if (!b.koniecCzytany) {
          b.koniecCzytany = true;
          zdarzenia.koniecWejscia();
        }
        return 0;
      }
      if (performance.now() > b.doKiedy) return -1;
      const wpis = b.kolejka[0];
      const dostepne = wpis.subarray(b.od, b.od + cel.length);
      const koniecLinii = dostepne.indexOf(10);
      const czesc = koniecLinii < 0 ? dostepne : dostepne.subarray(0, koniecLinii + 1);
      cel.set(czesc);
      b.od += czesc.length;
      if (b.od === wpis.length) {
        b.kolejka.shift();
        b.od = 0;
        if (b.kolejka.length === 0) zdarzenia.zmiana();
      }
      b.srodekWiersza = czesc[czesc.length - 1] !== 10;
      zdarzenia.czytane(czesc, true);
      return czesc.length;
    }

    // Ends the program's wait, where it has something to read (or the end of
    // input), with a frame's time to read in.
    function wznow(b) {
      if (!b.wznowienie || czekaNaUzytkownika(b)) return;
      const wznowienie = b.wznowienie;
      b.wznowienie = null;
      b.doKiedy = performance.now() + kCzasRamki;
      wznowienie();
    }

    // The program's wait, after a read said -1: until the next frame, so
    // that the page draws and takes the user's input, or, with nothing to
    // read, until the user sends something.
    function czekaj(b) {
      return new Promise((wznowienie) => {
        b.wznowienie = wznowienie;
        if (czekaNaUzytkownika(b)) zdarzenia.zmiana();
        else wRamce(() => wznow(b));
      });
    }

    // For the program's standard input.
    function podaj(bajty) {
      const b = g.bieg;
      if (!b || b.wejscieZamkniete || bajty.length === 0) return;
      b.kolejka.push(bajty);
      b.rozmowa = true;
      zdarzenia.zmiana();
      wznow(b);
    }

    // Drops what the program has not read yet; the program goes on, waiting
    // for the next line. A line it has read part of is ended for it, so that
    // what comes next is a line of its own. How many lines were dropped, not
    // counting that one, and whether it was cut.
    function przerwij() {
      const b = g.bieg;
      if (!b || b.kolejka.length === 0) return null;
      const ucieto = b.srodekWiersza && b.od > 0;
      const glowa = b.kolejka[0];
      let od = b.od;
      if (ucieto) {
        const koniecCietego = glowa.indexOf(10, od);
        od = koniecCietego < 0 ? glowa.length : koniecCietego + 1;
      }
      let pominiete = policzLinie(glowa, od);
      for (let i = 1; i < b.kolejka.length; i++) pominiete += policzLinie(b.kolejka[i]);
      b.kolejka = [];
      b.od = 0;
      b.dokonczWiersz = ucieto;
      zdarzenia.zmiana();
      wznow(b);
      return { pominiete, ucieto };
    }

    // Ends the program's standard input: its next read, once the queue is
    // read, finds the end of input.
    function zamknij() {
      const b = g.bieg;
      if (!b || b.wejscieZamkniete) return;
      b.wejscieZamkniete = true;
      zdarzenia.zmiana();
      wznow(b);
    }

    function zakonczony(b, status) {
      if (b !== g.bieg || b.status !== null) return;
      b.status = status;
      b.faza = "koniec";
      b.wejscieZamkniete = true;
      b.kolejka = [];
      zdarzenia.koniec(status);
    }

    // A start that failed (try proba of the run): the page's first load of
    // the program is tried once more, at once, from the host itself, since
    // the browser's HTTP cache may hold a broken copy that it takes for
    // fresh (for a day, where the file is ten days old); else the page says
    // why. A script that loaded but did not start is fetched again next time.
    function nieUruchomiony(b, proba, powod) {
      if (b !== g.bieg || proba !== b.proby || b.faza === "blad" || b.faza === "koniec") return;
      window.RzymskieCyfry = undefined;
      if (b.faza === "wczytywanie" && g.proby === 1) {
        zacznij(b);
        return;
      }
      b.faza = "blad";
      b.status = -1;
      b.powod = powod;
      zdarzenia.zmiana();
    }

    // The program's script: loaded once, and again after a load or a start
    // that failed (nieUruchomiony forgets the script), so that a new try
    // fetches the file anew. A file that is not there is told from one that is
    // there but does not run.
    function wczytajProgram() {
      if (typeof RzymskieCyfry === "function") return Promise.resolve();
      return new Promise((gotowe, blad) => {
        document.querySelector("script[data-program]")?.remove();
        const skrypt = document.createElement("script");
        skrypt.dataset.program = "";
        // A new try's address is one that no earlier load of the page used,
        // so that no cache can answer it with a broken copy.
        skrypt.src = g.proby++ ? `${kPlikProgramu}?proba=${Date.now()}.${g.proby}` : kPlikProgramu;
        skrypt.onload = () => (typeof RzymskieCyfry === "function" ? gotowe() : blad(kZepsutyProgram));
        skrypt.onerror = () => blad(kBrakProgramu);
        document.head.append(skrypt);
      });
    }

    // A fresh program, with its own memory and input.
    function uruchom() {
      const b = nowyBieg();
      g.bieg = b;
      zdarzenia.bieg();
      zdarzenia.zmiana();
      zacznij(b);
    }

    // The program loaded, if it must be, and started, for the run b.
    function zacznij(b) {
      const proba = ++b.proby;
      const nieudany = (powod) => nieUruchomiony(b, proba, powod);
      wczytajProgram()
        .then(() => RzymskieCyfry({
          czytaj: (cel) => czytaj(b, cel),
          czekaj: () => czekaj(b),
          pisz: (fd, bajty) => { if (b === g.bieg) zdarzenia.pisane(fd, bajty); },
          onExit: (status) => zakonczony(b, status),
          onAbort: () => nieudany(kZepsutyProgram),
          print: () => {},
          printErr: () => {},
        }))
        .then((modul) => {
          if (b === g.bieg && b.faza === "wczytywanie") {
            b.faza = "dziala";
            zdarzenia.zmiana();
          }
          return modul.ccall("main", "number", ["number", "number"], [0, 0], { async: true });
        })
        .then((status) => zakonczony(b, status))
        .catch((powod) => nieudany(typeof powod === "string" ? powod : kZepsutyProgram));
    }

    return {
      uruchom,
      podaj,
      przerwij,
      zamknij,
      stan,
      kolejka: () => g.bieg.kolejka.reduce((suma, bajty) => suma + bajty.length, 0) - g.bieg.od,
    };
  }

  // ---- The controller: the user's events to the host, its writes to the view

  function nowySterownik() {
    const koder = new TextEncoder();
    const kStrumien = { stream: true };
    const s = {
      // Listeners that a driving script gave (window.rzymskieCyfry.sluchacze,
      // set before this script runs, or sluchaj() below): each gets every
      // run's start, writes, reads and end.
      sluchacze: window.rzymskieCyfry?.sluchacze ?? [],
      dekodery: [], // the run's text from its bytes: what it reads, writes, and its errors
      echoOdLinii: true, // what the run read last ended a line: its decoder holds nothing
      widok: null, // the view
      gospodarz: null, // the program host
      przeladuj: false, // the user took the new version: its worker's taking over reloads the page
    };
    // The text of a line read, for its echo. A short line of ASCII is its
    // own text, which a batch of a million lines gets a third of a second
    // sooner than from the decoder's calls (bench/README.md).
    function echo(bajty) {
      const koniec = bajty.length - 1;
      if (s.echoOdLinii && koniec < 64 && bajty[koniec] === 10) {
        let tekst = "";
        for (let i = 0; i <= koniec && bajty[i] < 0x80; i++) tekst += String.fromCharCode(bajty[i]);
        if (tekst.length === bajty.length) return tekst;
      }
      s.echoOdLinii = bajty[koniec] === 10;
      return s.dekodery[0].decode(bajty, kStrumien);
    }
    const powiadom = (zdarzenie) => {
      for (const sluchacz of s.sluchacze) sluchacz(zdarzenie);
    };
    const pokazStan = () => s.widok.pokaz(s.gospodarz.stan());

    // Bytes for the program's standard input, from the user or a driver.
    function wyslijBajty(bajty) {
      if (bajty.length) s.widok.wyslano(policzLinie(bajty));
      s.gospodarz.podaj(bajty);
    }

    // A fresh start; the screen keeps the earlier runs above a line that says
    // the program started again.
    function uruchom() {
      if (s.widok.maTekst()) s.widok.notka("[Program uruchomiony od nowa.]");
      s.gospodarz.uruchom();
    }

    s.widok = nowyWidok({
      wyslij: (tekst) => wyslijBajty(koder.encode(tekst)),
      zakoncz: (tekst) => {
        if (tekst) wyslijBajty(koder.encode(tekst));
        s.gospodarz.zamknij();
      },
      przerwij: () => {
        const przerwano = s.gospodarz.przerwij();
        if (!przerwano) return;
        const { pominiete: n, ucieto } = przerwano;
        const co = [];
        if (ucieto) co.push("ucięto bieżący wiersz");
        if (n || !ucieto) co.push(`pominięto ${n} ${odmianaWiersza(n)}`);
        const tekst = `Przerwano: ${co.join(" i ")}.`;
        s.widok.notka(`[${tekst}]`);
        s.widok.oglos(tekst);
        pokazStan();
      },
      uruchom,
      wczytajNowa: zaladujNowaWersje,
    });
    s.gospodarz = nowyGospodarz({
      bieg: () => {
        s.dekodery = [new TextDecoder(), new TextDecoder(), new TextDecoder()];
        s.echoOdLinii = true;
        if (s.sluchacze.length) powiadom({ rodzaj: "bieg" });
      },
      czytane: (bajty, naEkranie) => {
        if (s.sluchacze.length) powiadom({ rodzaj: "czytaj", bajty: bajty.slice() });
        if (naEkranie) s.widok.dopisz(echo(bajty), "wpis");
      },
      pisane: (fd, bajty) => {
        if (s.sluchacze.length) powiadom({ rodzaj: "pisz", fd, bajty: bajty.slice() });
        s.widok.dopisz(s.dekodery[fd].decode(bajty, kStrumien), fd === 2 ? "blad" : "");
      },
      koniecWejscia: () => s.widok.dokonczWiersz(),
      zmiana: pokazStan,
      koniec: (status) => {
        pokazStan();
        if (s.sluchacze.length) powiadom({ rodzaj: "koniec", status });
      },
    });

    // From a web host (not from disk) the page can be installed and works
    // offline: its manifest, and a service worker that keeps its files. A
    // new version's worker waits until the user takes it: a line says it is
    // there, and its button lets it take over and loads the page anew.
    let rejestracja = null;
    function zaladujNowaWersje() {
      s.przeladuj = true;
      if (rejestracja?.waiting) rejestracja.waiting.postMessage("aktywuj");
      else location.reload();
    }
    if (location.protocol !== "file:" && "serviceWorker" in navigator) {
      const manifest = document.createElement("link");
      manifest.rel = "manifest";
      manifest.href = "manifest.webmanifest";
      document.head.append(manifest);
      navigator.serviceWorker.addEventListener("controllerchange", () => {
        if (s.przeladuj) location.reload();
      });
      navigator.serviceWorker.register("sw.js").then((zarejestrowany) => {
        rejestracja = zarejestrowany;
        const pokazNowa = () => {
          if (navigator.serviceWorker.controller) s.widok.pokazNowaWersje();
        };
        if (rejestracja.waiting) pokazNowa();
        rejestracja.addEventListener("updatefound", () => {
          const nowy = rejestracja.installing;
          nowy?.addEventListener("statechange", () => {
            if (nowy.state === "installed") pokazNowa();
          });
        });
      }).catch(() => {});
    }

    // For scripts that drive the page, as the tests do: standard input as
    // bytes (a string of char codes 0 to 255), which go as a paste's do,
    // its end, how the run stands, how much the page keeps, and listeners
    // for every byte written and read.
    window.rzymskieCyfry = {
      podaj: (tekst) => wyslijBajty(Uint8Array.from(tekst, (znak) => znak.charCodeAt(0))),
      zamknijWejscie: () => s.gospodarz.zamknij(),
      czeka: () => s.gospodarz.stan().czeka,
      stan: () => {
        const stan = s.gospodarz.stan();
        return { status: stan.status, czeka: stan.czeka };
      },
      trzyma: () => ({ ...s.widok.trzyma(), kolejka: s.gospodarz.kolejka() }),
      sluchaj: (sluchacz) => s.sluchacze.push(sluchacz),
    };
    uruchom();
  }

  nowySterownik();
})();
