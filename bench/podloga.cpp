// The floor for the batch benchmark: writes BYTES bytes from memory to
// standard output in the blocks that the program writes, its output pipe
// enlarged as the program enlarges it, and does nothing else; or, given
// BLOCK, in blocks of BLOCK bytes into the pipe as it is.
//   podloga BYTES [BLOCK]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t kBlok = std::size_t{1} << 16;
constexpr std::size_t kBlokWielki = std::size_t{1} << 18;
char blok[kBlokWielki];

// The program's rule: kBlokWielki into a pipe that takes at least that much.
std::size_t RozmiarBloku() {
#ifdef F_SETPIPE_SZ
  struct stat opis {};
  if (fstat(STDOUT_FILENO, &opis) != 0 || !S_ISFIFO(opis.st_mode)) return kBlok;
  for (int rura = 1 << 20; rura >= static_cast<int>(kBlokWielki); rura /= 2) {
    if (fcntl(STDOUT_FILENO, F_SETPIPE_SZ, rura) >= rura) return kBlokWielki;
  }
#endif
  return kBlok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return EXIT_FAILURE;
  unsigned long long reszta = std::strtoull(argv[1], nullptr, 10);
  const std::size_t rozmiar =
      argc == 3 ? std::min<std::size_t>(std::strtoul(argv[2], nullptr, 10),
                                        sizeof blok)
                : RozmiarBloku();
  if (rozmiar == 0) return EXIT_FAILURE;
  std::fill_n(blok, sizeof blok, 'M');
  while (reszta > 0) {
    const std::size_t ile =
        static_cast<std::size_t>(std::min<unsigned long long>(reszta, rozmiar));
    const ssize_t zapisane = write(STDOUT_FILENO, blok, ile);
    if (zapisane <= 0) return EXIT_FAILURE;
    reszta -= static_cast<unsigned long long>(zapisane);
  }
  return EXIT_SUCCESS;
}
