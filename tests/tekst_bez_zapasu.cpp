// Compiled by the test padded_text, never run: a text made in a constant
// expression from storage without a piece to spare after its start must not
// compile (ZAPAS=0), and the same text with the piece must (ZAPAS=1).
#include <iterator>

#include "program.h"

#ifndef ZAPAS
#define ZAPAS 1
#endif

namespace {
constexpr char kKrotki[3 + (ZAPAS != 0 ? kKawalek : 0)] = "ab";
constexpr TekstZZapasem kTekst(kKrotki, 2, std::end(kKrotki));
}  // namespace

int main() { return static_cast<int>(kTekst.size()); }
