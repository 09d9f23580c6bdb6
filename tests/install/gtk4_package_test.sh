#!/usr/bin/env bash
# The installed GTK 4 library as another project uses it, through the
# README's own commands: its install command into a home folder of its
# own; libtessello-gtk4 with its SONAME, only the C API exported, its
# pkg-config file, CMake files and typelib; then examples/label-gtk4.c built
# with the README's pkg-config command, and with its CMake lines through
# find_package(Tessello COMPONENTS gtk4) and find_package(TesselloGtk4),
# each program run under Xvfb (Tab and Enter on the link print the target);
# and Python picking Tessello 4.0 through the installed typelib, where
# the properties, signals and methods are the GTK 3 build's.
# Arguments: cmake, the build folder, the source folder.
cmake=$1
build=$2
source=$3
. "$source/tests/e2e/lib.sh"
. "$source/tests/install/readme.sh"
readme=$source/README.md

e2e_start /bin/true  # no browser is needed; HOME is the private desktop's
export GDK_BACKEND=x11 GSK_RENDERER=cairo

block() { readme_block "$readme" "$1"; }
for name in install "gtk4 pkg-config" "gtk4 CMakeLists.txt"; do
  block "$name" >/dev/null || die "the README has no block '$name'"
done
checkout=$(readme_checkout "$E2E_WORK/checkout" "$build" "$source") || die "no checkout folder"
if ! block install | readme_run "$checkout" "$cmake" >"$E2E_WORK/install.log" 2>&1; then
  cat "$E2E_WORK/install.log" >&2
  die "the README's install command failed"
fi
prefix=$HOME/.local
lib=$prefix/lib

soname=$(readelf -d "$lib/libtessello-gtk4.so" 2>/dev/null | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')
[ "$soname" = libtessello-gtk4.so.1 ] || fail "SONAME is '$soname', not libtessello-gtk4.so.1"
for file in include/tessello/tessello.h lib/pkgconfig/tessello-gtk4.pc \
  lib/cmake/Tessello/TesselloGtk4.cmake lib/cmake/Tessello/TesselloGtk4Targets.cmake \
  lib/cmake/TesselloGtk4/TesselloGtk4Config.cmake \
  lib/cmake/TesselloGtk4/TesselloGtk4ConfigVersion.cmake; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
if [ -f "$build/widget/gtk4/Tessello-4.0.typelib" ]; then
  [ -f "$lib/girepository-1.0/Tessello-4.0.typelib" ] || fail "Tessello-4.0.typelib is not installed"
  [ -f "$prefix/share/gir-1.0/Tessello-4.0.gir" ] || fail "Tessello-4.0.gir is not installed"
fi
grep -qx 'Requires: gtk4' "$lib/pkgconfig/tessello-gtk4.pc" || fail "tessello-gtk4.pc does not require gtk4"

# The same C API as libtessello's: the version script's list, no more.
real=$(readlink -f "$lib/libtessello-gtk4.so")
exported=$(nm -D --defined-only "$real" | awk '{ print $3 }' | sort | tr '\n' ' ')
expected=$(sed -n 's/^ *\(tessello_[a-z_]*\);$/\1/p' "$source/widget/include/tessello.map" | sort | tr '\n' ' ')
[ "$exported" = "$expected" ] || fail "exported symbols: $exported; tessello.map: $expected"
needed=$(readelf -d "$real" | sed -n 's/.*Shared library: \[\(.*\)\].*/\1/p' | tr '\n' ' ')
[[ " $needed" == *" libgtk-4.so.1 "* ]] || fail "libtessello-gtk4 does not link GTK 4: $needed"
[[ " $needed" == *"libgtk-3"* ]] && fail "libtessello-gtk4 links GTK 3: $needed"

# Runs a built program: Tab and Enter in its window must print the target.
run_example() {
  local what=$1 program=$2 pid win deadline
  (cd "$checkout" && exec "$program") >"$E2E_WORK/run.out" 2>"$E2E_WORK/run.err" &
  pid=$!
  track "$pid"
  if ! win=$(wait_window "Tessello example"); then
    fail "$what showed no window; stderr: $(head -c 500 "$E2E_WORK/run.err")"
    return
  fi
  xdotool windowfocus --sync "$win"
  xdotool key Tab Return
  deadline=$(($(now_ms) + 5000))
  until grep -qx 'https://example.com/' "$E2E_WORK/run.out" || [ "$(now_ms)" -ge "$deadline" ]; do
    sleep 0.05
  done
  grep -qx 'https://example.com/' "$E2E_WORK/run.out" ||
    fail "Tab and Enter in $what printed: $(head -c 300 "$E2E_WORK/run.out")"
  kill "$pid" 2>/dev/null
  wait_window_gone "Tessello example" || fail "the window of $what stayed"
}

# The README's pkg-config lines: the build must not warn; the last line starts it.
lines=$(block "gtk4 pkg-config")
if head -n -1 <<<"$lines" | readme_run "$checkout" "$cmake" >"$E2E_WORK/pkg.log" 2>&1; then
  grep -qi warning "$E2E_WORK/pkg.log" && fail "the pkg-config build warns: $(head -c 300 "$E2E_WORK/pkg.log")"
  run_example "the pkg-config build" "$(tail -n 1 <<<"$lines")"
else
  cat "$E2E_WORK/pkg.log" >&2
  fail "the README's gtk4 pkg-config commands do not build the example"
fi

# The README's CMake lines in a project of their own, and the package of
# its own name in their place.
cmake_example() {
  local what=$1 lines=$2 project=$E2E_WORK/$3
  mkdir -p "$project"
  {
    echo 'cmake_minimum_required(VERSION 3.16)'
    echo 'project(tessello_gtk4_example LANGUAGES C)'
    echo "add_executable(hello-gtk4 $source/examples/label-gtk4.c)"
    echo "$lines"
  } >"$project/CMakeLists.txt"
  if "$cmake" -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$project.log" 2>&1 && "$cmake" --build "$project/build" >>"$project.log" 2>&1; then
    run_example "$what" "$project/build/hello-gtk4"
  else
    cat "$project.log" >&2
    fail "$what does not build the example"
  fi
}
cmake_example "find_package(Tessello COMPONENTS gtk4)" "$(block "gtk4 CMakeLists.txt" |
  sed 's/tessello-label-gtk4-example/hello-gtk4/')" components
cmake_example "find_package(TesselloGtk4)" "find_package(TesselloGtk4 REQUIRED)
target_link_libraries(hello-gtk4 PRIVATE Tessello::tessello-gtk4)" own-package
# A project asking for both toolkits' targets gets both.
project=$E2E_WORK/both
mkdir -p "$project"
printf '%s\n' 'cmake_minimum_required(VERSION 3.16)' 'project(both LANGUAGES C)' \
  'find_package(Tessello REQUIRED COMPONENTS gtk3 gtk4)' \
  'if(NOT TARGET Tessello::tessello OR NOT TARGET Tessello::tessello-gtk4)' \
  '  message(FATAL_ERROR "a target is missing")' 'endif()' >"$project/CMakeLists.txt"
"$cmake" -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" >"$project.log" 2>&1 ||
  fail "find_package(Tessello COMPONENTS gtk3 gtk4) fails: $(tail -5 "$project.log")"

# Python (the system's, whose PyGObject python3-gi is):
# gi.require_version("Tessello", "4.0") loads this library.
if [ -f "$lib/girepository-1.0/Tessello-4.0.typelib" ]; then
  GI_TYPELIB_PATH=$lib/girepository-1.0 LD_LIBRARY_PATH=$lib \
    /usr/bin/python3 "$source/tests/widget_gtk4/label.py" >"$E2E_WORK/python.out" 2>"$E2E_WORK/python.err" &
  pid=$!
  track "$pid"
  if win=$(wait_window "Tessello example"); then
    xdotool windowfocus --sync "$win"
    xdotool key Tab Return
    wait_exit "$pid" 5000 || fail "the Python program did not quit after the link"
  else
    fail "the Python program showed no window: $(head -c 500 "$E2E_WORK/python.err")"
  fi
  expected=$(printf 'True False caf\xc3\xa9 \xe2\x98\x83 example.com\nhttps://example.com/')
  [ "$(cat "$E2E_WORK/python.out")" = "$expected" ] ||
    fail "the Python program printed: $(cat "$E2E_WORK/python.out"); stderr: $(head -c 500 "$E2E_WORK/python.err")"
fi

# The same API in both builds, as a binding sees it.
if [ -f "$lib/girepository-1.0/Tessello-4.0.typelib" ] && [ -f "$lib/girepository-1.0/Tessello-1.0.typelib" ]; then
  for versions in "3.0 1.0" "4.0 4.0"; do
    # shellcheck disable=SC2086
    GI_TYPELIB_PATH=$lib/girepository-1.0 LD_LIBRARY_PATH=$lib /usr/bin/python3 \
      "$source/tests/widget_gtk4/api_listing.py" $versions >"$E2E_WORK/api-${versions%% *}.txt" \
      2>"$E2E_WORK/api.err" || fail "listing the API of Tessello ${versions#* } failed: $(head -c 500 "$E2E_WORK/api.err")"
  done
  grep -q '^property markup ' "$E2E_WORK/api-4.0.txt" || fail "the GTK 4 listing has no markup property"
  diff "$E2E_WORK/api-3.0.txt" "$E2E_WORK/api-4.0.txt" >"$E2E_WORK/api.diff" ||
    fail "the two builds' APIs differ:
$(cat "$E2E_WORK/api.diff")"
fi

e2e_finish
