// Preloaded under the real program (LD_PRELOAD) by tests/faults.sh: every
// other read or write on standard input, output or error fails with EINTR
// or EAGAIN (RZYMSKIE_CYFRY_FAULT=eintr or eagain), and each one that goes
// through moves at most RZYMSKIE_CYFRY_PIECE bytes (1 unless set). At exit
// the number of calls that failed is appended as a line to the file
// RZYMSKIE_CYFRY_FAULT_REPORT, so that the driver sees the faults arrive.
// (No <unistd.h>: read and write are defined here, with names of their own.)
#include <dlfcn.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int blad = 0;
std::size_t kawalek = 1;
long wywolania = 0;
long zepsute = 0;

__attribute__((constructor)) void Przygotuj() {
  const char* rodzaj = std::getenv("RZYMSKIE_CYFRY_FAULT");
  if (rodzaj != nullptr && std::strcmp(rodzaj, "eintr") == 0) blad = EINTR;
  if (rodzaj != nullptr && std::strcmp(rodzaj, "eagain") == 0) blad = EAGAIN;
  if (const char* ile = std::getenv("RZYMSKIE_CYFRY_PIECE")) {
    kawalek = std::strtoul(ile, nullptr, 10);
  }
  if (kawalek == 0) kawalek = 1;
}

__attribute__((destructor)) void Zglos() {
  const char* raport = std::getenv("RZYMSKIE_CYFRY_FAULT_REPORT");
  if (raport == nullptr) return;
  std::FILE* plik = std::fopen(raport, "a");
  if (plik == nullptr) return;
  std::fprintf(plik, "%ld\n", zepsute);
  std::fclose(plik);
}

// True when this call is to fail.
bool Zepsuj(int fd) {
  if (fd < 0 || fd > 2 || blad == 0 || ++wywolania % 2 != 0) return false;
  ++zepsute;
  errno = blad;
  return true;
}

template <typename Funkcja>
Funkcja Prawdziwa(const char* nazwa) {
  return reinterpret_cast<Funkcja>(dlsym(RTLD_NEXT, nazwa));
}

}  // namespace

extern "C" ssize_t read(int fd, void* dokad, size_t ile) {
  static const auto prawdziwa =
      Prawdziwa<ssize_t (*)(int, void*, size_t)>("read");
  if (Zepsuj(fd)) return -1;
  return prawdziwa(fd, dokad, fd <= 2 && ile > kawalek ? kawalek : ile);
}

extern "C" ssize_t write(int fd, const void* skad, size_t ile) {
  static const auto prawdziwa =
      Prawdziwa<ssize_t (*)(int, const void*, size_t)>("write");
  if (Zepsuj(fd)) return -1;
  return prawdziwa(fd, skad, fd <= 2 && ile > kawalek ? kawalek : ile);
}
