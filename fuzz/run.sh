#!/bin/bash
# Fuzzes for SECONDS (default 60) with both targets at once, both built with
# AddressSanitizer and UndefinedBehaviorSanitizer:
#  - AFL++ on the whole dialogue (dialog_harness: any bytes as standard input;
#    a crash, a sanitizer report, malformed output or a run over the time
#    limit is a failure);
#  - libFuzzer on the validation against the independent canonical form.
# Seeds come from fuzz/seeds/; the corpora grow in build/fuzz-work/, which a
# later run goes on from. Exits non-zero if either found anything.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
work=build/fuzz-work

cmake -S . -B build/fuzz-afl -DCMAKE_CXX_COMPILER=afl-clang-fast++ \
  -DRZYMSKIE_CYFRY_FUZZ=ON -DRZYMSKIE_CYFRY_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/fuzz-afl --target dialog_harness -j "$(nproc)" >/dev/null
cmake -S . -B build/fuzz-clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRZYMSKIE_CYFRY_FUZZ=ON -DRZYMSKIE_CYFRY_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/fuzz-clang --target sprawdz_fuzz -j "$(nproc)" >/dev/null

mkdir -p "$work/sprawdz"
cp -n fuzz/seeds/sprawdz/* "$work/sprawdz/"
rm -rf "$work/afl-out-previous"
[ -d "$work/afl-out" ] && mv "$work/afl-out" "$work/afl-out-previous"
afl_in=fuzz/seeds/dialog
[ -d "$work/afl-out-previous/default/queue" ] && afl_in=$work/afl-out-previous/default/queue

export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export UBSAN_OPTIONS=abort_on_error=1:halt_on_error=1:print_stacktrace=1
AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 \
  AFL_NO_AFFINITY=1 AFL_SKIP_CRASHES=0 \
  afl-fuzz -i "$afl_in" -o "$work/afl-out" -V "$seconds" -t 2000 -m none \
  -- build/fuzz-afl/fuzz/dialog_harness >"$work/afl.log" 2>&1 &
afl=$!

status=0
ASAN_OPTIONS=symbolize=1 build/fuzz-clang/fuzz/sprawdz_fuzz -max_total_time="$seconds" \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/sprawdz" >"$work/libfuzzer.log" 2>&1 ||
  status=1
wait "$afl" || status=1

echo "libFuzzer (SprawdzPoprawnosc):"
grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|^Done|ERROR|deadly' \
  "$work/libfuzzer.log" || true
stats=$work/afl-out/default/fuzzer_stats
echo "AFL++ (whole dialogue):"
if [ -f "$stats" ]; then
  grep -E '^(run_time|execs_done|execs_per_sec|corpus_count|saved_crashes|saved_hangs) ' "$stats"
else
  tail -20 "$work/afl.log"
  status=1
fi
found=$(find "$work/afl-out/default/crashes" "$work/afl-out/default/hangs" -name 'id:*' 2>/dev/null | wc -l)
if [ "$found" -ne 0 ]; then
  echo "AFL++ found $found failing inputs in $work/afl-out/default/{crashes,hangs}"
  status=1
fi
[ "$status" -eq 0 ] && echo "fuzzing found nothing in ${seconds}s"
exit "$status"
