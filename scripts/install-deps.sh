#!/usr/bin/env bash
# Installs the Debian packages that building and testing trovutil need, and
# only those that are missing. Silent when everything is there.
set -euo pipefail

packages=(
  build-essential  # g++, make
  cmake
  ninja-build
  pkg-config
  libncurses-dev   # ncursesw
  libasound2-dev   # ALSA, for the tune's sound
  libgtest-dev
  googletest
  libbenchmark-dev # the benchmarks in bench/
  tmux             # the end-to-end tests drive the program in tmux
  time             # /usr/bin/time: the end-to-end tests measure peak memory
  strace           # system calls of the purge and the benchmarks are counted with it
  jq               # the JSON exports are read back with it
  python3          # and with Python's json and csv modules
  groff-base       # the manual page is checked for warnings
  dpkg-dev         # dpkg-shlibdeps works out the Debian package's Depends
  lintian          # the Debian package is checked with it
  binutils         # readelf: the packaged programs are checked for hardening
)
# `--fuzz`: also the compiler of the fuzz targets (CI's fuzz step). clang 16,
# as clang 14 cannot compile std::source_location with Debian 12's libstdc++.
if [[ ${1:-} == --fuzz ]]; then
  packages+=(clang-16 libclang-rt-16-dev llvm-16)  # llvm-16: the symbolizer of the reports
fi
# `--tidy`: clang-tidy of the same version (CI's tidy step, scripts/tidy.sh).
if [[ ${1:-} == --tidy ]]; then
  packages+=(clang-tidy-16)
fi
# systemd is not installed for its systemd-analyze: the units are verified
# where it is there and the check is skipped where not.

installed() {
  [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

if ! command -v apt-get > /dev/null; then
  echo "install-deps: apt-get not found; please install: ${missing[*]}" >&2
  exit 1
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo > /dev/null; then
    echo "install-deps: not root and no sudo; as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" < /dev/null
