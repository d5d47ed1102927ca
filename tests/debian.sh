#!/bin/bash
# The Debian package, as dpkg-buildpackage makes it from the files in debian/
# (its build runs the tests too): built twice, in two folders of different
# paths and under two umasks, the two .deb files must be identical; blhc
# must find the build flags on every compile and link; lintian, at every level, must
# find nothing but what debian/*.lintian-overrides explains; hardening-check
# must find every protection the build asks for; the unpacked program must
# pass the smoke rows; and, as root with autopkgtest installed, the package's
# own tests (debian/tests) must pass with the package installed in the
# testbed that RZYMSKIE_CYFRY_TESTBED names, a Debian system in a folder
# (.ci/release makes one), never on this machine. With RZYMSKIE_CYFRY_BUILDER,
# as root, both builds are made in that Debian system, as a distribution's
# build daemon makes them: a clean system with the Build-Depends installed,
# and a user of no privilege (nobody). Given OUT, the package and its
# .buildinfo are put there first, and it is that copy that autopkgtest
# installs, as a user would. Needs dpkg-dev, debhelper (on this machine
# unless a builder is named), lintian, blhc and devscripts
# (hardening-check), and autopkgtest.
#   [RZYMSKIE_CYFRY_BUILDER=DIR] [RZYMSKIE_CYFRY_TESTBED=DIR] tests/debian.sh [OUT]
source "$(dirname "$0")/driver.sh"
top=$(dirname "$here")

out=${1:-}
builder=${RZYMSKIE_CYFRY_BUILDER:-}
# Where the two builds are made: below /build in the builder's system.
builds=$tmp
if [ -n "$builder" ]; then
  # A path of its own that a rebuilder can make again (its .buildinfo
  # names it).
  builds=$builder/build/debian
  mkdir "$builds" || { echo "$builds is there already: a builder builds once"; exit 1; }
  trap 'rm -rf "$tmp" "$builds"' EXIT
fi

# build DIR: copies the tree's files (as git sees them, or all but the build
# folders in an unpacked source tarball) into DIR/src and builds the binary
# package there, which leaves it in DIR.
build() {
  mkdir -p "$1/src"
  if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$top" && git --no-optional-locks ls-files -z --cached --others --exclude-standard |
      xargs -0 tar -cf - --) | tar -xf - -C "$1/src"
  else
    tar -C "$top" --exclude=./build --exclude='./obj-*' -cf - . | tar -xf - -C "$1/src"
  fi
  if [ -n "$builder" ]; then
    chown -R nobody:nogroup "$builds"
    "$top/.ci/in_system" --user "$builder" bash -c \
      "cd '${1#"$builder"}/src' && dpkg-buildpackage -us -uc -b"
  else
    (cd "$1/src" && dpkg-buildpackage -us -uc -b)
  fi >"$1/build.log" 2>&1 ||
    { tail -40 "$1/build.log"; echo "dpkg-buildpackage failed in $1"; return 1; }
}
build "$builds/a" || exit 1
# The second in a folder of another path, under another umask.
(umask 077 && build "$builds/elsewhere/b") || exit 1

for deb in "$builds"/a/*.deb; do
  name=$(basename "$deb")
  cmp "$deb" "$builds/elsewhere/b/$name" ||
    { echo "$name differs between two builds"; fail=1; }
done
deb=$(ls "$builds"/a/rzymskie-cyfry_*.deb)
if [ -n "$out" ]; then
  # The .buildinfo is the record of the build, for anyone to rebuild from.
  cp "$deb" "$builds"/a/rzymskie-cyfry_*.buildinfo "$out/"
  deb=$out/$(basename "$deb")
fi

# Every compile and link in the build log carries the build flags.
blhc "$builds/a/build.log" || { echo "blhc finds lines in the build log without the build flags"; fail=1; }

lintian -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental "$builds"/a/*.changes ||
  { echo "lintian complains"; fail=1; }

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
    ./usr/share/man/pl/man1/rzymskie_cyfry.1.gz \
    ./usr/share/doc/rzymskie-cyfry/copyright ./usr/share/doc/rzymskie-cyfry/changelog.Debian.gz \
    ./usr/share/doc/rzymskie-cyfry/changelog.gz; do
  grep -q " $file\$" "$tmp/contents" || { echo "the package lacks $file"; fail=1; }
done
python3 "$here/sessions.py" --smoke "$program" ||
  { echo "the packaged program fails the smoke rows of the sessions"; fail=1; }

# autopkgtest installs the package in the testbed, a system of its own.
testbed=${RZYMSKIE_CYFRY_TESTBED:-}
if [ "$(id -u)" -ne 0 ] || ! command -v autopkgtest >/dev/null || [ -z "$testbed" ]; then
  echo "skipped here, without root, autopkgtest or a testbed (RZYMSKIE_CYFRY_TESTBED): debian/tests"
else
  # autopkgtest makes its folders in the testbed under TMPDIR, which names
  # a folder of this machine (a private one, say): the testbed's is /tmp.
  TMPDIR=/tmp autopkgtest "$deb" "$builds/a/src" -- chroot "$testbed" >"$tmp/autopkgtest.log" 2>&1 ||
    { tail -30 "$tmp/autopkgtest.log"; echo "autopkgtest failed"; fail=1; }
  grep -m1 -E '^sessions +(PASS|FAIL)' "$tmp/autopkgtest.log"
fi

exit $fail
