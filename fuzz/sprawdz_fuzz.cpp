// The validation must agree, on any bytes at all, with the canonical form
// defined independently of the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kanoniczne.h"
#include "program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dane,
                                      std::size_t rozmiar) {
  static const kanoniczne::Zbior poprawne;
  const std::string tekst(reinterpret_cast<const char*>(dane), rozmiar);
  const bool werdykt = SprawdzPoprawnosc(tekst);
  if (werdykt != poprawne.Zawiera(tekst)) std::abort();
  if (werdykt) {
    const std::int32_t liczba = RzymArab(tekst);
    if (liczba < 1 || liczba > 4999 || kanoniczne::Zapis(liczba) != tekst) {
      std::abort();
    }
  }
  return 0;
}
