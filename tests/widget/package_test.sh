#!/usr/bin/env bash
# The installed widget library as another project uses it: cmake --install
# into a temporary prefix, the files and the exported symbols, then
# examples/label configured and built as a project of its own with
# find_package(Tessello) and run under Xvfb (Tab and Enter on its link print
# the target), and a C file built with pkg-config, as C and as C++.
# Arguments: cmake, the build folder, the source folder.
cmake=$1
build=$2
source=$3
. "$source/tests/e2e/lib.sh"

prefix=$E2E_WORK/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1; then
  cat "$E2E_WORK/install.log" >&2
  die "cmake --install failed"
fi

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

# Only the C API leaves the library, and the header needs nothing of ours.
exported=$(nm -D --defined-only "$real" | awk '{ print $3 }' | sort | tr '\n' ' ')
expected="tessello_label_get_markup tessello_label_get_type tessello_label_new tessello_label_set_markup "
[ "$exported" = "$expected" ] || fail "exported symbols: $exported"
includes=$(grep -h '^#include' "$prefix/include/tessello/tessello.h" | tr '\n' ' ')
[ "$includes" = "#include <gtk/gtk.h> " ] || fail "the public header includes: $includes"

e2e_start /bin/true  # no browser is needed

# examples/label as a project outside the tree.
example=$E2E_WORK/example
if ! "$cmake" -S "$source/examples/label" -B "$example" -DCMAKE_PREFIX_PATH="$prefix" \
  >"$E2E_WORK/example-configure.log" 2>&1; then
  cat "$E2E_WORK/example-configure.log" >&2
  die "examples/label does not configure against the installed package"
fi
if ! "$cmake" --build "$example" >"$E2E_WORK/example-build.log" 2>&1; then
  cat "$E2E_WORK/example-build.log" >&2
  die "examples/label does not build against the installed package"
fi
launch example "$example/tessello-label-example"
example_pid=$LAST_PID
win=$(wait_window "Tessello example") ||
  die "the example showed no window; stderr: $(head -c 500 "$E2E_WORK/example.err")"
# No window manager gives the focus, so xdotool does.
xdotool windowfocus --sync "$win"
xdotool key Tab Return
deadline=$(($(now_ms) + 5000))
until grep -qx 'https://example.com/' "$E2E_WORK/example.out"; do
  [ "$(now_ms)" -ge "$deadline" ] && break
  sleep 0.05
done
grep -qx 'https://example.com/' "$E2E_WORK/example.out" ||
  fail "Tab and Enter in the example printed: $(head -c 300 "$E2E_WORK/example.out")"
kill -0 "$example_pid" 2>/dev/null || fail "the example ended by itself"
kill "$example_pid" 2>/dev/null

# The C API through pkg-config, compiled as C and as C++.
export PKG_CONFIG_PATH=$lib/pkgconfig
flags=$(pkg-config --cflags --libs tessello) || die "pkg-config does not find tessello"
markup='caf\xc3\xa9 <b>\xe2\x98\x83</b>'
markup=$(printf "$markup")
expected_back=$(printf 'caf\xc3\xa9 <b>?</b>')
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
