#!/bin/bash
# Static checks of every C++ source: clang-tidy (checks in .clang-tidy, flags
# from the build folder's compile_commands.json), cppcheck, and clang-format
# (style in .clang-format).
#   static_checks.sh clang-tidy|cppcheck|clang-format BUILD_DIR
source "$(dirname "$0")/driver.sh"
tool=$1
build=$2
cd "$here/.."
shopt -s nullglob
units=(rzymskie_cyfry.cpp tests/*.cpp fuzz/*.cpp bench/*.cpp)
headers=(tests/*.h)

case $tool in
  clang-tidy)
    # Headers are checked where the sources include them. A source that the
    # build folder does not compile (the fuzz targets, say) borrows the
    # flags of its nearest neighbour there.
    clang-tidy --quiet -p "$build" "${units[@]}" >"$build/clang-tidy.log" 2>&1 || fail=1
    grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Suppressed|^Use -header-filter' \
      "$build/clang-tidy.log"
    ;;
  cppcheck)
    # Left to clang-tidy: the GoogleTest and Google Benchmark files
    # (tests/rzymskie_cyfry_test.cpp, bench/rzymskie_cyfry_bench.cpp), since
    # cppcheck here has no configuration for their macros and reads every
    # TEST as a syntax error; and tests/faults.cpp, whose own layout of
    # struct pollfd, read through a cast, it takes for unused members.
    cppcheck --enable=warning,style,performance,portability --std=c++17 \
      --language=c++ --inline-suppr --error-exitcode=1 -q -I. -Itests \
      rzymskie_cyfry.cpp fuzz/*.cpp bench/startup_floor.cpp bench/floor.cpp \
      tests/delivery.cpp tests/padded_text.cpp || fail=1
    ;;
  clang-format)
    clang-format --dry-run --Werror "${units[@]}" "${headers[@]}" || fail=1
    ;;
  *)
    echo "static_checks.sh: unknown tool $tool"
    fail=1
    ;;
esac
exit $fail
