#!/usr/bin/env bash
# The widget from Python through the installed introspection data: the
# README's install command into a home folder of its own, the gir and the
# typelib where the README says, then the README's Python commands as they
# stand under Xvfb, with TESSELLO_EXAMPLE_SELF_TEST set so that
# examples/label.py prints what the label gives back and quits after the
# first link. The running program must have loaded the installed typelib
# and library, the markup must come back as given, and Tab and Enter on the
# link must reach the Python handler.
# usage: gir_test.sh CMAKE BUILD_DIR SOURCE_DIR
cmake=$1
build=$2
source=$3
. "$source/tests/e2e/lib.sh"
. "$source/tests/install/readme.sh"
readme=$source/README.md

e2e_start /bin/true  # no browser is needed; HOME is the private desktop's

# PyGObject is the system Python's; a python3 of another installation on
# the PATH would not have it.
python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null ||
  die "no PyGObject with GTK 3 for $python (python3-gi, gir1.2-gtk-3.0)"
mkdir -p "$E2E_WORK/bin" && ln -s "$python" "$E2E_WORK/bin/python3"
export PATH=$E2E_WORK/bin:$PATH

for name in install python; do
  readme_block "$readme" "$name" >/dev/null || die "the README has no block '$name'"
done
checkout=$(readme_checkout "$E2E_WORK/checkout" "$build" "$source") || die "no checkout folder"
if ! readme_block "$readme" install | readme_run "$checkout" "$cmake" >"$E2E_WORK/install.log" 2>&1; then
  cat "$E2E_WORK/install.log" >&2
  die "the README's install command failed"
fi
prefix=$HOME/.local
gir=$prefix/share/gir-1.0/Tessello-1.0.gir
typelib=$prefix/lib/girepository-1.0/Tessello-1.0.typelib
[ -f "$gir" ] || fail "share/gir-1.0/Tessello-1.0.gir is not installed"
[ -f "$typelib" ] || die "lib/girepository-1.0/Tessello-1.0.typelib is not installed"
grep -q 'shared-library="libtessello.so.1"' "$gir" || fail "the gir does not name libtessello.so.1"

title="Tessello example"
export TESSELLO_EXAMPLE_SELF_TEST=1
readme_block "$readme" python | readme_run "$checkout" "$cmake" \
  >"$E2E_WORK/python.out" 2>"$E2E_WORK/python.err" &
runner=$!
track "$runner"
win=$(wait_window "$title") ||
  die "the README's Python commands showed no window; stderr: $(head -c 800 "$E2E_WORK/python.err")"

# What the window's process has mapped: the installed typelib and library.
pid=$(xdotool getwindowpid "$win")
maps=$(cat "/proc/$pid/maps" 2>/dev/null)
grep -qF "$typelib" <<<"$maps" || fail "the program did not load the installed typelib"
grep -qF "$prefix/lib/libtessello.so.1" <<<"$maps" ||
  fail "the program did not load the installed library: $(grep -o '/[^ ]*libtessello[^ ]*' <<<"$maps" | sort -u)"

# No window manager gives the focus, so xdotool does.
xdotool windowfocus --sync "$win"
xdotool key Tab Return
wait_exit "$runner" 10000 || die "examples/label.py did not quit after the link"
[ "$EXIT_STATUS" -eq 0 ] ||
  fail "examples/label.py ended with status $EXIT_STATUS; stderr: $(head -c 800 "$E2E_WORK/python.err")"

markup='Hello, <b>world</b>! Visit <a href="https://example.com/">example.com</a>.'
expected="markup: $markup
property: $markup
text: Hello, world! Visit example.com.
hover-color: rgb(255,0,0)
ellipsize: end
selectable: True
version: $(sed -n 's/^#define TESSELLO_FILE_VERSION \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1.\2.\3.\4/p' "$source/app/version_info.h")
https://example.com/"
got=$(cat "$E2E_WORK/python.out")
[ "$got" = "$expected" ] || fail "examples/label.py printed:
$got
instead of:
$expected"
grep -v '^$' "$E2E_WORK/python.err" | grep -q . &&
  fail "examples/label.py wrote to stderr: $(head -c 800 "$E2E_WORK/python.err")"

e2e_finish
