#!/bin/bash
# The real program with tests/zaklocenia.cpp preloaded: 1-byte reads and
# writes, and EINTR or EAGAIN on every other call, on a few rows of the
# table of sessions, and on the million-request stream (there with writes of
# up to 509 bytes, so that 165 MB of output stays quick). Retried faults must
# change nothing: the same output, status 0, nothing on standard error.
#   faults.sh LIBRARY PROGRAM [ARG...]
# Under an emulator (RZYMSKIE_CYFRY_EMULATED=1) the library is handed to the
# emulated program through qemu-user's QEMU_SET_ENV.
set -u
library=$1
shift
program=("$@")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# faulty FAULT PIECE: sets prefix, the command words that preload the library.
faulty() {
  local settings=("LD_PRELOAD=$library" "RZYMSKIE_CYFRY_FAULT=$1" "RZYMSKIE_CYFRY_PIECE=$2"
    "RZYMSKIE_CYFRY_FAULT_REPORT=$tmp/report")
  if [ -n "${RZYMSKIE_CYFRY_EMULATED:-}" ]; then
    prefix=(env "QEMU_SET_ENV=$(IFS=,; echo "${settings[*]}")")
  else
    prefix=(env "${settings[@]}")
  fi
}

# took_effect NAME: the library failed some calls in the last run.
took_effect() {
  if ! grep -q '^[1-9]' "$tmp/report" 2>/dev/null; then
    echo "$1: the library injected no fault"
    fail=1
  fi
  rm -f "$tmp/report"
}

for fault in eintr eagain; do
  faulty "$fault" 1
  for row in arabska_graniczne rzymska_poprawne rzymska_niepoprawne liczba_nie_liczba \
      rzymska_17_bajtow bloki_slowo_w_menu; do
    python3 "$here/sessions.py" "$row" "${prefix[@]}" "${program[@]}" ||
      { echo "$row with $fault on every other call, one byte a call"; fail=1; }
    took_effect "$row, $fault"
  done

  faulty "$fault" 509
  python3 "$here/batch.py" requests 1000000 1 >"$tmp/in"
  "${prefix[@]}" "${program[@]}" <"$tmp/in" 2>"$tmp/err" |
    cmp - <(python3 "$here/batch.py" answers 1000000 1)
  status=("${PIPESTATUS[@]}")
  if [ "${status[0]}" -ne 0 ] || [ "${status[1]}" -ne 0 ] || [ -s "$tmp/err" ]; then
    echo "a million requests with $fault: program status ${status[0]}, cmp status ${status[1]}"
    cat "$tmp/err"
    fail=1
  fi
  took_effect "a million requests, $fault"
done
exit $fail
