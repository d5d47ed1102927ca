// Runs the whole program on standard input with its output caught in memory,
// and aborts unless that output is a sequence of the program's own pieces:
// the menu, then after each menu the end, another menu, or a prompt followed
// by the end, the complaint or a result line. A numeral result must be
// canonical (or the out-of-range text), a number result from 1 to 4999.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kanoniczne.h"
#include "program.h"

namespace {

const kanoniczne::Zbior& Kanoniczne() {
  static const kanoniczne::Zbior zbior;
  return zbior;
}

bool JestLiczba(std::string_view tekst) {
  if (tekst.empty() || tekst.size() > 4 || tekst[0] == '0') return false;
  int liczba = 0;
  for (char znak : tekst) {
    if (znak < '0' || znak > '9') return false;
    liczba = liczba * 10 + (znak - '0');
  }
  return liczba <= 4999;
}

bool JestRzymska(std::string_view tekst) {
  return tekst == kPozaZakresem || Kanoniczne().Zawiera(std::string(tekst));
}

// Takes `kawalek` off the front of `reszta` if it stands there.
bool Zdejmij(std::string_view& reszta, std::string_view kawalek) {
  if (reszta.substr(0, kawalek.size()) != kawalek) return false;
  reszta.remove_prefix(kawalek.size());
  return true;
}

// After a prompt: the end, the complaint, or a result line whose value passes.
bool PoPytaniu(std::string_view& reszta,
               bool (*wartosc_poprawna)(std::string_view)) {
  if (reszta.empty() || Zdejmij(reszta, kSkarga)) return true;
  if (!Zdejmij(reszta, kPrzedWynikiem)) return false;
  const std::size_t koniec = reszta.find(kPoWyniku);
  if (koniec == std::string_view::npos) return false;
  const bool dobra = wartosc_poprawna(reszta.substr(0, koniec));
  reszta.remove_prefix(koniec + std::string_view(kPoWyniku).size());
  return dobra;
}

bool WyjscieDobre(std::string_view reszta) {
  while (true) {
    if (!Zdejmij(reszta, kMenu)) return false;
    if (reszta.empty()) return true;
    if (Zdejmij(reszta, kPytanieOLiczbe)) {
      if (!PoPytaniu(reszta, JestRzymska)) return false;
    } else if (Zdejmij(reszta, kPytanieORzymska)) {
      if (!PoPytaniu(reszta, JestLiczba)) return false;
    }
    if (reszta.empty()) return true;
  }
}

}  // namespace

int main() {
#ifdef __AFL_HAVE_MANUAL_CONTROL
  // Fork each run from here, after the program's start-up has been done once.
  __AFL_INIT();
#endif
  const int wyjscie = memfd_create("wyjscie", 0);
  if (wyjscie < 0 || dup2(wyjscie, STDOUT_FILENO) < 0) return EXIT_FAILURE;
  // Read from a file or pipe, written to memory, the program must succeed.
  if (rzymskie_cyfry_main() != EXIT_SUCCESS) std::abort();

  std::string tekst;
  char blok[65536];
  ssize_t przeczytane = 0;
  for (off_t od = 0; (przeczytane = pread(wyjscie, blok, sizeof blok, od)) > 0;
       od += przeczytane) {
    tekst.append(blok, static_cast<std::size_t>(przeczytane));
  }
  if (przeczytane < 0 || !WyjscieDobre(tekst)) std::abort();
  return EXIT_SUCCESS;
}
