#!/bin/bash
# Runs one golden session and compares stdout, stderr and exit status exactly.
#   golden.sh PROGRAM tests/golden/NAME      check one session
#   golden.sh --regen PROGRAM tests/golden   rewrite every NAME.out (and
#                                            NAME.status where not 0) from
#                                            PROGRAM; review the diff after
set -u

if [ "${1:-}" = "--regen" ]; then
  program=$2 dir=$3
  for in in "$dir"/*.in; do
    name=${in%.in}
    "$program" <"$in" >"$name.out" 2>/dev/null
    status=$?
    if [ "$status" -ne 0 ]; then echo "$status" >"$name.status"; else rm -f "$name.status"; fi
  done
  exit 0
fi

program=$1 name=$2
expected_status=0
[ -f "$name.status" ] && expected_status=$(cat "$name.status")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$program" <"$name.in" >"$tmp/out" 2>"$tmp/err"
status=$?

ok=1
if ! cmp -s "$name.out" "$tmp/out"; then
  echo "stdout differs from $name.out:"
  diff <(od -c "$name.out") <(od -c "$tmp/out") | head -40
  ok=0
fi
if [ -s "$tmp/err" ]; then
  echo "unexpected stderr:"; cat "$tmp/err"; ok=0
fi
if [ "$status" -ne "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"; ok=0
fi
[ "$ok" -eq 1 ]
