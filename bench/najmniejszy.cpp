// The floor for start-up: a C++ program that links libstdc++ and writes, with
// one write(2), the bytes of the program's answer to "2 14 0".
#include <unistd.h>

#include <cstdlib>
#include <string>

int main() {
  const std::string odpowiedz =
      "Wybierz opcje zamiany jaka cie interesuje:\n1.rzymskie-arabskie\n"
      "2.arabskie-rzymskie\n0.wyjscie\n"
      "Prosze podac liczbe do zamiany(1-4999):\n"
      "Twoja liczba po zamianie to: XIV\n\n"
      "Wybierz opcje zamiany jaka cie interesuje:\n1.rzymskie-arabskie\n"
      "2.arabskie-rzymskie\n0.wyjscie\n";
  const auto zapisane =
      write(STDOUT_FILENO, odpowiedz.data(), odpowiedz.size());
  return zapisane == static_cast<ssize_t>(odpowiedz.size()) ? EXIT_SUCCESS
                                                            : EXIT_FAILURE;
}
