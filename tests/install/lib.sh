# Shared by the installation tests (source it after setting nothing):
#   TEST.sh SOURCE_DIR BUILD_DIR
# gives $source, $build, a temporary $work that goes away at the end, the
# project's $version, fail/skip/finish, and install_into PREFIX.
set -uo pipefail

source=${1:?usage: $0 SOURCE_DIR BUILD_DIR}
build=${2:?usage: $0 SOURCE_DIR BUILD_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/trov-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# CTest counts a test that exits with this as skipped.
readonly SKIPPED=77

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "PASS"
  exit 0
}

version=$(sed -n 's/^project(trovutil VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[[ -n $version ]] || { echo "FAIL: no version in $source/CMakeLists.txt"; exit 1; }

# install_into PREFIX: the build installed as `cmake --install` does it.
install_into() {
  if ! cmake --install "$build" --prefix "$1" > "$work/install.log" 2>&1; then
    echo "FAIL: cmake --install failed:"
    sed 's/^/    /' "$work/install.log"
    exit 1
  fi
}

# The files a complete installation holds, below its prefix.
expected_files() {
  printf '%s\n' \
    bin/trovutil \
    share/bash-completion/completions/trovutil \
    share/doc/trovutil/NOT-BUGS.md \
    share/doc/trovutil/README.md \
    share/doc/trovutil/changelog.gz \
    share/doc/trovutil/copyright \
    share/doc/trovutil/examples/bbs-timed-event.txt \
    share/doc/trovutil/examples/trovutil-purge.crontab \
    share/doc/trovutil/examples/trovutil-purge@.service \
    share/doc/trovutil/examples/trovutil-purge@.timer \
    share/man/man1/trovutil.1.gz
  # The WAV tool and its page where the build has it.
  if [[ -x $build/trovtune ]]; then
    echo bin/trovtune
    echo share/man/man1/trovtune.1.gz
  fi
}
