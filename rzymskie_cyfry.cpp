// rzymskie_cyfry: converts between Roman numerals and Arabic numbers in a
// Polish-language console dialogue on standard input and output.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>

namespace {

// The symbol groups of Roman notation and their values, index for index,
// largest first; thousands are written as repeated M.
// clang-format off
const std::string  roman[]   = {"M",  "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
const std::int32_t decimal[] = {1000, 900,  500, 400,  100, 90,   50,  40,   10,  9,    5,   4,    1};
// clang-format on

const std::string kPozaZakresem = "PODALES LICZBE Z POZA ZAKRESU";
const std::int32_t kNajwieksza = 4999;

const char kMenu[] =
    "Wybierz opcje zamiany jaka cie interesuje:\n"
    "1.rzymskie-arabskie\n"
    "2.arabskie-rzymskie\n"
    "0.wyjscie\n";
const char kPytanieOLiczbe[] = "Prosze podac liczbe do zamiany(1-4999):\n";
const char kPytanieORzymska[] = "Prosze podac liczbe do zamiany:\n";
const char kPrzedWynikiem[] = "Twoja liczba po zamianie to: ";
const char kPoWyniku[] = "\n\n";
const char kSkarga[] = "Podales niepoprawna liczbe!\n\n";

// Roman numeral of 1..4999 (4000 and up with four M); the out-of-range text
// for any other number.
std::string ArabRzym(std::int32_t liczba) {
  if (liczba <= 0 || liczba > kNajwieksza) return kPozaZakresem;
  std::string wynik;
  for (std::size_t i = 0; i < std::size(decimal); ++i) {
    while (decimal[i] <= liczba) {
      liczba -= decimal[i];
      wynik += roman[i];
    }
  }
  return wynik;
}

// Value of one of the letters I V X L C D M (exact code, no case folding);
// 0 for any other character.
std::int32_t ZnakNaLiczbe(char znak) {
  switch (znak) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return 0;
  }
}

// Value of a text read right to left: a letter is subtracted when its right
// neighbour is strictly greater, else added. Never fails: 0 for the empty
// text, and a value beyond the range of a Number comes back as its largest.
std::int32_t RzymArab(std::string tekst) {
  // Each character moves the total by at most 1000, so 64 bits cannot
  // overflow for any text that fits in an address space.
  std::int64_t suma = 0;
  std::int32_t poprzednia = 0;
  for (auto it = tekst.rbegin(); it != tekst.rend(); ++it) {
    const std::int32_t wartosc = ZnakNaLiczbe(*it);
    suma += wartosc < poprzednia ? -wartosc : wartosc;
    poprzednia = wartosc;
  }
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(suma, std::numeric_limits<std::int32_t>::max()));
}

// True exactly when the text is written the way ArabRzym writes its value.
// Like RzymArab, it takes the text by value and so works on its own copy.
// cppcheck-suppress passedByValue
// NOLINTNEXTLINE(performance-unnecessary-value-param)
bool SprawdzPoprawnosc(std::string tekst) {
  return ArabRzym(RzymArab(tekst)) == tekst;
}

// Outcome of reading one item where a number is expected.
enum class Odczyt { kLiczba, kNieLiczba, kKoniec };

// Skips whitespace; false when the input ends (or fails) before another item.
bool JestNastepnaPozycja() { return !(std::cin >> std::ws).eof(); }

// Drops the rest of the current word, up to the next whitespace or the end.
void PominReszteSlowa() {
  std::streambuf* wejscie = std::cin.rdbuf();
  for (int znak = wejscie->sgetc();
       znak != EOF && std::isspace(static_cast<unsigned char>(znak)) == 0;
       znak = wejscie->snextc()) {
  }
}

// Reads an integer item into liczba. A value beyond the range of a Number
// arrives as the nearest bound; a word that holds no integer is skipped and
// leaves liczba untouched.
Odczyt WczytajLiczbe(std::int32_t& liczba) {
  if (!JestNastepnaPozycja()) return Odczyt::kKoniec;
  std::int32_t wczytana = 0;
  std::cin >> wczytana;
  if (std::cin.fail()) {
    std::cin.clear();
    // A failed extraction stores 0 when there were no digits, and the bound
    // that was passed when the digits did not fit.
    if (wczytana == 0) {
      PominReszteSlowa();
      return Odczyt::kNieLiczba;
    }
  }
  liczba = wczytana;
  return Odczyt::kLiczba;
}

template <typename Wartosc>
void WypiszWynik(const Wartosc& wartosc) {
  std::cout << kPrzedWynikiem << wartosc << kPoWyniku;
}

// Choice 2: asks for a number and writes its numeral; false at end of input.
bool DialogArabski() {
  std::cout << kPytanieOLiczbe;
  std::int32_t liczba = 0;
  switch (WczytajLiczbe(liczba)) {
    case Odczyt::kKoniec: return false;
    case Odczyt::kNieLiczba: std::cout << kSkarga; break;
    case Odczyt::kLiczba: WypiszWynik(ArabRzym(liczba)); break;
  }
  return true;
}

// Choice 1: asks for a numeral and writes its value or the complaint; false
// at end of input, leaving the buffer as it was.
bool DialogRzymski(std::string& bufor) {
  std::cout << kPytanieORzymska;
  if (!JestNastepnaPozycja()) return false;
  std::cin >> bufor;
  if (SprawdzPoprawnosc(bufor)) {
    WypiszWynik(RzymArab(bufor));
  } else {
    std::cout << kSkarga;
  }
  return true;
}

// Flushes what is left and turns lost output or a failed read into status 1.
int Zakoncz() {
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::cerr << "rzymskie_cyfry: blad zapisu na standardowe wyjscie\n";
    return EXIT_FAILURE;
  }
  if (std::cin.bad() || std::ferror(stdin) != 0) {
    std::cerr << "rzymskie_cyfry: blad odczytu ze standardowego wejscia\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main() {
  std::string bufor;
  std::int32_t wybor = 1;
  while (wybor != 0) {
    std::cout << kMenu;
    const Odczyt odczyt = WczytajLiczbe(wybor);
    if (odczyt == Odczyt::kKoniec) break;
    if (odczyt == Odczyt::kNieLiczba) continue;
    const bool dalej = wybor == 1   ? DialogRzymski(bufor)
                       : wybor == 2 ? DialogArabski()
                                    : true;
    if (!dalej) break;
  }
  return Zakoncz();
}
