#!/bin/bash
# The manual page and the install rules.
#   package.sh man PAGE              groff finds nothing to warn about; ASCII
#   package.sh install BUILD_DIR     cmake --install lays out bin/ and man1/,
#                                    and the installed program passes a session
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# session PROGRAM: a session from the table must come out exactly.
session() {
  python3 "$here/sessions.py" rzymska_potem_wybor "$1" ||
    { echo "$1 does not pass a session"; fail=1; }
}

case $1 in
  man)
    page=$2
    warnings=$(groff -man -ww -z "$page" 2>&1) || { echo "groff failed on $page"; fail=1; }
    [ -z "$warnings" ] || { echo "groff warns about $page: $warnings"; fail=1; }
    if LC_ALL=C grep -n '[^[:print:][:space:]]' "$page"; then
      echo "$page is not plain ASCII"
      fail=1
    fi
    if command -v man >/dev/null; then
      text=$(MANWIDTH=80 man -l "$page" 2>&1) || { echo "man -l failed on $page"; fail=1; }
      grep -q 'PODALES LICZBE Z POZA ZAKRESU' <<<"$text" ||
        { echo "the rendered page lacks the program's texts"; fail=1; }
    fi
    ;;
  install)
    cmake --install "$2" --prefix "$tmp/prefix" >/dev/null || { echo "cmake --install failed"; fail=1; }
    [ -x "$tmp/prefix/bin/rzymskie_cyfry" ] || { echo "no bin/rzymskie_cyfry"; fail=1; }
    [ -f "$tmp/prefix/share/man/man1/rzymskie_cyfry.1" ] || { echo "no share/man/man1/rzymskie_cyfry.1"; fail=1; }
    session "$tmp/prefix/bin/rzymskie_cyfry"
    ;;
esac
exit $fail
