// Direct tests of the conversions and the validation. The program is one
// file holding main, so its source is compiled in here with main renamed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "dialog_texts.h"
#include "kanoniczne.h"
#include "program.h"

namespace {

const std::string kPoza = dialog_texts::kPozaZakresem;
const std::int32_t kNajmniejsza32 = std::numeric_limits<std::int32_t>::min();
const std::int32_t kNajwieksza32 = std::numeric_limits<std::int32_t>::max();

struct LiczbaNaTekst {
  std::int32_t liczba;
  std::string tekst;
};

TEST(ArabRzymTest, WritesCanonicalNumerals) {
  const LiczbaNaTekst przypadki[] = {
      {1, "I"},
      {4, "IV"},
      {9, "IX"},
      {14, "XIV"},
      {40, "XL"},
      {90, "XC"},
      {400, "CD"},
      {900, "CM"},
      {1994, "MCMXCIV"},
      {3888, "MMMDCCCLXXXVIII"},
      {3999, "MMMCMXCIX"},
      {4000, "MMMM"},
      {4444, "MMMMCDXLIV"},
      {4888, "MMMMDCCCLXXXVIII"},
      {4999, "MMMMCMXCIX"},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(ArabRzym(p.liczba), p.tekst) << p.liczba;
}

TEST(ArabRzymTest, EachTableValueGivesItsOwnGroup) {
  ASSERT_EQ(std::size(roman), std::size(decimal));
  for (std::size_t i = 0; i < std::size(decimal); ++i) {
    EXPECT_EQ(ArabRzym(decimal[i]), roman[i]) << i;
  }
}

TEST(ArabRzymTest, OutOfRangeGivesTheFixedText) {
  for (std::int32_t liczba :
       {0, -1, -7, 5000, 10000, kNajmniejsza32, kNajwieksza32}) {
    EXPECT_EQ(ArabRzym(liczba), kPoza) << liczba;
  }
}

TEST(ZnakNaLiczbeTest, OnlyTheSevenCapitalsHaveValues) {
  const std::map<char, std::int32_t> litery = {
      {'I', 1},   {'V', 5},   {'X', 10},  {'L', 50},
      {'C', 100}, {'D', 500}, {'M', 1000}};
  for (int kod = 0; kod < 256; ++kod) {
    const char znak = static_cast<char>(kod);
    const auto it = litery.find(znak);
    EXPECT_EQ(ZnakNaLiczbe(znak), it == litery.end() ? 0 : it->second) << kod;
  }
}

struct TekstNaLiczbe {
  std::string tekst;
  std::int32_t liczba;
};

TEST(RzymArabTest, EvaluatesByRightNeighbourOnly) {
  const TekstNaLiczbe przypadki[] = {
      // Single letters and equal neighbours, which add.
      {"I", 1},
      {"M", 1000},
      {"II", 2},
      {"VV", 10},
      {"IIII", 4},
      {"CCCC", 400},
      {"DD", 1000},
      {"MMMMM", 5000},
      // A letter before a strictly larger one is subtracted, customary pair
      // or not.
      {"IV", 4},
      {"IX", 9},
      {"XL", 40},
      {"XC", 90},
      {"CD", 400},
      {"CM", 900},
      {"IL", 49},
      {"VL", 45},
      {"IC", 99},
      {"XM", 990},
      {"IM", 999},
      {"VX", 5},
      {"DM", 500},
      // Only the right-hand neighbour counts, not the largest seen so far.
      {"IIV", 5},
      {"IIX", 10},
      {"IIIX", 11},
      {"VIX", 14},
      {"XIIX", 20},
      {"IIIIIV", 8},
      {"LXL", 90},
      {"IVX", 4},
      {"IXL", 39},
      {"MIM", 1999},
      {"CMM", 1900},
      // Canonical numerals.
      {"XIX", 19},
      {"XLIX", 49},
      {"XCIX", 99},
      {"MCMXCIX", 1999},
      {"MMMM", 4000},
      {"MMMMDCCCLXXXVIII", 4888},
      {"MMMMCMXCIX", 4999},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(RzymArab(p.tekst), p.liczba) << p.tekst;
}

TEST(RzymArabTest, OtherCharactersCountZeroAndNothingOutsideIsRead) {
  const TekstNaLiczbe przypadki[] = {
      {"", 0},
      {"xiv", 0},
      {std::string(1, '\0'), 0},
      {"X.", 10},
      {"XIV,", 14},
      {"\xff"
       "X",
       10},
      {"I?V", 6},
      {"1X", 10},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(RzymArab(p.tekst), p.liczba) << p.tekst;
}

TEST(RzymArabTest, HugeTextsStayWithinRange) {
  EXPECT_EQ(RzymArab(std::string(2'147'483, 'M')), 2'147'483'000);
  // One M more passes the largest std::int32_t, which must come back.
  EXPECT_EQ(RzymArab(std::string(2'147'484, 'M')), kNajwieksza32);
  EXPECT_EQ(RzymArab(std::string(3'000'000, 'M')), kNajwieksza32);
}

TEST(SprawdzPoprawnoscTest, AcceptsCanonicalNumerals) {
  for (const char* tekst : {"I", "IV", "XIV", "XIX", "XC", "MCM", "MMMM",
                            "MMMMCMXCIX", "MMMMDCCCLXXXVIII"}) {
    EXPECT_TRUE(SprawdzPoprawnosc(tekst)) << tekst;
  }
}

TEST(SprawdzPoprawnoscTest, RejectsEverythingElse) {
  const std::string odrzucane[] = {
      "IIII",
      "VX",
      "IIV",
      "IM",
      "XM",
      "IC",
      "VV",
      "DD",
      "CMM",
      "MMMMM",
      "xiv",
      "Xiv",
      "XIV.",
      "",
      " XIV",
      "XIV ",
      "X IV",
      std::string("X\0IV", 4),
      "XIV\xff",
      std::string(17, 'M'),
      std::string(17, 'I'),
      std::string(2'147'484, 'M'),
      // Its letters are worth 699 (DCXCIX), so even the out-of-range text
      // itself is refused.
      kPoza,
  };
  for (const auto& tekst : odrzucane) {
    EXPECT_FALSE(SprawdzPoprawnosc(tekst)) << tekst.substr(0, 20);
  }
}

// Every number goes to a numeral and back, and that numeral is valid.
TEST(ExhaustiveTest, EveryNumberRoundTrips) {
  for (std::int32_t liczba = 1; liczba <= 4999; ++liczba) {
    const std::string tekst = ArabRzym(liczba);
    ASSERT_EQ(RzymArab(tekst), liczba) << tekst;
    ASSERT_TRUE(SprawdzPoprawnosc(tekst)) << tekst;
    ASSERT_EQ(tekst, kanoniczne::Zapis(liczba));
  }
}

TEST(ExhaustiveTest, ValidTextsByLength) {
  std::array<int, 17> wedlug_dlugosci{};
  for (std::int32_t liczba = 1; liczba <= 4999; ++liczba) {
    ++wedlug_dlugosci.at(ArabRzym(liczba).size());
  }
  const std::array<int, 17> oczekiwane = {
      0, 7, 31, 93, 216, 395, 597, 753, 814, 753, 597, 395, 216, 93, 31, 7, 1};
  EXPECT_EQ(wedlug_dlugosci, oczekiwane);
}

// Every text of 1 to 7 letters: the verdict agrees with the canonical form
// built independently from its digit groups, and 2092 texts pass.
TEST(ExhaustiveTest, AllShortLetterTexts) {
  const std::string litery = "IVXLCDM";
  const kanoniczne::Zbior poprawne;
  long wszystkie = 0;
  long przyjete = 0;
  std::string tekst;
  for (std::size_t dlugosc = 1; dlugosc <= 7; ++dlugosc) {
    std::vector<std::size_t> cyfry(dlugosc, 0);
    tekst.assign(dlugosc, litery[0]);
    while (true) {
      ++wszystkie;
      const bool werdykt = SprawdzPoprawnosc(tekst);
      ASSERT_EQ(werdykt, poprawne.Zawiera(tekst)) << tekst;
      przyjete += werdykt ? 1 : 0;
      std::size_t i = 0;
      while (i < dlugosc && ++cyfry[i] == litery.size()) {
        cyfry[i] = 0;
        tekst[i] = litery[0];
        ++i;
      }
      if (i == dlugosc) break;
      tekst[i] = litery[cyfry[i]];
    }
  }
  EXPECT_EQ(wszystkie, 960'799);
  EXPECT_EQ(przyjete, 2092);
}

}  // namespace
