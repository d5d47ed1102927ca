// The floor for the batch benchmark: writes BYTES bytes from memory to
// standard output in the blocks that the program writes, its output pipe
// enlarged by the program's own PrzygotujWyjscie, and does nothing else; or,
// given BLOCK, in blocks of BLOCK bytes into the pipe as it is.
//   floor BYTES [BLOCK]
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "program.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return EXIT_FAILURE;
  unsigned long long reszta = std::strtoull(argv[1], nullptr, 10);
  const std::size_t rozmiar =
      argc == 3 ? std::min<std::size_t>(std::strtoul(argv[2], nullptr, 10),
                                        sizeof wyjscie.blok)
                : PrzygotujWyjscie();
  if (rozmiar == 0) return EXIT_FAILURE;
  std::fill_n(wyjscie.blok, sizeof wyjscie.blok, 'M');
  while (reszta > 0) {
    const auto ile =
        static_cast<std::size_t>(std::min<unsigned long long>(reszta, rozmiar));
    const ssize_t zapisane = write(STDOUT_FILENO, wyjscie.blok, ile);
    if (zapisane <= 0) return EXIT_FAILURE;
    reszta -= static_cast<unsigned long long>(zapisane);
  }
  return EXIT_SUCCESS;
}
