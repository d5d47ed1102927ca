#!/bin/bash
# Huge inputs end to end, compared as streams so that nothing big is held in
# memory: a million mixed requests, and words far longer than any numeral.
#   huge_inputs.sh PROGRAM
set -u
program=$1
here=$(dirname "$0")
failures=0

# check NAME: the program's stdout on the pipe in must equal the file in fd 3.
check() {
  local name=$1 status
  "$program" | cmp - /dev/fd/3
  status=("${PIPESTATUS[@]}")
  if [ "${status[0]}" -ne 0 ] || [ "${status[1]}" -ne 0 ]; then
    echo "$name: program status ${status[0]}, cmp status ${status[1]}"
    failures=$((failures + 1))
  fi
}

python3 "$here/batch.py" requests 1000000 1 |
  check "a million requests" 3< <(python3 "$here/batch.py" answers 1000000 1)

# A word whose letters add up past the largest integer, then a word of
# 64 MiB: both are refused, and the dialogue goes on.
long_word_answers() {
  PYTHONPATH=$here python3 -c 'import sys
from dialog_texts import COMPLAINT, MENU, NUMBER_PROMPT, NUMERAL_PROMPT, result
sys.stdout.buffer.write(MENU + 2 * (NUMERAL_PROMPT + COMPLAINT + MENU) +
                        NUMBER_PROMPT + result(b"VII") + MENU)'
}
{
  printf '1\n'
  head -c 2147484 /dev/zero | tr '\0' M
  printf '\n1 '
  yes MCMXCIV | tr -d '\n' | head -c $((64 * 1024 * 1024))
  printf '\n2 7\n0\n'
} | check "long words" 3< <(long_word_answers)

[ "$failures" -eq 0 ]
