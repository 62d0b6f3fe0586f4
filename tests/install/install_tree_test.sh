#!/usr/bin/env bash
# `cmake --install build --prefix DIR` puts the programs, the manual page and
# the documents with the examples in their places, and nothing else.
source "$(dirname "$0")/lib.sh"

prefix=$work/prefix
install_into "$prefix"

diff <(expected_files | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) \
  > "$work/files.diff" || {
  fail "the installed files differ (< expected, > installed):"
  sed 's/^/    /' "$work/files.diff"
}

for program in trovutil trovtune; do
  if expected_files | grep -qx "bin/$program"; then
    [[ -x $prefix/bin/$program ]] || fail "bin/$program is not executable"
  fi
done
[[ $("$prefix/bin/trovutil" --version) == *"$version"* ]] ||
  fail "the installed trovutil does not say version $version"
grep -q "^\.TH TROVUTIL 1 .*\"trovutil $version\"" "$prefix/share/man/man1/trovutil.1" ||
  fail "the installed manual page does not carry version $version"
cmp -s "$source/examples/trovutil-purge.timer" \
  "$prefix/share/doc/trovutil/examples/trovutil-purge.timer" ||
  fail "the installed timer differs from examples/trovutil-purge.timer"

finish
