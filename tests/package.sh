#!/bin/bash
# The manual page, the install rules and the Debian package.
#   package.sh man PAGE              groff finds nothing to warn about; ASCII
#   package.sh install BUILD_DIR     cmake --install lays out bin/ and man1/
#   package.sh deb BUILD_DIR         cpack -G DEB: metadata, contents, and the
#                                    unpacked program on a golden session
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

# session PROGRAM: a golden session through PROGRAM must come out exactly.
session() {
  bash "$here/golden.sh" "$1" "$here/golden/rzymska_potem_wybor" ||
    fail "$1 does not pass a golden session"
}

case $1 in
  man)
    page=$2
    warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page"
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
    if LC_ALL=C grep -n '[^[:print:][:space:]]' "$page"; then
      fail "$page is not plain ASCII"
    fi
    if command -v man >/dev/null; then
      text=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l failed on $page"
      grep -q 'PODALES LICZBE Z POZA ZAKRESU' <<<"$text" ||
        fail "the rendered page lacks the program's texts"
    fi
    ;;
  install)
    cmake --install "$2" --prefix "$tmp/prefix" >/dev/null || fail "cmake --install failed"
    [ -x "$tmp/prefix/bin/rzymskie_cyfry" ] || fail "no bin/rzymskie_cyfry"
    [ -f "$tmp/prefix/share/man/man1/rzymskie_cyfry.1" ] || fail "no share/man/man1/rzymskie_cyfry.1"
    session "$tmp/prefix/bin/rzymskie_cyfry"
    ;;
  deb)
    cpack -G DEB --config "$2/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
      { cat "$tmp/cpack.log"; fail "cpack failed"; }
    deb=$(ls "$tmp"/out/*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || { echo "no .deb made"; exit 1; }
    dpkg-deb --info "$deb" >"$tmp/info" || fail "dpkg-deb --info failed"
    for field in '^ Package: rzymskie-cyfry$' '^ Version: [0-9]' '^ Architecture: ' \
        '^ Maintainer: .+<.+@.+>' '^ Description: .+' '^ Section: utils$' \
        '^ Depends: .*libc6' '^ Depends: .*libstdc\+\+6'; do
      grep -Eq "$field" "$tmp/info" || fail "control field missing: $field"
    done
    dpkg-deb --contents "$deb" >"$tmp/contents" || fail "dpkg-deb --contents failed"
    for file in ./usr/bin/rzymskie_cyfry ./usr/share/man/man1/rzymskie_cyfry.1; do
      grep -q " $file\$" "$tmp/contents" || fail "package lacks $file"
    done
    dpkg-deb -x "$deb" "$tmp/root" || fail "dpkg-deb -x failed"
    session "$tmp/root/usr/bin/rzymskie_cyfry"
    ;;
esac
[ "$failures" -eq 0 ]
