# The start of every shell driver here, which sources it: an unset variable
# is an error, `here` is this folder, `tmp` a scratch folder that goes at
# the end, and `fail` the status the driver ends with (`exit "$fail"`).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
