#!/bin/bash
# Whole-process batch benchmark on a fixed, seeded input of REQUESTS mixed
# requests (tests/batch.py), after checking the program's answers:
#  - through a pipe into `cat >/dev/null`, against the floor
#    (bench/floor.cpp) writing the same number of bytes from memory, in the
#    program's blocks, through a pipe enlarged as the program enlarges it;
#    against the floor in blocks of 64 KiB through the pipe as it comes (the
#    floor of the program before it enlarged its pipe); against
#    `cat OUTPUT | cat`; and against BASELINE, an earlier build, if given.
#    Each with both processes pinned (taskset) on one CPU, and on two CPUs;
#  - the CPU time per request, output to /dev/null (and BASELINE's);
#  - the write system calls into a pipe (strace), and the peak memory.
# Every round runs each command once, in an order that turns round from one
# round to the next; a ratio is taken within each round, and the median of
# those is printed.
#   bench/batch.sh PROGRAM [REQUESTS [ROUNDS [BASELINE]]]
# The floor is FLOOR, by default bench/floor inside PROGRAM's build folder.
set -euo pipefail
program=$(realpath "$1")
requests=${2:-1000000}
rounds=${3:-9}
baseline=${4:+$(realpath "$4")}
floor=${FLOOR:-$(dirname "$program")/bench/floor}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 -B "$here/../tests/batch.py" requests "$requests" 7 >"$work/in"
python3 -B "$here/../tests/batch.py" answers "$requests" 7 >"$work/expected"
"$program" <"$work/in" | cmp - "$work/expected"
out_bytes=$(wc -c <"$work/expected")
[ "$("$floor" "$out_bytes" | wc -c)" -eq "$out_bytes" ]

# Two CPUs that this process may use.
cpus=($(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c}' | head -2))
[ "${#cpus[@]}" -eq 2 ] || { echo "batch.sh needs two CPUs"; exit 1; }

# The writers, as commands for bash.
declare -A writer=(
  [program]="'$program' <'$work/in'"
  [floor]="'$floor' $out_bytes"
  [floor64]="'$floor' $out_bytes 65536"
  [cat]="cat '$work/expected'"
)
[ -z "$baseline" ] || writer[baseline]="'$baseline' <'$work/in'"
names=("${!writer[@]}")

# wall CMD: the wall time of a bash command, in seconds.
wall() {
  local start=$EPOCHREALTIME
  bash -c "$1"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.6f\n", b - a}'
}
# cpu CMD: the user and system time of a bash command, in seconds.
cpu() {
  local t TIMEFORMAT='%3U %3S'
  t=$( { time bash -c "$1" >/dev/null; } 2>&1 | tail -1)
  awk '{print $1 + $2}' <<<"$t"
}
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

for round in $(seq "$rounds"); do
  for placement in one two; do
    if [ "$placement" = one ]; then
      reader="taskset -c ${cpus[0]} cat >/dev/null"
    else
      reader="taskset -c ${cpus[1]} cat >/dev/null"
    fi
    n=${#names[@]}
    for i in $(seq 0 $((n - 1))); do
      name=${names[$(((i + round) % n))]}
      wall "taskset -c ${cpus[0]} ${writer[$name]} | $reader" >"$work/t.$placement.$name"
    done
    t() { cat "$work/t.$placement.$1"; }
    ratio() { awk -v a="$(t "$1")" -v b="$(t "$2")" 'BEGIN {print a / b}' >>"$work/r.$placement.$3"; }
    ratio program floor floor
    ratio program floor64 floor64
    ratio program cat cat
    if [ -n "$baseline" ]; then
      ratio program baseline baseline
      ratio baseline floor baseline_floor
    fi
    cat "$work/t.$placement.program" >>"$work/s.$placement.program"
  done
  cpu "exec '$program' <'$work/in'" >>"$work/c.program"
  [ -z "$baseline" ] || cpu "exec '$baseline' <'$work/in'" >>"$work/c.baseline"
done

writes=$(strace -f -c -e trace=write,writev -o "$work/strace" "$program" <"$work/in" | cat >/dev/null &&
  awk '$NF ~ /^writev?$/ {n += $4} END {print n}' "$work/strace")
peak_kib=$( { /usr/bin/time -f %M "$program" <"$work/in" | cat >/dev/null; } 2>&1 | tail -1)

echo "requests                 $requests ($out_bytes output bytes), $rounds rounds, CPUs ${cpus[*]}"
for placement in one two; do
  label=$([ "$placement" = one ] && echo "one CPU" || echo "two CPUs")
  printf '%-24s %.3f s; against the floor %.2f, the 64 KiB floor %.2f, cat | cat %.2f' \
    "through a pipe, $label" "$(median <"$work/s.$placement.program")" \
    "$(median <"$work/r.$placement.floor")" "$(median <"$work/r.$placement.floor64")" \
    "$(median <"$work/r.$placement.cat")"
  [ -z "$baseline" ] || printf '; against BASELINE %.2f (BASELINE against the floor %.2f)' \
    "$(median <"$work/r.$placement.baseline")" "$(median <"$work/r.$placement.baseline_floor")"
  echo
done
awk -v c="$(median <"$work/c.program")" -v r="$requests" 'BEGIN {printf "CPU per request          %.1f ns", c * 1e9 / r}'
[ -z "$baseline" ] || awk -v c="$(median <"$work/c.baseline")" -v r="$requests" \
  'BEGIN {printf "; BASELINE %.1f ns", c * 1e9 / r}'
echo
awk -v w="$writes" -v b="$out_bytes" 'BEGIN {printf "write calls into a pipe  %d, one per %.0f bytes\n", w, (w > 0 ? b / w : 0)}'
echo "peak memory              $peak_kib KiB"
