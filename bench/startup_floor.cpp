// The floor for start-up: a C++ program that links libstdc++ and writes, with
// one write(2), the bytes of the program's answer to "2 14 0".
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dialog_texts.h"

int main() {
  const std::string menu = dialog_texts::kMenu;
  const std::string odpowiedz = menu + dialog_texts::kPytanieOLiczbe +
                                dialog_texts::kPrzedWynikiem + "XIV" +
                                dialog_texts::kPoWyniku + menu;
  const auto zapisane =
      write(STDOUT_FILENO, odpowiedz.data(), odpowiedz.size());
  return zapisane == static_cast<ssize_t>(odpowiedz.size()) ? EXIT_SUCCESS
                                                            : EXIT_FAILURE;
}
