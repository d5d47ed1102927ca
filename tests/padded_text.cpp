// Compiled by the tests padded_text.*, never run: the output's piece copy
// takes a text from the storage that has a piece to spare after it
// (ZAPAS=1), and refuses a plain view, which need not have one (ZAPAS=0).
#include <string_view>

#include "program.h"

#ifndef ZAPAS
#define ZAPAS 1
#endif

int main() {
#if ZAPAS
  constexpr Miejsce kTekst = "ab";
  DopiszCzekajac(kTekst);
#else
  DopiszCzekajac(std::string_view("ab"));
#endif
  return 0;
}
