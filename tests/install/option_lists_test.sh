#!/usr/bin/env bash
# The manual page and the README's "Command line" section describe exactly
# the options --help lists, which come from the program's own table.
source "$(dirname "$0")/lib.sh"

page=$source/docs/trovutil.1
readme=$source/README.md

# The option names of some lines, "-C" and "--directory" alike, one a line.
names() { grep -oE -- '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z-]*' | sed 's/^[^-]*//' | sort -u; }

# --help: the left part of each line under "Options:".
from_help=$("$build/trovutil" --help | sed -n '/^Options:$/,/^$/p' |
  grep -oE -- '^  (-[A-Za-z], |    )--[a-z-]+' | names)
# The page: the tag line of each entry of its OPTIONS section, roff's \- and
# font changes taken out.
from_page=$(sed -n '/^\.SH OPTIONS$/,/^\.SH [^O]/p' "$page" |
  awk 'tag { print; tag = 0 } /^\.TP$/ { tag = 1 }' | sed 's/\\-/-/g; s/\\f[A-Z]//g' | names)
# The README: what stands in backquotes before the first ": " of each item
# of its list.
from_readme=$(sed -n '/^### Command line$/,/^### [^C]/p' "$readme" |
  awk '/^- / { if (item) print item; item = $0; next } /^  / && item { item = item $0; next }
       { if (item) print item; item = "" } END { if (item) print item }' |
  sed 's/: .*//' | grep -oE -- '`--?[A-Za-z][a-z-]*' | tr -d '`' | names)

[[ -n $from_help ]] || { echo "FAIL: no options read from --help"; exit 1; }
for doc in page readme; do
  declare -n listed=from_$doc
  [[ $listed == "$from_help" ]] ||
    fail "the $doc's options differ from --help's (< --help, > the $doc):"$'\n'"$(
      diff <(echo "$from_help") <(echo "$listed"))"
done

finish
