// The validation must agree, on any bytes at all, with the canonical form
// defined independently of the program.
#include <array>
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
  // The dialogue checks a word of up to 17 bytes in pieces that reach past
  // its end; here the bytes that follow it are the input's own, repeated.
  if (rozmiar > 0 && rozmiar <= 17) {
    std::array<char, 32> miejsce{};
    for (std::size_t i = 0; i < miejsce.size(); ++i) {
      miejsce[i] = static_cast<char>(dane[i % rozmiar]);
    }
    if ((WartoscSlowa({miejsce.data(), rozmiar}) != 0) != werdykt) {
      std::abort();
    }
  }
  if (werdykt) {
    const std::int32_t liczba = RzymArab(tekst);
    if (liczba < 1 || liczba > 4999 || kanoniczne::Zapis(liczba) != tekst) {
      std::abort();
    }
  }
  return 0;
}
