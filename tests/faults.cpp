// The fault library, preloaded under the real program (LD_PRELOAD) by
// tests/faults.py: the program's reads and writes on standard input, output
// and error, and its polls of them, go as a delivery plan says (plans.h): its
// codes in hex in RZYMSKIE_CYFRY_PLAN, and the calls that fail instead in
// RZYMSKIE_CYFRY_FAIL_AT; the close of standard output fails, once it has
// closed, with the errno in RZYMSKIE_CYFRY_CLOSE_FAILS, where set. At exit
// the number of reads and writes, and how many of them the plan changed, are
// appended as a line to the file RZYMSKIE_CYFRY_FAULT_REPORT, so that the
// driver sees the faults arrive.
// (No <unistd.h> or <poll.h>: read, write, close and poll are defined here,
// with names of their own.)
#include <dlfcn.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plans.h"

struct pollfd;

namespace {

long zmienione = 0;

// The plan from the environment, read at the first call: the library's own
// objects may be set up after the program's first read or write.
plan::Plan& Uzywany() {
  static const std::string kody = [] {
    std::string wynik;
    const char* szesnastkowo = std::getenv("RZYMSKIE_CYFRY_PLAN");
    for (; szesnastkowo != nullptr && szesnastkowo[0] != '\0' &&
           szesnastkowo[1] != '\0';
         szesnastkowo += 2) {
      const char cyfry[] = {szesnastkowo[0], szesnastkowo[1], '\0'};
      wynik.push_back(static_cast<char>(std::strtoul(cyfry, nullptr, 16)));
    }
    return wynik;
  }();
  static plan::Plan plan(kody, std::getenv("RZYMSKIE_CYFRY_FAIL_AT"));
  return plan;
}

__attribute__((destructor)) void Zglos() {
  const char* raport = std::getenv("RZYMSKIE_CYFRY_FAULT_REPORT");
  if (raport == nullptr) return;
  std::FILE* plik = std::fopen(raport, "a");
  if (plik == nullptr) return;
  std::fprintf(plik, "%ld %ld\n", Uzywany().Wywolania(), zmienione);
  std::fclose(plik);
}

template <typename Funkcja>
Funkcja Prawdziwa(const char* nazwa) {
  return reinterpret_cast<Funkcja>(dlsym(RTLD_NEXT, nazwa));
}

// One read or write of fd, of ile bytes, as the plan says; wykonaj(n) makes
// the real call for n bytes.
template <typename Wykonaj>
ssize_t WedlugPlanu(int fd, Wykonaj wykonaj, size_t ile) {
  const plan::Krok krok = Uzywany().Nastepny(fd);
  if (krok.nic) {
    ++zmienione;
    return 0;
  }
  if (krok.blad != 0) {
    ++zmienione;
    errno = krok.blad;
    return -1;
  }
  if (krok.najwiecej < ile) ++zmienione;
  return wykonaj(std::min(ile, krok.najwiecej));
}

}  // namespace

extern "C" ssize_t read(int fd, void* dokad, size_t ile) {
  static const auto prawdziwa =
      Prawdziwa<ssize_t (*)(int, void*, size_t)>("read");
  if (fd < 0 || fd > 2) return prawdziwa(fd, dokad, ile);
  return WedlugPlanu(
      fd, [&](size_t n) { return prawdziwa(fd, dokad, n); }, ile);
}

extern "C" ssize_t write(int fd, const void* skad, size_t ile) {
  static const auto prawdziwa =
      Prawdziwa<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd < 0 || fd > 2) return prawdziwa(fd, skad, ile);
  return WedlugPlanu(
      fd, [&](size_t n) { return prawdziwa(fd, skad, n); }, ile);
}

extern "C" int close(int fd) {
  static const auto prawdziwa = Prawdziwa<int (*)(int)>("close");
  const char* blad = std::getenv("RZYMSKIE_CYFRY_CLOSE_FAILS");
  const int wynik = prawdziwa(fd);
  if (fd != 1 || blad == nullptr || std::atoi(blad) == 0) return wynik;
  ++zmienione;
  errno = std::atoi(blad);
  return -1;
}

// The layout of struct pollfd, whose header would declare poll.
struct Opis {
  int fd;
  short events;
  short revents;
};

extern "C" int poll(pollfd* opisy, unsigned long ile, int czas) {
  static const auto prawdziwa =
      Prawdziwa<int (*)(pollfd*, unsigned long, int)>("poll");
  const int fd = ile == 1 ? reinterpret_cast<Opis*>(opisy)->fd : -1;
  if (fd >= 0 && fd <= 2) {
    if (const int blad = Uzywany().Poll(fd)) {
      ++zmienione;
      errno = blad;
      return -1;
    }
  }
  return prawdziwa(opisy, ile, czas);
}
