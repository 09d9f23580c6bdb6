#!/usr/bin/env bash
# Installs the build with the README's install command, in a home folder of
# its own, and checks what a desktop needs: the three programs, the desktop
# entry and the demo icon in two sizes.
# usage: install_test.sh CMAKE BUILD_DIR
set -uo pipefail
cmake=$1
build=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source=$(cd "$here/../.." && pwd)
. "$here/readme.sh"
. "$here/installed.sh"
make_work install
export HOME=$work/home
mkdir -p "$HOME"
prefix=$HOME/.local

block=$(readme_block "$source/README.md" install) || {
  echo "FAIL: the README has no install block" >&2
  exit 1
}
checkout=$(readme_checkout "$work/checkout" "$build" "$source") || exit 1
if ! readme_run "$checkout" "$cmake" <<<"$block" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: the README's install command failed: $block" >&2
  exit 1
fi

for program in tessello-demo tessello-render tessello-label; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
done

desktop=$prefix/share/applications/tessello-demo.desktop
if [ -f "$desktop" ]; then
  # Each key the menu relies on, as a whole line.
  for line in '[Desktop Entry]' 'Name=Tessello Demo' 'Exec=tessello-demo' 'Icon=tessello-demo' \
    'Type=Application' 'Categories=Development;WebDevelopment;'; do
    grep -qxF -- "$line" "$desktop" || fail "desktop entry lacks the line '$line'"
  done
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
  else
    echo "note: desktop-file-validate not found; the entry was checked line by line only"
  fi
else
  fail "share/applications/tessello-demo.desktop is missing"
fi

# Width and height of a PNG, read from its IHDR chunk; empty if it is no PNG.
png_size() {
  local signature
  signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || return 0
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%dx%d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

for size in 32 16; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tessello-demo.png
  if [ ! -f "$icon" ]; then
    fail "the ${size}x${size} icon is missing"
    continue
  fi
  got=$(png_size "$icon")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is '${got:-no PNG}'"
done

finish "installed files are complete"
