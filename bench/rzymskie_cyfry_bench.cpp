// Time per call of the conversions and the validation, each over all 4999
// numbers or numerals in turn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program.h"

namespace {

const std::vector<std::string>& Numerale() {
  static const std::vector<std::string> numerale = [] {
    std::vector<std::string> wynik;
    for (std::int32_t liczba = 1; liczba <= 4999; ++liczba) {
      wynik.push_back(ArabRzym(liczba));
    }
    return wynik;
  }();
  return numerale;
}

void BM_ArabRzym(benchmark::State& stan) {
  std::int32_t liczba = 1;
  for (auto _ : stan) {
    benchmark::DoNotOptimize(ArabRzym(liczba));
    liczba = liczba == 4999 ? 1 : liczba + 1;
  }
  stan.SetItemsProcessed(stan.iterations());
}
BENCHMARK(BM_ArabRzym);

// A function of a text, over every canonical numeral in turn.
template <auto Funkcja>
void NaLiczbachRzymskich(benchmark::State& stan) {
  const auto& numerale = Numerale();
  std::size_t i = 0;
  for (auto _ : stan) {
    benchmark::DoNotOptimize(Funkcja(numerale[i]));
    i = i + 1 == numerale.size() ? 0 : i + 1;
  }
  stan.SetItemsProcessed(stan.iterations());
}
BENCHMARK(NaLiczbachRzymskich<RzymArab>)->Name("BM_RzymArab");
BENCHMARK(NaLiczbachRzymskich<SprawdzPoprawnosc>)->Name("BM_SprawdzPoprawnosc");

}  // namespace

BENCHMARK_MAIN();
