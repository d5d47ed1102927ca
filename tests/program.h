// The program's own source, for the unit tests, the delivery harness, the
// compile test padded_text, the fuzz targets and the benchmarks. The program
// is one file that holds main; here main is renamed rzymskie_cyfry_main, so
// that a harness can have a main of its own and call the program's
// functions, or the whole program, directly.
#ifndef RZYMSKIE_CYFRY_TESTS_PROGRAM_H_
#define RZYMSKIE_CYFRY_TESTS_PROGRAM_H_

#define main rzymskie_cyfry_main
#include "rzymskie_cyfry.cpp"  // NOLINT(bugprone-suspicious-include)
#undef main

#endif  // RZYMSKIE_CYFRY_TESTS_PROGRAM_H_
