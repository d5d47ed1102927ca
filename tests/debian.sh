#!/bin/bash
# The Debian package, as dpkg-buildpackage makes it from the files in debian/
# (its build runs the tests too): built twice, in two folders of different
# paths, the two .deb files must be identical; lintian must find no error or
# warning, hardening-check every protection the build asks for; and the
# unpacked program must pass a session. Needs dpkg-dev, debhelper, lintian
# and devscripts (hardening-check).
#   tests/debian.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# build DIR: copies the tree's files (as git sees them) into DIR/src and
# builds the binary package there, which leaves it in DIR.
build() {
  mkdir -p "$1/src"
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 tar -cf - --) | tar -xf - -C "$1/src"
  (cd "$1/src" && dpkg-buildpackage -us -uc -b) >"$1/build.log" 2>&1 ||
    { tail -40 "$1/build.log"; echo "dpkg-buildpackage failed in $1"; fail=1; }
}
build "$tmp/a"
build "$tmp/elsewhere/b"
[ "$fail" -eq 0 ] || exit 1

for deb in "$tmp"/a/*.deb; do
  name=$(basename "$deb")
  cmp "$deb" "$tmp/elsewhere/b/$name" ||
    { echo "$name differs between two builds"; fail=1; }
done
deb=$(ls "$tmp"/a/rzymskie-cyfry_*.deb)

lintian --fail-on error,warning "$tmp"/a/*.changes || { echo "lintian complains"; fail=1; }

dpkg-deb -x "$deb" "$tmp/root" || { echo "dpkg-deb -x failed"; fail=1; }
program=$tmp/root/usr/bin/rzymskie_cyfry
hardening-check "$program" >"$tmp/hardening" 2>/dev/null
cat "$tmp/hardening"
for protection in 'Position Independent Executable' 'Stack protected' \
    'Fortify Source functions' 'Read-only relocations' 'Immediate binding'; do
  grep -q "^ $protection: yes" "$tmp/hardening" || { echo "hardening-check: no $protection"; fail=1; }
done
dpkg-deb -c "$deb" >"$tmp/contents"
for file in ./usr/bin/rzymskie_cyfry ./usr/share/man/man1/rzymskie_cyfry.1.gz \
    ./usr/share/doc/rzymskie-cyfry/copyright ./usr/share/doc/rzymskie-cyfry/changelog.gz; do
  grep -q " $file\$" "$tmp/contents" || { echo "the package lacks $file"; fail=1; }
done
python3 "$here/sessions.py" rzymska_potem_wybor "$program" ||
  { echo "the packaged program fails a session"; fail=1; }

exit $fail
