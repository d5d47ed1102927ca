// The whole dialogue as the README states it, written plainly and sharing no
// code with the program: the input whole in memory, texts as std::string, no
// blocks. The delivery harness (delivery.cpp) holds the program to it byte
// for byte.
#ifndef RZYMSKIE_CYFRY_TESTS_REFERENCE_H_
#define RZYMSKIE_CYFRY_TESTS_REFERENCE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dialog_texts.h"
#include "kanoniczne.h"

namespace reference {

inline std::string Wynik(const std::string& wartosc) {
  return dialog_texts::kPrzedWynikiem + wartosc + dialog_texts::kPoWyniku;
}

// What the dialogue writes for an input, and when: before it first looks at
// byte i of the input (i == input size: the end of input), it has written
// wyjscie[0, przed[i]). That much must be on the screen whenever the
// program waits for byte i; przed ends where the dialogue stops looking.
struct Przebieg {
  std::string wyjscie;
  std::vector<std::size_t> przed;
};

// The value of each canonical numeral.
inline const std::unordered_map<std::string, int>& Wartosci() {
  static const std::unordered_map<std::string, int> wartosci = [] {
    std::unordered_map<std::string, int> mapa;
    for (int liczba = 1; liczba <= 4999; ++liczba)
      mapa[kanoniczne::Zapis(liczba)] = liczba;
    return mapa;
  }();
  return wartosci;
}

class Dialog {
 public:
  explicit Dialog(std::string_view wejscie) : wejscie_(wejscie) {}

  Przebieg Przebiegnij() {
    while (true) {
      Pisz(dialog_texts::kMenu);
      std::int64_t wybor = 0;
      const Odczyt odczyt = CzytajLiczbe(wybor);
      if (odczyt == Odczyt::kKoniec ||
          (odczyt == Odczyt::kLiczba && wybor == 0))
        break;
      if (odczyt == Odczyt::kLiczba && wybor == 1 && !Rzymska()) break;
      if (odczyt == Odczyt::kLiczba && wybor == 2 && !Arabska()) break;
    }
    return przebieg_;
  }

 private:
  enum class Odczyt { kLiczba, kNieLiczba, kKoniec };

  void Pisz(const std::string& tekst) { przebieg_.wyjscie += tekst; }

  // The byte at the reading position, or none at the end of input.
  std::optional<char> Zajrzyj() {
    while (przebieg_.przed.size() <= pozycja_) {
      przebieg_.przed.push_back(przebieg_.wyjscie.size());
    }
    if (pozycja_ == wejscie_.size()) return std::nullopt;
    return wejscie_[pozycja_];
  }

  static bool Bialy(char znak) {
    return znak == ' ' || znak == '\t' || znak == '\n' || znak == '\v' ||
           znak == '\f' || znak == '\r';
  }

  // False at the end of input.
  bool PominBiale() {
    for (auto znak = Zajrzyj(); znak; znak = Zajrzyj()) {
      if (!Bialy(*znak)) return true;
      ++pozycja_;
    }
    return false;
  }

  std::string CzytajSlowo() {
    std::string slowo;
    for (auto znak = Zajrzyj(); znak && !Bialy(*znak); znak = Zajrzyj()) {
      slowo += *znak;
      ++pozycja_;
    }
    return slowo;
  }

  // Whitespace, an optional sign, digits; out of 32-bit range the nearest
  // bound. Without a digit, the rest of the word goes.
  Odczyt CzytajLiczbe(std::int64_t& liczba) {
    if (!PominBiale()) return Odczyt::kKoniec;
    bool ujemna = false;
    if (*Zajrzyj() == '+' || *Zajrzyj() == '-') {
      ujemna = *Zajrzyj() == '-';
      ++pozycja_;
    }
    std::string cyfry;
    for (auto znak = Zajrzyj(); znak && *znak >= '0' && *znak <= '9';
         znak = Zajrzyj()) {
      cyfry += *znak;
      ++pozycja_;
    }
    if (cyfry.empty()) {
      CzytajSlowo();
      return Odczyt::kNieLiczba;
    }
    const std::size_t znaczace = cyfry.find_first_not_of('0');
    const std::string bez_zer =
        znaczace == std::string::npos ? "0" : cyfry.substr(znaczace);
    liczba = bez_zer.size() > 10 ? std::int64_t{1} << 40 : std::stoll(bez_zer);
    if (ujemna) liczba = -liczba;
    if (liczba > 2147483647) liczba = 2147483647;
    if (liczba < -2147483648LL) liczba = -2147483648LL;
    return Odczyt::kLiczba;
  }

  bool Rzymska() {
    Pisz(dialog_texts::kPytanieORzymska);
    if (!PominBiale()) return false;
    const auto it = Wartosci().find(CzytajSlowo());
    Pisz(it == Wartosci().end() ? dialog_texts::kSkarga
                                : Wynik(std::to_string(it->second)));
    return true;
  }

  bool Arabska() {
    Pisz(dialog_texts::kPytanieOLiczbe);
    std::int64_t liczba = 0;
    switch (CzytajLiczbe(liczba)) {
      case Odczyt::kKoniec: return false;
      case Odczyt::kNieLiczba: Pisz(dialog_texts::kSkarga); break;
      case Odczyt::kLiczba:
        Pisz(Wynik(liczba >= 1 && liczba <= 4999
                       ? kanoniczne::Zapis(static_cast<int>(liczba))
                       : dialog_texts::kPozaZakresem));
        break;
    }
    return true;
  }

  std::string_view wejscie_;
  std::size_t pozycja_ = 0;
  Przebieg przebieg_;
};

inline Przebieg Przebiegnij(std::string_view wejscie) {
  return Dialog(wejscie).Przebiegnij();
}

}  // namespace reference

#endif  // RZYMSKIE_CYFRY_TESTS_REFERENCE_H_
