#!/bin/bash
# Huge inputs and tight limits end to end, compared as streams so that nothing
# big is held in memory: a million mixed requests, words far longer than any
# numeral (one of 1 GiB under a memory limit), and a run on a 64 KiB stack.
#   huge_inputs.sh PROGRAM [ARG...]
# The limits are left out with RZYMSKIE_CYFRY_SANITIZE=ON in the environment
# (the sanitizers reserve far more address space than any limit) and with
# RZYMSKIE_CYFRY_EMULATED=1 (they would bind the emulator, not the program).
source "$(dirname "$0")/driver.sh"
program=("$@")

# check NAME [ULIMIT_OPTION VALUE]: the program, under that limit if given,
# reads standard input; its output must equal the file on fd 3, its status 0.
check() {
  local name=$1
  shift
  (
    [ $# -eq 0 ] || ulimit "$@" || exit 99
    exec "${program[@]}"
  ) | cmp - /dev/fd/3
  local status=("${PIPESTATUS[@]}")
  if [ "${status[0]}" -ne 0 ] || [ "${status[1]}" -ne 0 ]; then
    echo "$name: program status ${status[0]}, cmp status ${status[1]}"
    fail=1
  fi
}

check "a million requests" < <(python3 "$here/batch.py" requests 1000000 1) \
  3< <(python3 "$here/batch.py" answers 1000000 1)

# A word whose letters add up past the largest integer, then a word of
# 64 MiB: both are refused, and the dialogue goes on.
long_words() {
  printf '1\n'
  head -c 2147484 /dev/zero | tr '\0' M
  printf '\n1 '
  yes MCMXCIV | tr -d '\n' | head -c $((64 * 1024 * 1024))
  printf '\n2 7\n0\n'
}
check "long words" < <(long_words) \
  3< <(texts 'MENU + 2 * NUMERAL_REFUSED + numeral_for(b"VII")')

# A word of 1 GiB in 64 MiB of address space, of which only the start is
# kept; and a stack of 64 KiB is enough.
gib_word() {
  printf '1 MMMMCMXCIX'
  head -c $((1024 * 1024 * 1024)) /dev/zero | tr '\0' I
  printf ' 2 7 0'
}
if [ "${RZYMSKIE_CYFRY_SANITIZE:-OFF}" = ON ] || [ -n "${RZYMSKIE_CYFRY_EMULATED:-}" ]; then
  echo "skipped here: a word of 1 GiB under a memory limit, a 64 KiB stack"
else
  check "a word of 1 GiB under ulimit -v" -v $((64 * 1024)) < <(gib_word) \
    3< <(texts 'MENU + NUMERAL_REFUSED + numeral_for(b"VII")')
  check "a 64 KiB stack" -s 64 < <(printf '2 14 1 XIV 0') \
    3< <(texts 'MENU + numeral_for(b"XIV") + number_for(b"14")')
fi

exit $fail
