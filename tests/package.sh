#!/bin/bash
# The manual pages, the version and the install rules.
#   package.sh man VERSION PAGE...        groff and mandoc find nothing to warn
#                                         about; the English page is ASCII, the
#                                         Polish one (NAME.pl.1) UTF-8; and the
#                                         rules of man_pages.py
#   package.sh version VERSION SOURCE     debian/changelog and NEWS begin with
#                                         VERSION (NEWS perhaps after what is not
#                                         yet released since it)
#   package.sh readme_commands SOURCE     the README's two commands, as the
#                                         release reads them: one builds and
#                                         starts the program, one runs ctest
#   package.sh version_name SOURCE        .ci/version in a scratch clone: a new
#                                         version is named by itself, a commit
#                                         that changes project() but not the
#                                         version moves nothing, and a later
#                                         commit counts from the version's
#   package.sh install BUILD CMAKE CONFIG cmake --install lays out bin/ and
#                                         both pages, man finds each in its
#                                         language, and the installed program
#                                         passes a session
#   package.sh installed                  man shows the installed pages in
#                                         English and Polish, as for "man"
source "$(dirname "$0")/driver.sh"
export LC_ALL=C.UTF-8 MANWIDTH=80

# session PROGRAM: the smoke rows of the table must come out exactly.
session() {
  python3 "$here/sessions.py" --smoke "$1" ||
    { echo "$1 does not pass the smoke rows of the sessions"; fail=1; }
}

# rendered NAME: checks a page as man shows it, on standard input.
rendered() {
  PYTHONPATH=$here python3 "$here/man_pages.py" rendered "$1" || fail=1
}

# shown: man finds the English page by default and the Polish one for pl.
shown() {
  man rzymskie_cyfry 2>&1 >"$tmp/en" && grep -q '^NAME' "$tmp/en" ||
    { echo "man rzymskie_cyfry does not show the English page"; fail=1; }
  rendered "man rzymskie_cyfry" <"$tmp/en"
  man -L pl rzymskie_cyfry 2>&1 >"$tmp/pl" && grep -q '^NAZWA' "$tmp/pl" ||
    { echo "man -L pl rzymskie_cyfry does not show the Polish page"; fail=1; }
  rendered "man -L pl rzymskie_cyfry" <"$tmp/pl"
}

case $1 in
  man)
    version=$2
    shift 2
    for tool in groff:groff-base mandoc:mandoc; do
      command -v "${tool%%:*}" >/dev/null ||
        { echo "no ${tool%%:*} here: install ${tool#*:} (apt-get install ${tool#*:})"; exit 1; }
    done
    for page in "$@"; do
      warnings=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1) || { echo "groff failed on $page"; fail=1; }
      [ -z "$warnings" ] || { echo "groff warns about $page: $warnings"; fail=1; }
      # mandoc counts a Polish letter as the 8 bytes of its escape, \[u0105],
      # against its 80-byte style limit for a line of the source.
      lint=$(mandoc -Tlint "$page" 2>&1 | grep -v 'STYLE: input text line longer than 80 bytes')
      [ -z "$lint" ] || { echo "mandoc -Tlint finds fault with $page: $lint"; fail=1; }
      case $page in
        *.pl.1)
          iconv -f UTF-8 -t UTF-8 "$page" >/dev/null || { echo "$page is not UTF-8"; fail=1; }
          grep -q 'ę' "$page" || { echo "$page is Polish without its letters"; fail=1; } ;;
        *)
          if LC_ALL=C grep -n '[^[:print:][:space:]]' "$page"; then
            echo "$page is not plain ASCII"
            fail=1
          fi ;;
      esac
    done
    PYTHONPATH=$here python3 "$here/man_pages.py" pages "$version" "$@" || fail=1
    ;;
  version)
    version=$2 source=$3
    # The changelog's version has a Debian revision, and a release from a
    # later commit puts one of its own on top, naming that commit.
    head -n 1 "$source/debian/changelog" | grep -q -E "^rzymskie-cyfry \($version(\+[0-9]+\.g[0-9a-f]+)?-[0-9]+\) " ||
      { echo "debian/changelog begins with $(head -n 1 "$source/debian/changelog"), not $version"; fail=1; }
    # NEWS begins with the version, or with what is not yet released since
    # it, and then the version.
    grep -m 2 '^rzymskie_cyfry' "$source/NEWS" | awk -v v="$version" '
      NR == 1 && $0 == "rzymskie_cyfry, not yet released (since " v ")" {next}
      {exit !(index($0, "rzymskie_cyfry " v " ") == 1)}' ||
      { echo "NEWS begins with $(head -n 1 "$source/NEWS"), not $version"; fail=1; }
    # The README names the version where it names the release's files.
    grep -q "rzymskie_cyfry-$version.tar.gz" "$source/README.md" &&
      ! grep -o -E "rzymskie[-_]cyfry[-_][0-9]+\.[0-9]+\.[0-9]+" "$source/README.md" | grep -v -F "$version" ||
      { echo "README.md names a version other than $version"; fail=1; }
    ;;
  readme_commands)
    # The README's two commands, as the release reads them.
    commands=$(bash "$2/.ci/readme_commands" "$2/README.md") || exit 1
    [ "$(wc -l <<<"$commands")" -eq 2 ] && sed -n 1p <<<"$commands" | grep -q -- '--target rzymskie_cyfry && ./build/rzymskie_cyfry$' &&
      sed -n 2p <<<"$commands" | grep -q 'ctest --test-dir build' ||
      { echo "the README's commands, as the release reads them: $commands"; fail=1; }
    ;;
  version_name)
    source=$2
    if ! command -v git >/dev/null || ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
      echo "skipped: not in a git checkout (a source tarball, say)"
      exit 77
    fi
    clone=$tmp/clone
    git clone -q "$source" "$clone" || { echo "git clone failed"; exit 1; }
    # commit WHAT: commits the clone's changes; expect NAME: .ci/version
    # names HEAD so.
    commit() {
      git -C "$clone" -c user.name=test -c user.email=test@example.invalid commit -q -a \
        --allow-empty -m "$1"
    }
    expect() {
      local got
      got=$(bash "$source/.ci/version" "$clone")
      [ "$got" = "$1" ] || { echo "after $2: version $got, expected $1"; fail=1; }
    }
    short() { git -C "$clone" rev-parse --short=7 HEAD; }
    sed -i 's/^project(rzymskie_cyfry VERSION [0-9.]* /project(rzymskie_cyfry VERSION 9.8.7 /' \
      "$clone/CMakeLists.txt"
    commit "Version 9.8.7"
    expect 9.8.7 "the commit that sets 9.8.7"
    sed -i 's/^project(rzymskie_cyfry VERSION 9.8.7 /&DESCRIPTION "Roman numerals" /' \
      "$clone/CMakeLists.txt"
    commit "A description, the version as it was"
    expect "9.8.7+1.g$(short)" "a commit that changes project() but not the version"
    commit "Another"
    commit "And another"
    expect "9.8.7+3.g$(short)" "three commits"
    ;;
  install)
    build=$2 cmake=$3 config=$4
    "$cmake" --install "$build" --config "$config" --prefix "$tmp/prefix" >/dev/null ||
      { echo "cmake --install failed"; fail=1; }
    [ -x "$tmp/prefix/bin/rzymskie_cyfry" ] || { echo "no bin/rzymskie_cyfry"; fail=1; }
    for page in man1/rzymskie_cyfry.1 pl/man1/rzymskie_cyfry.1; do
      [ -f "$tmp/prefix/share/man/$page" ] || { echo "no share/man/$page"; fail=1; }
    done
    command -v man >/dev/null || { echo "no man here: install man-db (apt-get install man-db)"; exit 1; }
    MANPATH=$tmp/prefix/share/man shown
    session "$tmp/prefix/bin/rzymskie_cyfry"
    # The README's uninstall leaves nothing, the folders it made included.
    xargs rm -f <"$build/install_manifest.txt" && xargs -r rmdir <"$build/install_folders.txt" ||
      { echo "the README's uninstall fails"; fail=1; }
    left=$(cd "$tmp/prefix" && find . -mindepth 1)
    [ -z "$left" ] || { echo "the README's uninstall leaves $left"; fail=1; }
    ;;
  installed)
    shown
    ;;
esac
exit $fail
