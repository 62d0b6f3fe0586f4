#!/usr/bin/env bash
# The layers of src/ include downwards only: platform <- console <- data <-
# the operations (levels, users, mail, maintenance, reports) <- shell. Prints
# every include that runs upward and fails when there is one.
# Usage: check_layers.sh [SRC_DIR]
set -uo pipefail
src=${1:-$(dirname "$0")/../src}

rank() {
  case $1 in
    platform) echo 0 ;;
    console) echo 1 ;;
    data) echo 2 ;;
    levels | users | mail | maintenance | reports) echo 3 ;;
    shell) echo 4 ;;
    *) echo "" ;;
  esac
}

bad=0
while IFS= read -r -d '' file; do
  layer=${file#"$src"/}
  layer=${layer%%/*}
  own=$(rank "$layer")
  if [[ -z $own ]]; then
    echo "$file: in a folder no layer names"
    bad=1
    continue
  fi
  while IFS= read -r included; do
    top=${included%%/*}
    theirs=$(rank "$top")
    [[ -z $theirs ]] && continue  # a header beside it, or a generated one
    if ((theirs > own)); then
      echo "$file: includes $included, a layer above $layer"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)

if ((bad)); then
  echo "layers: an include runs upward"
  exit 1
fi
echo "layers: every include runs downward"
