#!/bin/bash
# Fuzzes for SECONDS (default 60) with both targets at once, both built with
# AddressSanitizer and UndefinedBehaviorSanitizer:
#  - AFL++ on the whole dialogue through the delivery harness
#    (tests/delivery.cpp: a delivery plan and standard input; a crash,
#    a sanitizer report, any departure from the reference dialogue or a run
#    over the time limit is a failure), seeded with the cases of
#    tests/delivery.py;
#  - libFuzzer on the validation against the independent canonical form,
#    seeded from fuzz/seeds/sprawdz.
# The corpora grow in build/fuzz-work/, which a later run goes on from. AFL_JOBS instances of AFL++ share the work (default
# 1; the first is the main instance). Exits non-zero if either found anything.
#   fuzz/run.sh [SECONDS [AFL_JOBS]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
work=build/fuzz-work

cmake -S . -B build/fuzz-afl -DCMAKE_CXX_COMPILER=afl-clang-fast++ \
  -DRZYMSKIE_CYFRY_SANITIZE=ON >/dev/null
cmake --build build/fuzz-afl --target delivery -j "$(nproc)" >/dev/null
[ -x build/fuzz-afl/tests/delivery ] || { echo "no delivery harness: GoogleTest and Python 3 are needed"; exit 1; }
cmake -S . -B build/fuzz-clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRZYMSKIE_CYFRY_FUZZ=ON -DRZYMSKIE_CYFRY_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/fuzz-clang --target sprawdz_fuzz -j "$(nproc)" >/dev/null

mkdir -p "$work/sprawdz"
cp -n fuzz/seeds/sprawdz/* "$work/sprawdz/"
rm -rf "$work/afl-out-previous"
[ -d "$work/afl-out" ] && mv "$work/afl-out" "$work/afl-out-previous"
afl_in=$work/dialog-seeds
rm -rf "$afl_in"
python3 -B tests/delivery.py --seeds "$afl_in"
if [ -d "$work/afl-out-previous/main/queue" ]; then
  afl_in=$work/afl-out-previous/main/queue
fi

export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export UBSAN_OPTIONS=abort_on_error=1:halt_on_error=1:print_stacktrace=1
export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 \
  AFL_NO_AFFINITY=1
afl=()
for i in $(seq 0 $((jobs - 1))); do
  if [ "$i" -eq 0 ]; then role=(-M main); else role=(-S "s$i"); fi
  afl-fuzz -i "$afl_in" -o "$work/afl-out" "${role[@]}" -V "$seconds" -t 2000 -m none \
    -- build/fuzz-afl/tests/delivery >"$work/afl-$i.log" 2>&1 &
  afl+=($!)
done

status=0
ASAN_OPTIONS=symbolize=1 build/fuzz-clang/fuzz/sprawdz_fuzz -max_total_time="$seconds" \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/sprawdz" >"$work/libfuzzer.log" 2>&1 ||
  status=1
for pid in "${afl[@]}"; do wait "$pid" || status=1; done

echo "libFuzzer (SprawdzPoprawnosc):"
grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|^Done|ERROR|deadly' \
  "$work/libfuzzer.log" || true
echo "AFL++ (whole dialogue), $jobs instance(s):"
if [ -f "$work/afl-out/main/fuzzer_stats" ]; then
  for stats in "$work"/afl-out/*/fuzzer_stats; do
    echo "  $(basename "$(dirname "$stats")"): $(grep -E '^(run_time|execs_done|execs_per_sec|corpus_count|saved_crashes|saved_hangs) ' "$stats" |
      tr -s ' ' | tr '\n' ' ')"
  done
  awk '$1 == "execs_done" {n += $3} END {print "  executions in all: " n}' "$work"/afl-out/*/fuzzer_stats
else
  tail -20 "$work/afl-0.log"
  status=1
fi
found=$(find "$work"/afl-out/*/crashes "$work"/afl-out/*/hangs -name 'id:*' 2>/dev/null | wc -l)
if [ "$found" -ne 0 ]; then
  echo "AFL++ found $found failing inputs in $work/afl-out/*/{crashes,hangs}"
  status=1
fi
[ "$status" -eq 0 ] && echo "fuzzing found nothing in ${seconds}s"
exit "$status"
