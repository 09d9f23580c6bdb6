#!/usr/bin/env bash
# The README's build without the scripts, in a fresh checkout of the source
# (links to its files): its configure command as it stands gives the
# documented defaults with the tests on; TESSELLO_TESTS=OFF configures with
# GoogleTest out of reach and registers no test, while ON then fails. The
# README's build command itself is the one every test run was built with,
# so it is checked for being that command rather than run a second time.
# usage: build_test.sh CMAKE SOURCE_DIR
set -uo pipefail
cmake=$1
source=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/readme.sh"
. "$here/installed.sh"
make_work build

block=$(readme_block "$source/README.md" "plain build") || {
  echo "FAIL: the README has no 'plain build' block" >&2
  exit 1
}
configure=$(grep -v '^cmake --build ' <<<"$block")
[ "$configure" = "cmake -S . -B build" ] || fail "the README configures with: $configure"
grep -qx 'cmake --build build' <<<"$block" || fail "the README builds with: $block"

# Everything of the source but its build folders.
checkout=$work/checkout
mkdir -p "$checkout"
for entry in "$source"/* "$source"/.[!.]*; do
  case $(basename "$entry") in build* | .git) continue ;; esac
  ln -s "$entry" "$checkout/"
done

cached() { sed -n "s/^$1:[A-Z]*=//p" "$checkout/build/CMakeCache.txt"; }
test_count() { "$(dirname "$cmake")/ctest" --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }

if readme_run "$checkout" "$cmake" <<<"$configure" >"$work/configure.log" 2>&1; then
  [ "$(cached TESSELLO_TESTS)" = ON ] || fail "TESSELLO_TESTS is '$(cached TESSELLO_TESTS)' by default"
  grep -q -- '-O2 -g -DNDEBUG' "$checkout/build/engine/CMakeFiles/tessello_engine.dir/flags.make" ||
    fail "the engine is not compiled as RelWithDebInfo by default"
  count=$(test_count "$checkout/build")
  [ "${count:-0}" -gt 0 ] || fail "the default configuration registers no tests"
else
  cat "$work/configure.log" >&2
  fail "the README's configure command failed"
fi

# Without the tests GoogleTest is never looked for; with them it must be.
no_gtest=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
if "$cmake" -S "$checkout" -B "$work/off" -DTESSELLO_TESTS=OFF "$no_gtest" >"$work/off.log" 2>&1; then
  count=$(test_count "$work/off")
  [ "${count:-}" = 0 ] || fail "TESSELLO_TESTS=OFF still registers ${count:-?} tests"
  "$cmake" --build "$work/off" --target help | grep -q 'test_engine' &&
    fail "TESSELLO_TESTS=OFF still has the test programs' targets"
else
  cat "$work/off.log" >&2
  fail "TESSELLO_TESTS=OFF does not configure without GoogleTest"
fi
"$cmake" -S "$checkout" -B "$work/off" -DTESSELLO_TESTS=ON "$no_gtest" >"$work/on.log" 2>&1 &&
  fail "TESSELLO_TESTS=ON configures without GoogleTest"

finish "the README's configure command and TESSELLO_TESTS hold"
