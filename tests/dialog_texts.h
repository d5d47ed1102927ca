// The program's fixed texts, byte for byte, as the tests expect them, each
// under the program's own name for it where it names it (it writes the
// error line's parts, kNazwa, kBladZapisu and kBladOdczytu, as literals):
// the test side's one copy of them.
// The C++ tests, the delivery harness, its reference and the start-up floor
// include this file, and dialog_texts.py reads it for the Python and shell
// drivers, so each text stays one string literal (or adjacent ones) named
// kSomething.
#ifndef RZYMSKIE_CYFRY_TESTS_DIALOG_TEXTS_H_
#define RZYMSKIE_CYFRY_TESTS_DIALOG_TEXTS_H_

namespace dialog_texts {

constexpr char kMenu[] =
    "Wybierz opcje zamiany jaka cie interesuje:\n1.rzymskie-arabskie\n"
    "2.arabskie-rzymskie\n0.wyjscie\n";
constexpr char kPytanieOLiczbe[] = "Prosze podac liczbe do zamiany(1-4999):\n";
constexpr char kPytanieORzymska[] = "Prosze podac liczbe do zamiany:\n";
constexpr char kSkarga[] = "Podales niepoprawna liczbe!\n\n";
constexpr char kPozaZakresem[] = "PODALES LICZBE Z POZA ZAKRESU";
// The result line is kPrzedWynikiem, the value, then kPoWyniku.
constexpr char kPrzedWynikiem[] = "Twoja liczba po zamianie to: ";
constexpr char kPoWyniku[] = "\n\n";
// The line on standard error is kNazwa, what failed, ": ", the system's
// words for the cause, and a line feed.
constexpr char kNazwa[] = "rzymskie_cyfry: ";
constexpr char kBladZapisu[] = "blad zapisu na standardowe wyjscie";
constexpr char kBladOdczytu[] = "blad odczytu ze standardowego wejscia";

}  // namespace dialog_texts

#endif  // RZYMSKIE_CYFRY_TESTS_DIALOG_TEXTS_H_
