#!/bin/bash
# Lost output and failed reads: the program must say so on standard error in
# one line and end with status 1; the end of input alone is no error.
#   io_errors.sh PROGRAM [ARG...]
source "$(dirname "$0")/driver.sh"
# On Windows standard error is in text mode too: its line ends in CR LF.
cr=
[ -z "${RZYMSKIE_CYFRY_WINDOWS:-}" ] || cr=$'\r'

# expect NAME STATUS STDERR_LINES [LINE]: checks the last run's status and
# stderr, and that stderr is LINE (not on Windows, whose C runtime words the
# causes its own way).
expect() {
  local name=$1 want_status=$2 want_lines=$3 want_line=${4:-} lines
  lines=$(wc -l <"$tmp/err")
  if [ "$status" -ne "$want_status" ]; then
    echo "$name: exit status $status, expected $want_status"
    fail=1
  fi
  if [ "$lines" -ne "$want_lines" ]; then
    echo "$name: $lines lines on stderr, expected $want_lines"
    cat "$tmp/err"
    fail=1
  fi
  # A range of bytes in the C locale: elsewhere it follows the collation.
  if [ "$want_lines" -eq 1 ] && ! LC_ALL=C grep -q "^rzymskie_cyfry: [ -~]*$cr\$" "$tmp/err"; then
    echo "$name: the stderr line is not 'rzymskie_cyfry: ...' in plain ASCII"
    cat "$tmp/err"
    fail=1
  fi
  if [ -n "$want_line" ] && [ -z "$cr" ] && [ "$(cat "$tmp/err")" != "$want_line" ]; then
    echo "$name: stderr is not '$want_line'"
    cat "$tmp/err"
    fail=1
  fi
}
texts MENU >"$tmp/menu"
# The starts of the two error lines, up to the system's words for the cause.
lost=$(texts 'LOST_OUTPUT[:-2]')
failed_read=$(texts 'FAILED_READ[:-2]')

if [ -c /dev/full ]; then
  # A full disk: a short session, and one long enough to fill any buffer.
  printf '2 14 1 XIV 0\n' | "$@" >/dev/full 2>"$tmp/err"
  status=$?
  expect "full disk, short session" 1 1 "$lost: No space left on device"
  i=0
  while [ "$i" -lt 20000 ]; do
    echo "2 $i"
    i=$((i + 1))
  done >"$tmp/long.in"
  echo 0 >>"$tmp/long.in"
  "$@" <"$tmp/long.in" >/dev/full 2>"$tmp/err"
  status=$?
  expect "full disk, long session" 1 1
else
  echo "skipped here, with no /dev/full: a full disk"
fi

# Once output is lost the program reads no more: endless input still ends
# it, at once (status 124 means that timeout had to stop it).
if ! command -v timeout >/dev/null; then
  echo "skipped here, with no timeout command: endless input after lost output"
elif [ -c /dev/full ]; then
  yes '2 14' | timeout 10 "$@" >/dev/full 2>"$tmp/err"
  status=$?
  expect "full disk, endless input" 1 1

  # Standard error on a full disk too: the program must still end, at once.
  yes '2 14' | timeout 10 "$@" >/dev/full 2>/dev/full
  status=$?
  : >"$tmp/err"
  expect "full disk on stdout and stderr, endless input" 1 0
  printf '2 14 0\n' | timeout 10 "$@" >&- 2>/dev/full
  status=$?
  expect "closed stdout, stderr on a full disk" 1 0
else
  echo "skipped here, with no /dev/full: endless input after lost output"
fi

# Standard output closed.
printf '2 14 0\n' | "$@" >&- 2>"$tmp/err"
status=$?
expect "closed stdout" 1 1 "$lost: Bad file descriptor"
if command -v timeout >/dev/null; then
  yes '2 14' | timeout 10 "$@" >&- 2>"$tmp/err"
  status=$?
  expect "closed stdout, endless input" 1 1
fi

# Standard input that cannot be read: the menu is written, then the failure.
"$@" </ >"$tmp/out" 2>"$tmp/err"
status=$?
expect "stdin is a directory" 1 1 "$failed_read: Is a directory"
if ! cmp -s "$tmp/menu" "$tmp/out"; then
  echo "stdin is a directory: the output is not the menu alone"
  fail=1
fi

# Standard input closed reads as a failure too, not as an empty session.
"$@" <&- >"$tmp/out" 2>"$tmp/err"
status=$?
expect "closed stdin" 1 1

# The end of input is no error.
"$@" </dev/null >"$tmp/out" 2>"$tmp/err"
status=$?
expect "empty input" 0 0

exit $fail
