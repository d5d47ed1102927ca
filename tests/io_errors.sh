#!/bin/bash
# Lost output and failed reads: the program must say so on stderr in one line
# and end with status 1; end of input alone must not be taken for an error.
set -u
program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect NAME STATUS STDERR_LINES: checks the last run's status and stderr.
expect() {
  local name=$1 want_status=$2 want_lines=$3
  local lines
  lines=$(wc -l <"$tmp/err")
  if [ "$status" -ne "$want_status" ]; then
    echo "$name: exit status $status, expected $want_status"; failures=$((failures + 1))
  fi
  if [ "$lines" -ne "$want_lines" ]; then
    echo "$name: $lines lines on stderr, expected $want_lines"; cat "$tmp/err"; failures=$((failures + 1))
  fi
  if [ "$want_lines" -eq 1 ] && ! grep -q '^rzymskie_cyfry: [ -~]*$' "$tmp/err"; then
    echo "$name: stderr line is not 'rzymskie_cyfry: ...' in plain ASCII"; cat "$tmp/err"
    failures=$((failures + 1))
  fi
}

menu=$'Wybierz opcje zamiany jaka cie interesuje:\n1.rzymskie-arabskie\n2.arabskie-rzymskie\n0.wyjscie\n'

# A full disk: a short session, and one long enough to overflow any buffer.
printf '2 14 1 XIV 0\n' | "$program" >/dev/full 2>"$tmp/err"; status=$?
expect "full disk, short session" 1 1
for i in $(seq 20000); do echo "2 $i"; done >"$tmp/long.in"; echo 0 >>"$tmp/long.in"
"$program" <"$tmp/long.in" >/dev/full 2>"$tmp/err"; status=$?
expect "full disk, long session" 1 1

# Standard output closed.
printf '2 14 0\n' | "$program" >&- 2>"$tmp/err"; status=$?
expect "closed stdout" 1 1

# Once output is lost the program reads no more: endless input still ends it,
# at once (status 124 means that timeout had to stop it).
yes '2 14' | timeout 10 "$program" >/dev/full 2>"$tmp/err"; status=$?
expect "full disk, endless input" 1 1
yes '2 14' | timeout 10 "$program" >&- 2>"$tmp/err"; status=$?
expect "closed stdout, endless input" 1 1

# Standard input that cannot be read: the menu is written, then the failure.
"$program" </ >"$tmp/out" 2>"$tmp/err"; status=$?
expect "stdin is a directory" 1 1
if [ "$(cat "$tmp/out"; echo .)" != "$menu." ]; then
  echo "stdin is a directory: output is not the menu text alone"; failures=$((failures + 1))
fi

# Standard input closed reads as a failure too, not as an empty session.
"$program" <&- >"$tmp/out" 2>"$tmp/err"; status=$?
expect "closed stdin" 1 1

# End of input is no error.
"$program" </dev/null >"$tmp/out" 2>"$tmp/err"; status=$?
expect "empty input" 0 0

[ "$failures" -eq 0 ]
