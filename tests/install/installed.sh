# shellcheck shell=bash
# For the tests of installed files and builds: a temporary folder, the build
# installed into a prefix there, and failures counted so that one run
# reports every wrong file.

# Makes a new temporary folder tessello-$1.* and sets $work to it, removed
# on exit.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/tessello-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# Installs the build $2 with the CMake $1 into a new temporary folder and
# sets $work (removed on exit) and $prefix; exits when the install fails.
install_build() {
  local cmake=$1 build=$2
  make_work installed
  prefix=$work/prefix
  if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
  fi
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Exits 1 after any failure, else 0 with the message $1.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1"
}
