# The start of every shell driver here, which sources it: an unset variable
# is an error, `here` is this folder, `tmp` a scratch folder that goes at
# the end, `fail` the status the driver ends with (`exit "$fail"`), and
# `texts EXPR` writes the bytes of a Python expression over the program's
# texts and the replies of dialogue.py, as they reach a reader.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
texts() {
  PYTHONPATH=$here python3 "$here/dialog_texts.py" "$1"
}
