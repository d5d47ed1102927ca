// The program's fixed texts, byte for byte, as the tests expect them: the
// one place where the test side writes them. dialog_texts.py reads this
// file for the Python drivers, so each text stays one string literal (or
// adjacent ones) named kSomething.
#ifndef RZYMSKIE_CYFRY_TESTS_DIALOG_TEXTS_H_
#define RZYMSKIE_CYFRY_TESTS_DIALOG_TEXTS_H_

namespace dialog_texts {

constexpr char kMenu[] =
    "Wybierz opcje zamiany jaka cie interesuje:\n1.rzymskie-arabskie\n"
    "2.arabskie-rzymskie\n0.wyjscie\n";
constexpr char kNumberPrompt[] = "Prosze podac liczbe do zamiany(1-4999):\n";
constexpr char kNumeralPrompt[] = "Prosze podac liczbe do zamiany:\n";
constexpr char kComplaint[] = "Podales niepoprawna liczbe!\n\n";
constexpr char kOutOfRange[] = "PODALES LICZBE Z POZA ZAKRESU";
// The result line is kResultStart, the value, then kResultEnd.
constexpr char kResultStart[] = "Twoja liczba po zamianie to: ";
constexpr char kResultEnd[] = "\n\n";

}  // namespace dialog_texts

#endif  // RZYMSKIE_CYFRY_TESTS_DIALOG_TEXTS_H_
