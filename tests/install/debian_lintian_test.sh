#!/usr/bin/env bash
# lintian finds no error and no warning in the package `cpack -G DEB` makes;
# a package spoilt on purpose shows that it would say so.
source "$(dirname "$0")/lib.sh"

for tool in lintian cpack dpkg-deb; do
  if ! command -v $tool > /dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs lintian)"
    exit $SKIPPED
  fi
done

if ! (cd "$build" && cpack -G DEB -B "$work/package") > "$work/cpack.log" 2>&1; then
  echo "FAIL: cpack failed:"
  sed 's/^/    /' "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/package/trovutil_*.deb)

# run_lintian DEB: its tags, one a line, in $work/tags; its status returned.
run_lintian() {
  lintian --fail-on error,warning --tag-display-limit 0 "$1" > "$work/tags" 2> "$work/lintian.err"
}

run_lintian "$deb"
status=$?
grep -v 'running with root privileges' "$work/lintian.err" | grep -q . &&
  fail "lintian complained: $(cat "$work/lintian.err")"
if [[ $status -ne 0 ]] || grep -q '^[EW]:' "$work/tags"; then
  fail "lintian (status $status) reports:"
  sed 's/^/    /' "$work/tags"
fi
echo "lintian on $(basename "$deb"): status ${status}, $(wc -l < "$work/tags") tag(s)"
sed 's/^/    /' "$work/tags"

# The same package with its manual page no longer gzipped.
spoilt=$work/spoilt
dpkg-deb -R "$deb" "$spoilt"
gunzip "$spoilt/usr/share/man/man1/trovutil.1.gz"
(cd "$spoilt" && find usr -type f -exec md5sum {} + > DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$spoilt" "$work/spoilt.deb" > /dev/null
run_lintian "$work/spoilt.deb" && fail "lintian passed a package with an uncompressed page"
grep -q '^E: trovutil: uncompressed-manual-page' "$work/tags" ||
  fail "lintian did not name the uncompressed page: $(cat "$work/tags")"

finish
