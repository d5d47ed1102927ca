#!/bin/bash
# Whole-process batch benchmark on a fixed, seeded input of REQUESTS mixed
# requests (tests/batch.py), after checking the program's answers:
#  - through a pipe: the program's output piped into `cat >/dev/null`, against
#    the I/O floor, `cat` copying the same output bytes through the same kind
#    of pipe into the same consumer;
#  - CPU per request, with the output going to /dev/null; with BASELINE (an
#    earlier build of the program), also as a ratio to it;
#  - the program's write system calls (strace) and its peak memory.
# Timings are medians of RUNS runs, the programs taking turns within each
# round, so that a busy machine slows them alike.
#   bench/batch.sh PROGRAM [REQUESTS [RUNS [BASELINE]]]
set -euo pipefail
program=$1
requests=${2:-1000000}
runs=${3:-9}
baseline=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/../tests/batch.py" requests "$requests" 7 >"$work/in"
python3 "$here/../tests/batch.py" answers "$requests" 7 >"$work/expected"
"$program" <"$work/in" | cmp - "$work/expected"
out_bytes=$(wc -c <"$work/expected")

# seconds WHAT CMD: appends one measurement of CMD (run by bash) to
# $work/WHAT: wall time for "wall...", user plus system time otherwise.
seconds() {
  local what=$1 cmd=$2 t TIMEFORMAT='%3R %3U %3S'
  t=$( { time bash -c "$cmd" >/dev/null; } 2>&1 | tail -1)
  case $what in
    wall*) awk '{print $1}' <<<"$t" >>"$work/$what" ;;
    *) awk '{print $2 + $3}' <<<"$t" >>"$work/$what" ;;
  esac
}
median() { sort -n "$work/$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

for _ in $(seq "$runs"); do
  seconds wall_program "'$program' <'$work/in' | cat >/dev/null"
  seconds wall_floor "cat '$work/expected' | cat >/dev/null"
  seconds cpu_program "exec '$program' <'$work/in'"
  [ -z "$baseline" ] || seconds cpu_baseline "exec '$baseline' <'$work/in'"
done

writes=$(strace -f -c -e trace=write,writev -o "$work/strace" "$program" <"$work/in" >/dev/null &&
  awk '$NF ~ /^writev?$/ {n += $4} END {print n}' "$work/strace")
peak_kib=$( { /usr/bin/time -f %M "$program" <"$work/in" >/dev/null; } 2>&1 | tail -1)

awk -v r="$requests" -v b="$out_bytes" -v w="$writes" -v m="$peak_kib" \
    -v p="$(median wall_program)" -v f="$(median wall_floor)" \
    -v c="$(median cpu_program)" -v cb="$([ -z "$baseline" ] || median cpu_baseline)" 'BEGIN {
  printf "requests               %d (%d output bytes)\n", r, b
  printf "through a pipe         %.3f s; the floor (cat) %.3f s; ratio %.2f\n", p, f, (f > 0 ? p / f : 0)
  printf "CPU per request        %.1f ns\n", c * 1e9 / r
  if (cb != "") printf "CPU against baseline   %.1f ns per request; ratio %.2f\n", cb * 1e9 / r, (cb > 0 ? c / cb : 0)
  printf "write system calls     %d, one per %.0f bytes\n", w, (w > 0 ? b / w : 0)
  printf "peak memory            %d KiB\n", m
}'
