// rzymskie_cyfry: converts between Roman numerals and Arabic numbers in a
// Polish-language console dialogue on standard input and output.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The symbol groups of Roman notation and their values, index for index,
// largest first; thousands are written as repeated M.
// clang-format off
const std::string  roman[]   = {"M",  "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
const std::int32_t decimal[] = {1000, 900,  500, 400,  100, 90,   50,  40,   10,  9,    5,   4,    1};
// clang-format on

const std::string kPozaZakresem = "PODALES LICZBE Z POZA ZAKRESU";
const std::int32_t kNajwieksza = 4999;

constexpr std::string_view kMenu =
    "Wybierz opcje zamiany jaka cie interesuje:\n"
    "1.rzymskie-arabskie\n"
    "2.arabskie-rzymskie\n"
    "0.wyjscie\n";
constexpr std::string_view kPytanieOLiczbe =
    "Prosze podac liczbe do zamiany(1-4999):\n";
constexpr std::string_view kPytanieORzymska =
    "Prosze podac liczbe do zamiany:\n";
constexpr std::string_view kPrzedWynikiem = "Twoja liczba po zamianie to: ";
constexpr std::string_view kPoWyniku = "\n\n";
constexpr std::string_view kSkarga = "Podales niepoprawna liczbe!\n\n";

// Roman numeral of 1..4999, by greedy subtraction over the numeral table.
std::string ZlozLiczbeRzymska(std::int32_t liczba) {
  std::string wynik;
  for (std::size_t i = 0; i < std::size(decimal); ++i) {
    while (decimal[i] <= liczba) {
      liczba -= decimal[i];
      wynik += roman[i];
    }
  }
  return wynik;
}

// Every numeral, indexed by its number (index 0 unused). Written once at
// start-up, so that a request costs a lookup rather than a walk whose
// branches the processor cannot predict.
const std::vector<std::string> kLiczbyRzymskie = [] {
  std::vector<std::string> liczby(kNajwieksza + 1);
  for (std::int32_t liczba = 1; liczba <= kNajwieksza; ++liczba) {
    liczby[static_cast<std::size_t>(liczba)] = ZlozLiczbeRzymska(liczba);
  }
  return liczby;
}();

// Roman numeral of 1..4999 (4000 and up with four M); the out-of-range text
// for any other number.
std::string ArabRzym(std::int32_t liczba) {
  if (liczba <= 0 || liczba > kNajwieksza) return kPozaZakresem;
  return kLiczbyRzymskie[static_cast<std::size_t>(liczba)];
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

// Standard output, written to the system in large blocks. A failed write is
// final: the rest is dropped, and every later flush reports the loss.
class WyjscieStandardowe : public std::streambuf {
 public:
  WyjscieStandardowe() { setp(bufor_, bufor_ + sizeof bufor_); }

 protected:
  int_type overflow(int_type znak) override {
    if (!Oproznij()) return traits_type::eof();
    if (!traits_type::eq_int_type(znak, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(znak);
      pbump(1);
    }
    return traits_type::not_eof(znak);
  }

  std::streamsize xsputn(const char* znaki, std::streamsize ile) override {
    if (ile > epptr() - pptr()) return std::streambuf::xsputn(znaki, ile);
    std::memcpy(pptr(), znaki, static_cast<std::size_t>(ile));
    pbump(static_cast<int>(ile));
    return ile;
  }

  int sync() override { return Oproznij() ? 0 : -1; }

 private:
  bool Oproznij() {
    for (const char* reszta = pbase(); reszta < pptr() && !blad_;) {
      const ssize_t zapisane = write(STDOUT_FILENO, reszta,
                                     static_cast<std::size_t>(pptr() - reszta));
      if (zapisane > 0) {
        reszta += zapisane;
      } else if (zapisane == 0 || errno != EINTR) {
        blad_ = true;
      }
    }
    setp(bufor_, bufor_ + sizeof bufor_);
    return !blad_;
  }

  char bufor_[1 << 16]{};
  bool blad_ = false;
};

// Standard input, read from the system in large blocks. Standard output is
// flushed before each such read and only then, so that everything written is
// on the screen whenever the program waits, while requests that are already
// in the buffer cost no system call.
class WejscieStandardowe : public std::streambuf {
 public:
  bool BladOdczytu() const { return blad_; }

 protected:
  int_type underflow() override {
    if (gptr() == egptr() && !koniec_) Wczytaj();
    return gptr() < egptr() ? traits_type::to_int_type(*gptr())
                            : traits_type::eof();
  }

 private:
  // End of input and read errors are final: nothing is read after either.
  void Wczytaj() {
    std::cout.flush();
    ssize_t przeczytane = 0;
    do {
      przeczytane = read(STDIN_FILENO, bufor_, sizeof bufor_);
    } while (przeczytane < 0 && errno == EINTR);
    if (przeczytane > 0) {
      setg(bufor_, bufor_, bufor_ + przeczytane);
    } else {
      koniec_ = true;
      blad_ = przeczytane < 0;
    }
  }

  char bufor_[1 << 16]{};
  bool koniec_ = false;
  bool blad_ = false;
};

// Outcome of reading one item where a number is expected.
enum class Odczyt { kLiczba, kNieLiczba, kKoniec };

const int kKoniecWejscia = std::char_traits<char>::eof();

// Space, tab, line feed, vertical tab, form feed and carriage return.
bool JestBialy(int znak) {
  return znak == ' ' || (znak >= '\t' && znak <= '\r');
}

// Moves past whitespace (biale) or past everything else (!biale); returns
// the character it stopped at, or kKoniecWejscia.
int PominZnaki(bool biale) {
  std::streambuf* const wejscie = std::cin.rdbuf();
  int znak = wejscie->sgetc();
  while (znak != kKoniecWejscia && JestBialy(znak) == biale) {
    znak = wejscie->snextc();
  }
  return znak;
}

// Skips whitespace; false when the input ends (or fails) before another item.
bool JestNastepnaPozycja() { return PominZnaki(true) != kKoniecWejscia; }

// Replaces slowo with the characters up to the next whitespace or the end.
void WczytajSlowo(std::string& slowo) {
  slowo.clear();
  std::streambuf* const wejscie = std::cin.rdbuf();
  for (int znak = wejscie->sgetc(); znak != kKoniecWejscia && !JestBialy(znak);
       znak = wejscie->snextc()) {
    slowo += static_cast<char>(znak);
  }
}

// Drops the rest of the current word, up to the next whitespace or the end.
void PominReszteSlowa() { PominZnaki(false); }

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

// Writes a text as it stands. It goes straight to the output buffer, which
// itself keeps track of failed writes.
void Pisz(std::string_view tekst) {
  std::cout.rdbuf()->sputn(tekst.data(),
                           static_cast<std::streamsize>(tekst.size()));
}

void WypiszWynik(std::string_view wartosc) {
  Pisz(kPrzedWynikiem);
  Pisz(wartosc);
  Pisz(kPoWyniku);
}

// A number in plain decimal, as a stream writes it by default: a minus sign
// only when negative, no grouping, no padding.
void WypiszWynik(std::int32_t liczba) {
  char cyfry[16];
  const auto koniec = std::to_chars(std::begin(cyfry), std::end(cyfry), liczba);
  WypiszWynik(
      std::string_view(cyfry, static_cast<std::size_t>(koniec.ptr - cyfry)));
}

// Choice 2: asks for a number and writes its numeral; false at end of input.
bool DialogArabski() {
  Pisz(kPytanieOLiczbe);
  std::int32_t liczba = 0;
  switch (WczytajLiczbe(liczba)) {
    case Odczyt::kKoniec: return false;
    case Odczyt::kNieLiczba: Pisz(kSkarga); break;
    case Odczyt::kLiczba: WypiszWynik(ArabRzym(liczba)); break;
  }
  return true;
}

// Choice 1: asks for a numeral and writes its value or the complaint; false
// at end of input, leaving the buffer as it was.
bool DialogRzymski(std::string& bufor) {
  Pisz(kPytanieORzymska);
  if (!JestNastepnaPozycja()) return false;
  WczytajSlowo(bufor);
  if (SprawdzPoprawnosc(bufor)) {
    WypiszWynik(RzymArab(bufor));
  } else {
    Pisz(kSkarga);
  }
  return true;
}

// Flushes what is left and turns lost output or a failed read into status 1.
int Zakoncz(const WejscieStandardowe& wejscie) {
  if (!std::cout.flush()) {
    std::cerr << "rzymskie_cyfry: blad zapisu na standardowe wyjscie\n";
    return EXIT_FAILURE;
  }
  if (wejscie.BladOdczytu()) {
    std::cerr << "rzymskie_cyfry: blad odczytu ze standardowego wejscia\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main() {
  // Both standard streams go through buffers of our own; the input buffer
  // flushes the output whenever the program is about to wait, so no tie is
  // needed besides. The streams get their own buffers back before exit.
  WyjscieStandardowe wyjscie;
  WejscieStandardowe wejscie;
  std::cin.tie(nullptr);
  std::streambuf* const poprzednie_wyjscie = std::cout.rdbuf(&wyjscie);
  std::streambuf* const poprzednie_wejscie = std::cin.rdbuf(&wejscie);

  std::string bufor;
  std::int32_t wybor = 1;
  while (wybor != 0) {
    Pisz(kMenu);
    const Odczyt odczyt = WczytajLiczbe(wybor);
    if (odczyt == Odczyt::kKoniec) break;
    if (odczyt == Odczyt::kNieLiczba) continue;
    const bool dalej = wybor == 1   ? DialogRzymski(bufor)
                       : wybor == 2 ? DialogArabski()
                                    : true;
    if (!dalej) break;
  }
  const int status = Zakoncz(wejscie);
  std::cin.rdbuf(poprzednie_wejscie);
  std::cout.rdbuf(poprzednie_wyjscie);
  return status;
}
