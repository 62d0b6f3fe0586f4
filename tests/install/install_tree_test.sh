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
for page in "$prefix"/share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  zcat "$page" | grep -q "^\.TH ${name^^} 1 .*\"trovutil $version\"" ||
    fail "the installed page $name.1.gz does not carry version $version"
done
cmp -s "$source/examples/trovutil-purge@.timer" \
  "$prefix/share/doc/trovutil/examples/trovutil-purge@.timer" ||
  fail "the installed timer differs from examples/trovutil-purge@.timer"
# The changelog's newest entry is this version, and the copyright file holds
# the licence as LICENSE has it.
zcat "$prefix/share/doc/trovutil/changelog.gz" | head -1 | grep -q "^trovutil ($version) " ||
  fail "the changelog's newest entry is not version $version"
copyright=$prefix/share/doc/trovutil/copyright
grep -q "^Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")\$" "$copyright" ||
  fail "the copyright file does not name the holders of LICENSE"
diff <(sed '1,/^Copyright (c)/d' "$source/LICENSE" | sed '/./,$!d') \
  <(sed '1,/^License: Expat/d; s/^ //; s/^\.$//' "$copyright") > "$work/licence.diff" ||
  fail "the copyright file's licence differs from LICENSE: $(cat "$work/licence.diff")"

finish
