// rzymskie_cyfry: converts between Roman numerals and Arabic numbers in a
// Polish-language console dialogue on standard input and output.
//
// Read top to bottom, in four sections: the numeral table and the
// conversions; the I/O layer over the system's read and write; reading items
// (numbers and words) from the input; the dialogue with the texts it writes;
// and main last.
//
// A name that ends in Czekajac ("waiting") may wait for standard input or
// output, and may end the run when output is lost. Besides them only the
// waits themselves (CzekajNa...) and BladZapisu, which ends the run, do
// either.

#ifdef _WIN32
#include <io.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace {

// ---------------------------------------------------------------------------
// The numeral table and the conversions
// ---------------------------------------------------------------------------

// The symbol groups of Roman notation and their values, index for index,
// largest first; thousands are written as repeated M.
// clang-format off
constexpr std::string_view roman[]   = {"M",  "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
constexpr std::int32_t     decimal[] = {1000, 900,  500, 400,  100, 90,   50,  40,   10,  9,    5,   4,    1};
// clang-format on

constexpr std::int32_t kNajwieksza = 4999;

// The piece in which texts are copied into the output (DopiszDoBloku).
constexpr std::size_t kKawalek = 16;

template <std::size_t N>
class Miejsce;

// A text with a whole piece readable from its start: what the output's
// piece copy takes, and all it takes, since a text shorter than a piece is
// copied as a whole piece. Only Miejsce, the storage that has those bytes,
// makes one, so that no other text can reach the piece copy.
class TekstZZapasem {
 public:
  constexpr const char* data() const { return poczatek_; }
  constexpr std::size_t size() const { return dlugosc_; }
  constexpr std::string_view Widok() const { return {poczatek_, dlugosc_}; }

 private:
  template <std::size_t N>
  friend class Miejsce;
  constexpr TekstZZapasem(const char* poczatek, std::size_t dlugosc)
      : poczatek_(poczatek), dlugosc_(dlugosc) {}
  const char* poczatek_;
  std::size_t dlugosc_;
};

// Room for a text of up to N bytes, with a whole piece in it however short
// the text: a fixed text of the program's, made from its string literal, or
// one written at run time (digits, a numeral), which sets dlugosc.
template <std::size_t N>
class Miejsce {
 public:
  // Left unwritten, for a text written at run time over it: zeroing a
  // numeral's room first measured slower (bench/README.md).
  Miejsce() {}  // NOLINT(cppcoreguidelines-pro-type-member-init)
  // Made from a string literal, as the fixed texts are written.
  // cppcheck-suppress noExplicitConstructor
  constexpr Miejsce(const char (&tekst)[N + 1]) : znaki{}, dlugosc(N) {
    for (std::size_t i = 0; i < N; ++i) znaki[i] = tekst[i];
  }
  constexpr operator TekstZZapasem() const {
    assert(dlugosc <= N);
    return {znaki, dlugosc};
  }
  constexpr std::string_view Widok() const { return {znaki, dlugosc}; }

  char znaki[std::max(N, kKawalek)];
  std::size_t dlugosc = 0;
};
template <std::size_t M>
Miejsce(const char (&)[M]) -> Miejsce<M - 1>;

constexpr Miejsce kPozaZakresem = "PODALES LICZBE Z POZA ZAKRESU";

// Calls pisz(group) for each group of the numeral of 1..4999, by greedy
// subtraction over the numeral table.
template <typename Pisz>
constexpr void ZlozLiczbeRzymska(std::int32_t liczba, Pisz pisz) {
  for (std::size_t i = 0; i < std::size(decimal); ++i) {
    for (; decimal[i] <= liczba; liczba -= decimal[i]) pisz(roman[i]);
  }
}

// A numeral of 1..4999 is written in two halves: the hundreds (0 to 49 of
// them, MMMMDCCC at most) and the rest (0 to 99, LXXXVIII at most), each
// of at most eight letters, from tables that the compiler builds from the
// greedy walk.
constexpr std::size_t kPolowa = 8;
struct Polowa {
  char litery[kPolowa]{};
  std::size_t dlugosc = 0;
};
template <std::size_t N>
constexpr std::array<Polowa, N> ZbudujPolowy(std::int32_t mnoznik) {
  std::array<Polowa, N> polowy{};
  for (std::size_t i = 0; i < N; ++i) {
    Polowa& polowa = polowy[i];
    ZlozLiczbeRzymska(static_cast<std::int32_t>(i) * mnoznik,
                      [&](std::string_view grupa) {
                        for (const char litera : grupa) {
                          polowa.litery[polowa.dlugosc++] = litera;
                        }
                      });
  }
  return polowy;
}
constexpr auto kSetki = ZbudujPolowy<kNajwieksza / 100 + 1>(100);
constexpr auto kReszta = ZbudujPolowy<100>(1);

// The longest numeral, 16 letters (MMMMDCCCLXXXVIII).
constexpr std::size_t kNajdluzszaRzymska = 2 * kPolowa;
using LiczbaRzymska = Miejsce<kNajdluzszaRzymska>;

// True for the numbers that have a numeral.
constexpr bool WZakresie(std::int32_t liczba) {
  return liczba > 0 && liczba <= kNajwieksza;
}

// Roman numeral of 1..4999 (4000 and up with four M): each half copied as
// all its eight bytes, the second over the first's padding.
LiczbaRzymska ZapisRzymski(std::int32_t liczba) {
  assert(WZakresie(liczba));
  const Polowa& setki = kSetki[static_cast<std::size_t>(liczba / 100)];
  const Polowa& reszta = kReszta[static_cast<std::size_t>(liczba % 100)];
  LiczbaRzymska rzymska;
  std::copy_n(setki.litery, kPolowa, rzymska.znaki);
  std::copy_n(reszta.litery, kPolowa, rzymska.znaki + setki.dlugosc);
  rzymska.dlugosc = setki.dlugosc + reszta.dlugosc;
  return rzymska;
}

// Roman numeral of 1..4999 (4000 and up with four M); the out-of-range text
// for any other number. The dialogue writes ZapisRzymski's numeral instead,
// which saves building a string for every request; this stays as the
// conversion's plain form, which the unit tests and the benchmark call.
[[maybe_unused]] std::string ArabRzym(std::int32_t liczba) {
  return std::string(WZakresie(liczba) ? ZapisRzymski(liczba).Widok()
                                       : kPozaZakresem.Widok());
}

// Value of one of the letters I V X L C D M (exact code, no case folding);
// 0 for any other character.
constexpr std::int32_t ZnakNaLiczbe(char znak) {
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

// ZnakNaLiczbe for every byte, looked up without a branch.
constexpr auto kWartosciZnakow = [] {
  std::array<std::int32_t, 256> wartosci{};
  for (std::size_t kod = 0; kod != wartosci.size(); ++kod) {
    wartosci[kod] = ZnakNaLiczbe(static_cast<char>(kod));
  }
  return wartosci;
}();

// Value of a text read right to left: a letter is subtracted when its right
// neighbour is strictly greater, else added. Never fails: 0 for the empty
// text, and a value beyond std::int32_t comes back as its largest.
std::int32_t RzymArab(std::string_view tekst) {
  // Each character moves the total by at most 1000, so 64 bits cannot
  // overflow for any text that fits in an address space.
  std::int64_t suma = 0;
  std::int32_t poprzednia = 0;
  for (auto it = tekst.rbegin(); it != tekst.rend(); ++it) {
    const std::int32_t wartosc =
        kWartosciZnakow[static_cast<unsigned char>(*it)];
    suma += wartosc < poprzednia ? -wartosc : wartosc;
    poprzednia = wartosc;
  }
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(suma, std::numeric_limits<std::int32_t>::max()));
}

// Value 1..4999 of a text written exactly the way ArabRzym writes that
// value; 0 for any other text.
std::int32_t WartoscKanonicznej(std::string_view tekst) {
  const std::int32_t liczba = RzymArab(tekst);
  return WZakresie(liczba) && ZapisRzymski(liczba).Widok() == tekst ? liczba
                                                                    : 0;
}

// True exactly when the text is written the way ArabRzym writes its value.
// The dialogue needs the value as well and asks WartoscKanonicznej instead;
// this stays as the validation's plain form, which the unit tests and the
// fuzz target call.
[[maybe_unused]] bool SprawdzPoprawnosc(std::string_view tekst) {
  return WartoscKanonicznej(tekst) != 0;
}

// ---------------------------------------------------------------------------
// The I/O layer: one block of input and one of output, in static storage,
// over the system's read and write
// ---------------------------------------------------------------------------

// A block of input, and of output where nothing better is known: the
// capacity of a pipe; a larger input block measured no faster
// (bench/README.md). A read of a socket of messages takes one message: one
// up to this size arrives whole, and a longer one is a failed read.
constexpr std::size_t kBlok = std::size_t{1} << 16;
// The output block where standard output is a pipe that could be enlarged:
// a quarter of the pipe asked for, the block with which each size of pipe
// was measured (bench/README.md).
constexpr std::size_t kBlokWielki = std::size_t{1} << 18;

// The system underneath, the one place that differs between platforms:
// POSIX read, write and poll, the C runtime's _read and _write on Windows,
// where the standard streams stay in text mode (a line feed leaves as CR LF,
// CR LF reads as a line feed, Ctrl-Z as the end of input), or the web page
// that hosts the program in a browser, whose input reads as a non-blocking
// descriptor's. Reads, writes and the close return what the system
// returns: a count (0 for the close), or -1 with errno set.
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
constexpr int kWejscieStd = 0;
constexpr int kWyjscieStd = 1;
constexpr int kBledyStd = 2;

#ifdef _WIN32
std::ptrdiff_t CzytajZSystemu(int fd, char* dokad, std::size_t ile) {
  return _read(fd, dokad, static_cast<unsigned int>(ile));
}
std::ptrdiff_t PiszDoSystemu(int fd, const char* skad, std::size_t ile) {
  return _write(fd, skad, static_cast<unsigned int>(ile));
}
int ZamknijWyjscie() { return _close(kWyjscieStd); }
// Windows' standard streams are never non-blocking: nothing to wait for.
int CzekajNaWejscie() { return 0; }
#else
// The page's input, read as a non-blocking descriptor is: up to ile bytes
// of a line that the page holds for the program, taken at once; -1 while it
// holds none, or while it wants to draw, and 0 once it has ended the input.
EM_JS(int, CzytajZeStrony, (char* dokad, int ile),
      { return Module["czytaj"](HEAPU8.subarray(dokad, dokad + ile)); });
// Waits (ASYNCIFY unwinds the C++ stack meanwhile) until the page has
// something for the program to read, or has ended the input.
EM_ASYNC_JS(void, CzekajNaStrone, (), { await Module["czekaj"](); });
// Hands bytes to the page, which takes all of them, as a view of the
// program's memory that it reads before it returns.
EM_JS(int, PiszDoStrony, (int fd, const char* skad, int ile), {
  Module["pisz"](fd, HEAPU8.subarray(skad, skad + ile));
  return ile;
});

std::ptrdiff_t CzytajZSystemu(int /*fd*/, char* dokad, std::size_t ile) {
  const int przeczytane = CzytajZeStrony(dokad, static_cast<int>(ile));
  if (przeczytane < 0) errno = EAGAIN;
  return przeczytane;
}
std::ptrdiff_t PiszDoSystemu(int fd, const char* skad, std::size_t ile) {
  return PiszDoStrony(fd, skad, static_cast<int>(ile));
}
// The page has taken every byte as it was written: nothing to close.
int ZamknijWyjscie() { return 0; }
int CzekajNaWejscie() {
  CzekajNaStrone();
  return 0;
}
#endif

// Neither Windows' standard input nor the page is a socket of messages.
bool JestGniazdem(int /*fd*/) { return false; }
std::ptrdiff_t CzytajWiadomosc(int fd, char* dokad, std::size_t ile) {
  return CzytajZSystemu(fd, dokad, ile);
}
// Neither Windows' standard output nor the page is ever non-blocking, nor is
// there a pipe to enlarge.
int CzekajNaWyjscie() { return 0; }
std::size_t PrzygotujWyjscie() { return kBlok; }
#else
constexpr int kWejscieStd = STDIN_FILENO;
constexpr int kWyjscieStd = STDOUT_FILENO;
constexpr int kBledyStd = STDERR_FILENO;

std::ptrdiff_t CzytajZSystemu(int fd, char* dokad, std::size_t ile) {
  return read(fd, dokad, ile);
}
std::ptrdiff_t PiszDoSystemu(int fd, const char* skad, std::size_t ile) {
  return write(fd, skad, ile);
}
// Some systems (NFS, some devices) report a lost write only at the close.
int ZamknijWyjscie() { return close(kWyjscieStd); }

// True when fd is a socket, which CzytajWiadomosc reads.
bool JestGniazdem(int fd) {
  struct stat opis {};
  return fstat(fd, &opis) == 0 && S_ISSOCK(opis.st_mode);
}
// Reads a socket as read does, a message at a time on a socket of messages,
// where read would drop the end of one longer than ile without a word: that
// fails with EMSGSIZE instead.
// NOLINTNEXTLINE(readability-non-const-parameter): recvmsg writes there
std::ptrdiff_t CzytajWiadomosc(int fd, char* dokad, std::size_t ile) {
  iovec miejsce{dokad, ile};
  msghdr wiadomosc{};
  wiadomosc.msg_iov = &miejsce;
  wiadomosc.msg_iovlen = 1;
  const std::ptrdiff_t przeczytane = recvmsg(fd, &wiadomosc, 0);
  if (przeczytane >= 0 && (wiadomosc.msg_flags & MSG_TRUNC) != 0) {
    errno = EMSGSIZE;
    return -1;
  }
  return przeczytane;
}
// Waits until fd is ready for zdarzenie (POLLIN or POLLOUT), for descriptors
// left non-blocking by whoever started the program: 0 then, or the errno of
// a poll that failed otherwise than by an interruption, which the caller
// takes as a failure of its read or write, since another try would fail the
// same way at once and spin.
int CzekajNa(int fd, short zdarzenie) {
  pollfd opis{fd, zdarzenie, 0};
  while (poll(&opis, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}
int CzekajNaWejscie() { return CzekajNa(kWejscieStd, POLLIN); }
int CzekajNaWyjscie() { return CzekajNa(kWyjscieStd, POLLOUT); }

// The pipe asked for, four output blocks.
constexpr int kRuraWielka = 1 << 20;

// The size of the output block: kBlokWielki where standard output is a pipe
// that holds kRuraWielka or can be made to, or as much as the system allows
// down to kBlokWielki (Linux: /proc/sys/fs/pipe-max-size), which cuts the
// writes and the reader's wake-ups fourfold; kBlok anywhere else, and
// whenever that fails. A pipe is enlarged, never shrunk.
std::size_t PrzygotujWyjscie() {
#ifdef F_SETPIPE_SZ
  struct stat opis {};
  if (fstat(kWyjscieStd, &opis) != 0 || !S_ISFIFO(opis.st_mode)) return kBlok;
  const int teraz = fcntl(kWyjscieStd, F_GETPIPE_SZ);
  for (int rura = kRuraWielka; rura >= static_cast<int>(kBlokWielki);
       rura /= 2) {
    if (teraz >= rura || fcntl(kWyjscieStd, F_SETPIPE_SZ, rura) >= rura) {
      return kBlokWielki;
    }
  }
#endif
  return kBlok;
}
#endif

// The output: text waiting for standard output, which leaves in full
// blocks, and whenever the program is about to wait for input.
struct Wyjscie {
  // Texts are copied in whole pieces (TekstZZapasem), and one shorter than
  // a piece as a whole piece: a piece to spare after the largest block.
  char blok[kBlokWielki + kKawalek];
  std::size_t zajete = 0;       // bytes of blok waiting to be written
  std::size_t rozmiar = kBlok;  // how full blok gets before it is written
};
Wyjscie wyjscie;
static_assert(kBlok <= kBlokWielki, "either size of block fits in wyjscie");

// The input: the last block read from standard input, consumed from its
// start.
struct Wejscie {
  char blok[kBlok];
  const char* pozycja = blok;  // the next unread byte of blok
  const char* koniec = blok;   // one past the last byte read into blok
  bool skonczone = false;      // the input has ended or failed: final
  int blad = 0;                // errno of the read that failed; 0 if none
  bool gniazdo = false;        // standard input is a socket (CzytajWiadomosc)
};
Wejscie wejscie;

// Writes ile bytes to fd, as gnulib's full_write does: an interrupted write
// is tried again, and nothing else. Returns 0 once all is written, else the
// errno of the write that stopped it (EAGAIN included), ENOSPC for a write
// that took nothing, as gnulib's full-write.c counts it; *zapisane says how
// far it got.
int ZapiszWszystko(int fd, const char* skad, std::size_t ile,
                   std::size_t* zapisane) {
  *zapisane = 0;
  while (*zapisane < ile) {
    const std::ptrdiff_t wynik =
        PiszDoSystemu(fd, skad + *zapisane, ile - *zapisane);
    if (wynik > 0) {
      *zapisane += static_cast<std::size_t>(wynik);
    } else if (wynik == 0) {
      return ENOSPC;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// Writes "rzymskie_cyfry: CO: CAUSE" as one line on standard error, as far
// as standard error takes it: best effort, never waiting in poll, so that a
// standard error that fails, would block or takes nothing ends the line at
// once (a full standard error that blocks holds the program, as it holds
// any).
void ZglosBlad(std::string_view co, int blad) {
  constexpr std::string_view kNazwa = "rzymskie_cyfry: ";
  const std::string_view przyczyna = std::strerror(blad);
  char linia[256];
  std::size_t dlugosc = 0;
  for (const std::string_view kawalek :
       {kNazwa, co, std::string_view(": "), przyczyna}) {
    const std::size_t ile =
        std::min(kawalek.size(), sizeof linia - 1 - dlugosc);
    std::memcpy(linia + dlugosc, kawalek.data(), ile);
    dlugosc += ile;
  }
  linia[dlugosc++] = '\n';
  std::size_t zapisane = 0;
  ZapiszWszystko(kBledyStd, linia, dlugosc, &zapisane);
}

// Lost output ends the run: nothing more is read, since nothing the program
// did would reach anyone.
[[noreturn]] void BladZapisu(int blad) {
  ZglosBlad("blad zapisu na standardowe wyjscie", blad);
  std::exit(EXIT_FAILURE);
}

// Writes all pending output, waiting as long as standard output is not
// ready; a lasting failure ends the run with status 1.
void WyslijWyjscieCzekajac() {
  const char* reszta = wyjscie.blok;
  std::size_t ile = wyjscie.zajete;
  std::size_t zapisane = 0;
  while (int blad = ZapiszWszystko(kWyjscieStd, reszta, ile, &zapisane)) {
    if (blad == EAGAIN || blad == EWOULDBLOCK) blad = CzekajNaWyjscie();
    // cppcheck-suppress knownConditionTrueFalse ; a wait fails only in poll
    if (blad != 0) BladZapisu(blad);
    reszta += zapisane;
    ile -= zapisane;
  }
  wyjscie.zajete = 0;
}

// Fills the output block with the start of a text that does not fit in it,
// writes the full block (and may wait), and goes on with the rest.
void DopiszPrzezBlokiCzekajac(std::string_view tekst) {
  while (tekst.size() > wyjscie.rozmiar - wyjscie.zajete) {
    const std::size_t miesci = wyjscie.rozmiar - wyjscie.zajete;
    std::memcpy(wyjscie.blok + wyjscie.zajete, tekst.data(), miesci);
    wyjscie.zajete = wyjscie.rozmiar;
    tekst.remove_prefix(miesci);
    WyslijWyjscieCzekajac();
  }
  std::memcpy(wyjscie.blok + wyjscie.zajete, tekst.data(), tekst.size());
  wyjscie.zajete += tekst.size();
}

// Copies a text that fits to the end of the output, in pieces of kKawalek,
// the last one overlapping the one before, or in one whole piece if it is
// shorter: GCC copies a length known only at run time with a call to
// memcpy, and some fixed lengths with a slow `rep movs`.
inline void DopiszDoBloku(TekstZZapasem tekst) {
  char* const dokad = wyjscie.blok + wyjscie.zajete;
  const std::size_t dlugosc = tekst.size();
  assert(wyjscie.zajete + std::max(dlugosc, kKawalek) <= sizeof wyjscie.blok);
  if (dlugosc < kKawalek) {
    std::copy_n(tekst.data(), kKawalek, dokad);
  } else {
    for (std::size_t i = 0; i + kKawalek < dlugosc; i += kKawalek) {
      std::copy_n(tekst.data() + i, kKawalek, dokad + i);
    }
    const std::size_t ostatni = dlugosc - kKawalek;
    std::copy_n(tekst.data() + ostatni, kKawalek, dokad + ostatni);
  }
  wyjscie.zajete += dlugosc;
}

// Appends a text to the output, which leaves in full blocks (and may wait)
// whenever the block fills. Inline, so that each fixed text is copied with
// its length known.
inline void DopiszCzekajac(TekstZZapasem tekst) {
  if (tekst.size() > wyjscie.rozmiar - wyjscie.zajete) {
    DopiszPrzezBlokiCzekajac(tekst.Widok());
  } else {
    DopiszDoBloku(tekst);
  }
}

// Refills the input block from standard input, and may wait for it. All
// pending output is written first, so that everything the program has
// written is on the screen whenever it waits for input, while requests
// already in the block cost no system call (output leaves otherwise only
// when its block fills, and at the end). False at the end of input or after
// a read error; both are final.
bool DoczytajCzekajac() {
  if (wejscie.skonczone) return false;
  WyslijWyjscieCzekajac();
  while (true) {
    const std::ptrdiff_t przeczytane =
        wejscie.gniazdo ? CzytajWiadomosc(kWejscieStd, wejscie.blok, kBlok)
                        : CzytajZSystemu(kWejscieStd, wejscie.blok, kBlok);
    if (przeczytane > 0) {
      wejscie.pozycja = wejscie.blok;
      wejscie.koniec = wejscie.blok + przeczytane;
      return true;
    }
    int blad = 0;
    if (przeczytane < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      blad = CzekajNaWejscie();
    } else if (przeczytane < 0 && errno != EINTR) {
      blad = errno;
    }
    if (przeczytane == 0 || blad != 0) {
      wejscie.skonczone = true;
      wejscie.blad = blad;
      return false;
    }
  }
}

// True when an unread byte is at wejscie.pozycja, refilling the block (and
// so perhaps waiting) when it is used up; false at the end of input.
bool JestBajtCzekajac() {
  return wejscie.pozycja < wejscie.koniec || DoczytajCzekajac();
}

// Writes what is pending and closes standard output, whose failure is lost
// output (standard output has taken the menu by then, so EBADF is a loss
// too); status 1, with one line on standard error, if standard input failed.
int ZakonczCzekajac() {
  WyslijWyjscieCzekajac();
  // cppcheck-suppress knownConditionTrueFalse ; the page's close cannot fail
  if (ZamknijWyjscie() != 0) BladZapisu(errno);
  if (wejscie.blad != 0) {
    ZglosBlad("blad odczytu ze standardowego wejscia", wejscie.blad);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

// ---------------------------------------------------------------------------
// Reading items: the input is a stream of whitespace-separated items
// ---------------------------------------------------------------------------

// Space, tab, line feed, vertical tab, form feed and carriage return: the
// six bytes that separate items, looked up in a table, which measured
// faster than two compares on mixed requests, where the kinds of separator
// take turns and a branch mispredicts (bench/README.md).
constexpr auto kBiale = [] {
  std::array<bool, 256> biale{};
  for (const char znak : {' ', '\t', '\n', '\v', '\f', '\r'}) {
    biale[static_cast<unsigned char>(znak)] = true;
  }
  return biale;
}();
bool JestBialy(char znak) { return kBiale[static_cast<unsigned char>(znak)]; }

bool JestCyfra(char znak) {
  return static_cast<unsigned char>(znak - '0') <= 9;
}

// Consumes whitespace; false when the input ends before any other byte.
bool PominBialeCzekajac() {
  while (JestBajtCzekajac()) {
    if (!JestBialy(*wejscie.pozycja)) return true;
    ++wejscie.pozycja;
  }
  return false;
}

// Moves past the bytes of a word within the input block; true when it stops
// at whitespace, false at the end of the block.
bool PrzejdzSlowoWBloku() {
  while (wejscie.pozycja < wejscie.koniec) {
    if (JestBialy(*wejscie.pozycja)) return true;
    ++wejscie.pozycja;
  }
  return false;
}

// What came where an item was expected: an integer (or a numeral), a word
// that is none, or the end of input.
enum class Odczyt { kLiczba, kNieLiczba, kKoniec };

// One byte more than the longest numeral, so that a longer word is still
// seen to be longer, and refused.
constexpr std::size_t kNajdluzszeSlowo = kNajdluzszaRzymska + 1;

// Consumes the bytes of a word up to the next whitespace or the end of
// input, however many, and gives its first kNajdluzszeSlowo: a view of the
// input block when the word ends there, else a copy in kopia.
std::string_view WczytajSlowoCzekajac(char (&kopia)[kNajdluzszeSlowo]) {
  const char* poczatek = wejscie.pozycja;
  bool koniec_slowa = PrzejdzSlowoWBloku();
  std::size_t dlugosc = std::min<std::size_t>(
      static_cast<std::size_t>(wejscie.pozycja - poczatek), kNajdluzszeSlowo);
  if (koniec_slowa) return {poczatek, dlugosc};
  // The word goes on in the next block, which will overwrite this one.
  std::memcpy(kopia, poczatek, dlugosc);
  while (!koniec_slowa && DoczytajCzekajac()) {
    poczatek = wejscie.pozycja;
    koniec_slowa = PrzejdzSlowoWBloku();
    const std::size_t dopisz = std::min<std::size_t>(
        static_cast<std::size_t>(wejscie.pozycja - poczatek),
        kNajdluzszeSlowo - dlugosc);
    std::memcpy(kopia + dlugosc, poczatek, dopisz);
    dlugosc += dopisz;
  }
  return {kopia, dlugosc};
}

// Reads a word into liczba as a Roman numeral: whitespace, then the word.
// kNieLiczba, with liczba left alone, for a word that is not written the
// way ArabRzym writes its value.
Odczyt WczytajRzymskaCzekajac(std::int32_t& liczba) {
  if (!PominBialeCzekajac()) return Odczyt::kKoniec;
  char kopia[kNajdluzszeSlowo];
  const std::int32_t wartosc = WartoscKanonicznej(WczytajSlowoCzekajac(kopia));
  if (wartosc == 0) return Odczyt::kNieLiczba;
  liczba = wartosc;
  return Odczyt::kLiczba;
}

// Reads an integer item into liczba: whitespace, one optional sign, decimal
// digits; the byte after the digits stays unread. A value beyond
// std::int32_t arrives as the nearest bound. Without a digit the rest of the
// word is consumed, however long, and liczba is left alone. Inline: it runs
// once or twice per request, and the call measured slower.
inline Odczyt WczytajLiczbeCzekajac(std::int32_t& liczba) {
  if (!PominBialeCzekajac()) return Odczyt::kKoniec;
  const bool ujemna = *wejscie.pozycja == '-';
  if (ujemna || *wejscie.pozycja == '+') ++wejscie.pozycja;
  // Past 2^31 the value fits neither bound, and more digits change nothing.
  constexpr std::uint64_t kPonadZakres = std::uint64_t{1} << 31 | 1;
  std::uint64_t wartosc = 0;
  bool cyfra = false;
  while (JestBajtCzekajac() && JestCyfra(*wejscie.pozycja)) {
    cyfra = true;
    if (wartosc < kPonadZakres) {
      wartosc =
          wartosc * 10 + static_cast<std::uint64_t>(*wejscie.pozycja - '0');
    }
    ++wejscie.pozycja;
  }
  if (!cyfra) {
    while (!PrzejdzSlowoWBloku() && DoczytajCzekajac()) {
    }
    return Odczyt::kNieLiczba;
  }
  const std::int64_t ze_znakiem = ujemna ? -static_cast<std::int64_t>(wartosc)
                                         : static_cast<std::int64_t>(wartosc);
  liczba = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      ze_znakiem, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
  return Odczyt::kLiczba;
}

// ---------------------------------------------------------------------------
// The dialogue and its texts
// ---------------------------------------------------------------------------

constexpr Miejsce kMenu =
    "Wybierz opcje zamiany jaka cie interesuje:\n"
    "1.rzymskie-arabskie\n"
    "2.arabskie-rzymskie\n"
    "0.wyjscie\n";
constexpr Miejsce kPytanieOLiczbe = "Prosze podac liczbe do zamiany(1-4999):\n";
constexpr Miejsce kPytanieORzymska = "Prosze podac liczbe do zamiany:\n";
constexpr Miejsce kPrzedWynikiem = "Twoja liczba po zamianie to: ";
constexpr Miejsce kPoWyniku = "\n\n";
constexpr Miejsce kSkarga = "Podales niepoprawna liczbe!\n\n";

// The result line with a numeral or the out-of-range text.
void WypiszWynikCzekajac(TekstZZapasem wartosc) {
  DopiszCzekajac(kPrzedWynikiem);
  DopiszCzekajac(wartosc);
  DopiszCzekajac(kPoWyniku);
}

// The result line with a number in plain decimal, as a stream writes it by
// default: a minus sign only when negative, no grouping, no padding.
void WypiszWynikCzekajac(std::int32_t liczba) {
  // Digits, and a sign.
  Miejsce<std::numeric_limits<std::int32_t>::digits10 + 2> cyfry;
  const auto koniec =
      std::to_chars(std::begin(cyfry.znaki), std::end(cyfry.znaki), liczba);
  cyfry.dlugosc = static_cast<std::size_t>(koniec.ptr - cyfry.znaki);
  WypiszWynikCzekajac(cyfry);
}

// Choice 1: asks for a numeral and writes its value, or the complaint for a
// word that is none; false at the end of input.
bool DialogRzymskiCzekajac() {
  DopiszCzekajac(kPytanieORzymska);
  std::int32_t liczba = 0;
  switch (WczytajRzymskaCzekajac(liczba)) {
    case Odczyt::kKoniec: return false;
    case Odczyt::kNieLiczba: DopiszCzekajac(kSkarga); break;
    case Odczyt::kLiczba: WypiszWynikCzekajac(liczba); break;
  }
  return true;
}

// Choice 2: asks for a number and writes its numeral, or the complaint for a
// word without an integer; false at the end of input.
bool DialogArabskiCzekajac() {
  DopiszCzekajac(kPytanieOLiczbe);
  std::int32_t liczba = 0;
  switch (WczytajLiczbeCzekajac(liczba)) {
    case Odczyt::kKoniec: return false;
    case Odczyt::kNieLiczba: DopiszCzekajac(kSkarga); break;
    case Odczyt::kLiczba:
      if (WZakresie(liczba)) {
        WypiszWynikCzekajac(ZapisRzymski(liczba));
      } else {
        WypiszWynikCzekajac(kPozaZakresem);
      }
      break;
  }
  return true;
}

}  // namespace

// The menu until the choice 0 or the end of input. A word without an integer
// and any number but 0, 1 and 2 bring the menu back.
int main() {
  wyjscie.rozmiar = PrzygotujWyjscie();
  wejscie.gniazdo = JestGniazdem(kWejscieStd);
  bool dalej = true;
  while (dalej) {
    DopiszCzekajac(kMenu);
    std::int32_t wybor = 0;
    const Odczyt odczyt = WczytajLiczbeCzekajac(wybor);
    if (odczyt == Odczyt::kKoniec) break;
    if (odczyt == Odczyt::kNieLiczba) continue;
    switch (wybor) {
      case 0: dalej = false; break;
      case 1: dalej = DialogRzymskiCzekajac(); break;
      case 2: dalej = DialogArabskiCzekajac(); break;
      default: break;
    }
  }
  return ZakonczCzekajac();
}
