// The canonical Roman numerals, defined independently of the program: up to
// four M, then one hundreds, one tens and one units group, not all empty.
#ifndef RZYMSKIE_CYFRY_TESTS_KANONICZNE_H_
#define RZYMSKIE_CYFRY_TESTS_KANONICZNE_H_

#include <string>
#include <unordered_set>

namespace kanoniczne {

inline const char* const kTysiace[] = {"", "M", "MM", "MMM", "MMMM"};
inline const char* const kSetki[] = {"",  "C",  "CC",  "CCC",  "CD",
                                     "D", "DC", "DCC", "DCCC", "CM"};
inline const char* const kDziesiatki[] = {"",  "X",  "XX",  "XXX",  "XL",
                                          "L", "LX", "LXX", "LXXX", "XC"};
inline const char* const kJednosci[] = {"",  "I",  "II",  "III",  "IV",
                                        "V", "VI", "VII", "VIII", "IX"};

// The numeral of 1..4999, group by group.
inline std::string Zapis(int liczba) {
  return std::string(kTysiace[liczba / 1000]) + kSetki[liczba / 100 % 10] +
         kDziesiatki[liczba / 10 % 10] + kJednosci[liczba % 10];
}

// All 4999 canonical numerals, as every combination of the four groups.
class Zbior {
 public:
  Zbior() {
    for (const char* t : kTysiace)
      for (const char* s : kSetki)
        for (const char* d : kDziesiatki)
          for (const char* j : kJednosci) {
            std::string tekst = std::string(t) + s + d + j;
            if (!tekst.empty()) teksty_.insert(std::move(tekst));
          }
  }
  bool Zawiera(const std::string& tekst) const {
    return teksty_.count(tekst) > 0;
  }
  std::size_t Rozmiar() const { return teksty_.size(); }

 private:
  std::unordered_set<std::string> teksty_;
};

}  // namespace kanoniczne

#endif  // RZYMSKIE_CYFRY_TESTS_KANONICZNE_H_
