#!/bin/bash
# Static checks of every C++ source: clang-tidy (checks in .clang-tidy),
# cppcheck, and clang-format (style in .clang-format).
#   static_checks.sh clang-tidy|cppcheck|clang-format
set -u
cd "$(dirname "$0")/.."
shopt -s nullglob
units=(rzymskie_cyfry.cpp tests/*.cpp fuzz/*.cpp bench/*.cpp)
headers=(tests/*.h)

case $1 in
  clang-tidy)
    # Headers are checked where the sources include them.
    clang-tidy --quiet "${units[@]}" -- -std=c++17 -I. -Itests 2>&1 |
      grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Suppressed|^Use -header-filter'
    exit "${PIPESTATUS[0]}"
    ;;
  cppcheck)
    # The GoogleTest and Google Benchmark files are left to clang-tidy:
    # cppcheck here has no configuration for their macros and reads every
    # TEST as a syntax error.
    cppcheck --enable=warning,style,performance,portability --std=c++17 \
      --language=c++ --inline-suppr --error-exitcode=1 -q -I. -Itests \
      rzymskie_cyfry.cpp fuzz/*.cpp
    ;;
  clang-format)
    clang-format --dry-run --Werror "${units[@]}" "${headers[@]}"
    ;;
esac
