#!/usr/bin/env bash
# `cpack -G DEB` makes a package with its dependencies declared and the files
# of a complete installation under /usr, which dpkg installs and removes
# cleanly. dpkg works on a root of its own in a temporary folder, never on
# the machine's: the machine's package list is copied in so the dependencies
# are checked against what is really installed.
source "$(dirname "$0")/lib.sh"

for tool in cpack dpkg-deb dpkg readelf; do
  if ! command -v $tool > /dev/null; then
    echo "SKIP: $tool is not installed"
    exit $SKIPPED
  fi
done

if ! (cd "$build" && cpack -G DEB -B "$work/package") > "$work/cpack.log" 2>&1; then
  echo "FAIL: cpack failed:"
  sed 's/^/    /' "$work/cpack.log"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/package/trovutil_${version}_${arch}.deb
[[ -f $deb ]] || { echo "FAIL: no $deb; cpack made: $(ls "$work/package")"; exit 1; }

# The control file.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == trovutil ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)'"
[[ $(field Maintainer) == "trovutil developers <trovutil@example.org>" ]] ||
  fail "Maintainer is '$(field Maintainer)'"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)', not utils"
[[ $(field Suggests) == cups-client ]] || fail "Suggests is '$(field Suggests)', not cups-client"
depends=$(field Depends)
# The package names, without versions.
names=$(tr ',' '\n' <<< "$depends" | sed 's/^ *//; s/[ (].*//')
for library in libc6 libncursesw6 libtinfo6 libasound2 libstdc++6; do
  grep -qxF "$library" <<< "$names" || fail "Depends lacks $library: $depends"
done
dpkg-deb -I "$deb" > /dev/null || fail "dpkg-deb -I cannot read the package"

# The files: those of a complete installation under /usr, and no others.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort \
  > "$work/packaged"
expected_files | sed 's|^|usr/|' | sort > "$work/expected"
diff "$work/expected" "$work/packaged" > "$work/files.diff" || {
  fail "the packaged files differ (< expected, > packaged):"
  sed 's/^/    /' "$work/files.diff"
}
dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/trovutil" { print $1, $2 }' | grep -q '^-rwxr-xr-x root/root$' ||
  fail "usr/bin/trovutil is not -rwxr-xr-x root/root in the package"

# The programs: stripped, with the relocations bound at start and read-only,
# and (but in a sanitizer build) the checked forms of the string calls.
dpkg-deb -x "$deb" "$work/unpacked"
for program in "$work"/unpacked/usr/bin/*; do
  name=usr/bin/$(basename "$program")
  # Read whole first: grep -q would end readelf early and fail the pipe.
  sections=$(readelf -W -S "$program") dynamic=$(readelf -W -d "$program")
  segments=$(readelf -W -l "$program") symbols=$(readelf -W --dyn-syms "$program")
  grep -q '\.symtab' <<< "$sections" && fail "$name is not stripped"
  grep -q 'BIND_NOW' <<< "$dynamic" || fail "$name is not linked with -z now"
  grep -q 'GNU_RELRO' <<< "$segments" || fail "$name is not linked with -z relro"
  grep -q '__stack_chk_fail' <<< "$symbols" || fail "$name has no stack protector"
  if ! grep -q '__asan_init' <<< "$symbols"; then
    grep -v '__stack_chk' <<< "$symbols" | grep -q '__[a-z]*_chk@' ||
      fail "$name calls no checked function: built without _FORTIFY_SOURCE?"
  fi
done

# Installed and removed in a root of its own.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
cp /var/lib/dpkg/status "$admin/status" 2> /dev/null || : > "$admin/status"
dpkg_in_root() {
  dpkg --root="$root" --log=/dev/null --force-not-root --force-script-chrootless "$@" \
    > "$work/dpkg.log" 2>&1
}
if ! dpkg_in_root --force-unsafe-io -i "$deb"; then
  fail "dpkg -i failed:"
  sed 's/^/    /' "$work/dpkg.log"
  finish
fi
grep -v "files list file for package .* missing" "$work/dpkg.log" | grep -qi "warning" &&
  fail "dpkg -i warned: $(cat "$work/dpkg.log")"
[[ $(dpkg-query --admindir="$admin" -W -f='${db:Status-Status}' trovutil) == installed ]] ||
  fail "trovutil is not installed in the temporary root"
while read -r file; do
  [[ -f $root/usr/$file ]] || fail "usr/$file is not there after dpkg -i"
done < <(expected_files)
"$root/usr/bin/trovutil" --version > /dev/null || fail "the installed trovutil does not run"

dpkg_in_root -r trovutil || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
status=$(dpkg-query --admindir="$admin" -W -f='${db:Status-Status}' trovutil 2> /dev/null)
[[ $status == not-installed || $status == config-files || -z $status ]] ||
  fail "after dpkg -r trovutil is '$status'"
left=$(cd "$root" && find usr -type f 2> /dev/null)
[[ -z $left ]] || fail "dpkg -r left files behind: $left"

finish
