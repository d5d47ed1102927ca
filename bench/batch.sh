#!/bin/bash
# Whole-process batch benchmark: a fixed, seeded input of REQUESTS mixed
# requests (tests/batch.py) piped through the program into a consumer, against
# the I/O floor: the same number of output bytes copied by cat through the
# same kind of pipe into the same consumer. Prints the best of RUNS timings
# of each, the ratio, the program's write system calls and its peak memory.
#   bench/batch.sh PROGRAM [REQUESTS [RUNS]]
set -euo pipefail
program=$1
requests=${2:-1000000}
runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/../tests/batch.py" requests "$requests" 7 >"$work/in"
python3 "$here/../tests/batch.py" answers "$requests" 7 >"$work/expected"
"$program" <"$work/in" | cmp - "$work/expected"
out_bytes=$(stat -c %s "$work/expected")

# best_of CMD...: the shortest wall time of $runs runs, in seconds.
best_of() {
  local best="" t
  for _ in $(seq "$runs"); do
    t=$( { TIMEFORMAT=%R; time bash -c "$1" >/dev/null; } 2>&1 | tail -1)
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
  done
  echo "$best"
}
prog_s=$(best_of "'$program' <'$work/in' | wc -c")
floor_s=$(best_of "cat '$work/expected' | wc -c")

writes=$(strace -f -c -e trace=write,writev -o "$work/strace" "$program" <"$work/in" >/dev/null &&
  awk '$NF ~ /^writev?$/ {n += $4} END {print n}' "$work/strace")
peak_kib=$( { /usr/bin/time -f %M "$program" <"$work/in" >/dev/null; } 2>&1 | tail -1)

awk -v r="$requests" -v p="$prog_s" -v f="$floor_s" -v b="$out_bytes" \
    -v w="$writes" -v m="$peak_kib" 'BEGIN {
  printf "requests            %d\n", r
  printf "output bytes        %d\n", b
  printf "program             %.3f s, %.0f requests/s\n", p, (p > 0 ? r / p : 0)
  printf "I/O floor (cat)     %.3f s\n", f
  printf "ratio to the floor  %.2f\n", (f > 0 ? p / f : 0)
  printf "write system calls  %d, one per %.0f bytes\n", w, (w > 0 ? b / w : 0)
  printf "peak memory         %d KiB\n", m
}'
