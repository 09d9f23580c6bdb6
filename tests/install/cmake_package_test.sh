#!/usr/bin/env bash
# The installed CMake package on a machine without pkg-config: the build
# installed into a prefix of its own, then examples/label configured and
# built against it with no pkg-config on PATH and CMake's system folders
# left out of its program search, so that find_package(Tessello) must find
# GTK 3 by itself.
# usage: cmake_package_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -uo pipefail
cmake=$1
build=$2
source=$3
. "$source/tests/install/installed.sh"
install_build "$cmake" "$build"

# A PATH of every program of the system's but pkg-config.
bin=$work/bin
mkdir -p "$bin"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
  for program in "$folder"/*; do
    name=$(basename "$program")
    case $name in *pkg-config* | pkgconf*) continue ;; esac
    [ -x "$program" ] && [ ! -e "$bin/$name" ] && ln -s "$program" "$bin/$name"
  done
done
ln -sf "$cmake" "$bin/cmake"
PATH=$bin command -v pkg-config >/dev/null && fail "pkg-config is still on the test's PATH"

example=$work/example
if PATH=$bin "$cmake" -S "$source/examples/label" -B "$example" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF >"$work/configure.log" 2>&1; then
  grep -q 'Found PkgConfig' "$work/configure.log" &&
    fail "the example's configure found pkg-config: $(grep 'Found PkgConfig' "$work/configure.log")"
  if PATH=$bin "$cmake" --build "$example" >"$work/build.log" 2>&1; then
    program=$example/tessello-label-example
    needed=$(readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\].*/\1/p' | tr '\n' ' ')
    for library in libtessello.so.1 libgtk-3.so.0; do
      [[ " $needed" == *" $library "* ]] || fail "the example does not link $library: $needed"
    done
  else
    cat "$work/build.log" >&2
    fail "the example does not build without pkg-config"
  fi
else
  cat "$work/configure.log" >&2
  fail "find_package(Tessello) fails without pkg-config"
fi

# The package names what it lacks when GTK 3 is not where the build saw it.
config=$prefix/lib/cmake/Tessello/TesselloConfig.cmake
[ -f "$config" ] || config=$(find "$prefix" -name TesselloConfig.cmake | head -n 1)
sed -i 's|/usr/include/gtk-3.0|/nonexistent/gtk-3.0|' "$config"
if PATH=$bin "$cmake" -S "$source/examples/label" -B "$work/missing" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF >"$work/missing.log" 2>&1; then
  fail "find_package(Tessello) succeeds with GTK 3's headers gone"
else
  grep -q '/nonexistent/gtk-3.0 is gone' "$work/missing.log" ||
    fail "the message does not name what is missing: $(grep -A3 'Tessello' "$work/missing.log" | head -5)"
fi

finish "find_package(Tessello) works without pkg-config"
