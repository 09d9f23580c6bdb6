#!/usr/bin/env bash
# The installed widget library as another project uses it, through the
# README's own commands: its install command into a home folder of its own,
# the files and the exported symbols; then its C program built with its
# pkg-config commands and examples/label with its CMake commands, each run
# under Xvfb (Tab and Enter on the link print the target); and a C file
# built with pkg-config as C and as C++.
# Arguments: cmake, the build folder, the source folder.
cmake=$1
build=$2
source=$3
. "$source/tests/e2e/lib.sh"
. "$source/tests/install/readme.sh"
readme=$source/README.md

e2e_start /bin/true  # no browser is needed; HOME is the private desktop's

for name in install main.c pkg-config CMakeLists.txt find_package; do
  readme_block "$readme" "$name" >/dev/null || die "the README has no block '$name'"
done
block() { readme_block "$readme" "$1"; }
checkout=$(readme_checkout "$E2E_WORK/checkout" "$build" "$source") || die "no checkout folder"
if ! block install | readme_run "$checkout" "$cmake" >"$E2E_WORK/install.log" 2>&1; then
  cat "$E2E_WORK/install.log" >&2
  die "the README's install command failed"
fi
prefix=$HOME/.local

# The library with its SONAME and version links, the header, the package files.
lib=$prefix/lib
[ -L "$lib/libtessello.so" ] || fail "lib/libtessello.so is not a link"
soname=$(readelf -d "$lib/libtessello.so" 2>/dev/null | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')
[ "$soname" = libtessello.so.1 ] || fail "SONAME is '$soname', not libtessello.so.1"
[ -L "$lib/$soname" ] || fail "lib/$soname is not a link"
real=$(readlink -f "$lib/libtessello.so")
[[ $(basename "$real") =~ ^libtessello\.so\.1\.[0-9]+\.[0-9]+$ ]] ||
  fail "the library file is $(basename "$real")"
for file in include/tessello/tessello.h lib/pkgconfig/tessello.pc \
  lib/cmake/Tessello/TesselloConfig.cmake lib/cmake/Tessello/TesselloConfigVersion.cmake \
  lib/cmake/Tessello/TesselloTargets.cmake; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
grep -qx 'Requires: gtk+-3.0' "$lib/pkgconfig/tessello.pc" || fail "tessello.pc does not require gtk+-3.0"

# Only the C API leaves the library, and the headers need nothing but GTK.
exported=$(nm -D --defined-only "$real" | awk '{ print $3 }' | sort | tr '\n' ' ')
# The version script's list is the API.
expected=$(sed -n 's/^ *\(tessello_[a-z_]*\);$/\1/p' "$source/widget/include/tessello.map" | sort | tr '\n' ' ')
[ -n "$expected" ] || fail "tessello.map lists no symbol"
[ "$exported" = "$expected" ] || fail "exported symbols: $exported; tessello.map: $expected"
for name in $expected; do
  grep -qE "^TESSELLO_API .*(\b$name\(|G_DECLARE_[A-Z]+_TYPE\(\w+, ${name%_get_type},)" \
    "$prefix/include/tessello/tessello.h" ||
    fail "$name is exported but not declared in the header"
done
includes=$(grep -h '^#include' "$prefix/include/tessello/tessello.h" | tr '\n' ' ')
[ "$includes" = "#include <gtk/gtk.h> #include <tessello/version.h> " ] ||
  fail "the public header includes: $includes"
includes=$(grep -h '^#include' "$prefix/include/tessello/version.h")
[ -z "$includes" ] || fail "the version header includes: $includes"

# The README's program is examples/label's, and its CMake lines are the example's.
block main.c >"$checkout/main.c"
cmp -s "$checkout/main.c" "$source/examples/label/main.c" ||
  fail "the README's C program differs from examples/label/main.c"
while IFS= read -r line; do
  grep -qxF -- "$line" "$source/examples/label/CMakeLists.txt" ||
    fail "examples/label/CMakeLists.txt lacks the README's line '$line'"
done < <(block CMakeLists.txt)

# A block of the README that builds a program and starts it in its last
# line: the build must succeed without a warning, and Tab and Enter in the
# program's window must print the link's target.
build_and_run() {
  local name=$1 lines last pid win deadline
  lines=$(block "$name")
  last=$(tail -n 1 <<<"$lines")
  if ! head -n -1 <<<"$lines" | readme_run "$checkout" "$cmake" >"$E2E_WORK/$name.log" 2>&1; then
    cat "$E2E_WORK/$name.log" >&2
    fail "the README's $name commands do not build the program"
    return
  fi
  grep -qi 'warning' "$E2E_WORK/$name.log" &&
    fail "the README's $name build warns: $(grep -i -m 3 'warning' "$E2E_WORK/$name.log")"
  (cd "$checkout" && exec bash -c "exec $last") >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" &
  pid=$!
  track "$pid"
  if ! win=$(wait_window "Tessello example"); then
    fail "'$last' showed no window; stderr: $(head -c 500 "$E2E_WORK/$name.err")"
    return
  fi
  # No window manager gives the focus, so xdotool does.
  xdotool windowfocus --sync "$win"
  xdotool key Tab Return
  deadline=$(($(now_ms) + 5000))
  until grep -qx 'https://example.com/' "$E2E_WORK/$name.out"; do
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.05
  done
  grep -qx 'https://example.com/' "$E2E_WORK/$name.out" ||
    fail "Tab and Enter in '$last' printed: $(head -c 300 "$E2E_WORK/$name.out")"
  kill -0 "$pid" 2>/dev/null || fail "'$last' ended by itself"
  kill "$pid" 2>/dev/null
  wait_window_gone "Tessello example" || fail "the window of '$last' stayed"
}
build_and_run pkg-config
build_and_run find_package

# The C API through pkg-config, compiled as C and as C++.
export PKG_CONFIG_PATH=$lib/pkgconfig
flags=$(pkg-config --cflags --libs tessello) || die "pkg-config does not find tessello"
markup='caf\xc3\xa9 <b>\xe2\x98\x83</b>'
markup=$(printf "$markup")
expected_back=$markup  # UTF-8 comes back as it went in
for compiler in "cc -std=c11 -x c" "c++ -std=c++17 -x c++"; do
  name=${compiler%% *}
  # shellcheck disable=SC2086
  if ! $compiler "$source/tests/widget/pkgconfig_use.c" -x none -o "$E2E_WORK/use-$name" \
    -Wall -Wextra -Werror $flags -Wl,-rpath,"$lib" 2>"$E2E_WORK/use-$name.log"; then
    cat "$E2E_WORK/use-$name.log" >&2
    fail "$name does not build a program with pkg-config's flags"
    continue
  fi
  "$E2E_WORK/use-$name" "$markup" "$expected_back" >"$E2E_WORK/use-$name.out" 2>&1 ||
    fail "the $name program failed: $(cat "$E2E_WORK/use-$name.out")"
done

e2e_finish
