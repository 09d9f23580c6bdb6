#!/usr/bin/env bash
# tessello-label's and tessello-demo's command lines without a display:
# --help, -h and --version work and say what the README shows, bad usage is
# exit status 2 with the message and the usage line on standard error, and
# "--" ends the options.
# Arguments: tessello-label, tessello-demo, the source folder.
set -u
label=$(realpath "$1")
demo=$(realpath "$2")
source=$(realpath "$3")
. "$source/tests/install/readme.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
unset DISPLAY WAYLAND_DISPLAY
export LC_ALL=C.UTF-8 # GLib's and GTK's help in English, with the README's "…"

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The usage line of a --help on standard input: its first line, or GLib's
# "Usage:" joined to the line under it.
usage_line() {
  local first second
  read -r first && read -r second
  [ "$first" = Usage: ] && echo "Usage: $second" || echo "$first"
}

# Runs a program; leaves its status in $status, its output in out and err.
run() {
  "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
}

version=$(sed -n 's/^#define TESSELLO_FILE_VERSION \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1.\2.\3.\4/p' \
  "$source/app/version_info.h")
[ -n "$version" ] || fail "no file version in app/version_info.h"

for program in "$label" "$demo"; do
  name=$(basename "$program")
  run "$program" --help
  [ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "$name --help: status $status, $(head -c 300 "$work/err")"
  for option in --help --version --utf8; do
    grep -qE -- "^ +(-h, )?$option( |$)" "$work/out" || fail "$name --help does not list $option"
  done
  block=$(readme_block "$source/README.md" "$name --help") || fail "the README has no block '$name --help'"
  [ "$block" = "$(cat "$work/out")" ] || fail "the README's $name --help differs: $(diff <(echo "$block") "$work/out" | head -5)"
  cp "$work/out" "$work/help"
  run "$program" -h
  [ "$status" = 0 ] && cmp -s "$work/out" "$work/help" || fail "$name -h is not --help"

  run "$program" --version
  [ "$status" = 0 ] && [ "$(cat "$work/out")" = "$name (Tessello) $version" ] ||
    fail "$name --version: status $status, said '$(cat "$work/out" "$work/err")'"
  "$program" --version >/dev/full 2>/dev/null && fail "$name --version into a full disk succeeded"

  # Bad usage: the message naming the option, then the usage line; nothing on standard output.
  usage=$(usage_line <"$work/help")
  options=(--frobnicate -x)
  [ "$program" = "$label" ] && options+=(--version=1)  # GLib lets a flag's value pass
  for option in "${options[@]}"; do
    run "$program" "$option"
    [ "$status" = 2 ] || fail "$name $option: status $status, not 2"
    [ ! -s "$work/out" ] || fail "$name $option printed on standard output: $(head -c 200 "$work/out")"
    [ "$(wc -l <"$work/err")" = 2 ] && head -1 "$work/err" | grep -q -- "^$name: .*${option%=*}" &&
      [ "$(tail -1 "$work/err")" = "$usage" ] || fail "$name $option said: $(cat "$work/err")"
  done
done

# The demo takes GTK's options, and none of its own but --utf8.
run "$demo" --help-gtk
[ "$status" = 0 ] && grep -q -- "--display=DISPLAY" "$work/out" || fail "tessello-demo --help-gtk: $(cat "$work/out" "$work/err" | head -5)"
for args in "--utf8" "--display=:9999" "--utf8 --"; do
  # shellcheck disable=SC2086 # the arguments are words
  run "$demo" $args
  [ "$status" = 1 ] && grep -q "cannot open display" "$work/err" ||
    fail "tessello-demo $args did not reach the display: status $status, $(head -c 300 "$work/err")"
done
for args in "file.html" "-- --version"; do
  # shellcheck disable=SC2086 # the arguments are words
  run "$demo" $args
  [ "$status" = 2 ] && grep -q "unexpected argument '${args##* }'" "$work/err" ||
    fail "tessello-demo $args: status $status, $(cat "$work/out" "$work/err")"
done

# tessello-label reads its input before it opens the display: FILE, "-"
# for standard input, "--" before a FILE that starts with a dash.
printf 'x' >"$work/-dash.html"
for args in "-" "--cp1252 $work/-dash.html" "-- $work/-dash.html"; do
  # shellcheck disable=SC2086 # the arguments are words
  printf 'x' | "$label" $args >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 1 ] && grep -q "cannot open display" "$work/err" ||
    fail "tessello-label $args did not read its input: status $status, $(head -c 300 "$work/err")"
done
(cd "$work" && exec "$label" -- -dash.html) >/dev/null 2>"$work/err"
[ $? = 1 ] || fail "tessello-label -- -dash.html: $(cat "$work/err")"
"$label" - <&- 2>"$work/err"
[ $? = 2 ] && grep -q "cannot read standard input" "$work/err" || fail "tessello-label with standard input closed: $(cat "$work/err")"
run "$label" -- --version
[ "$status" = 2 ] && grep -q "cannot read '--version'" "$work/err" || fail "tessello-label -- --version: $(cat "$work/out" "$work/err")"
run "$label" "$work/missing.html"
[ "$status" = 2 ] && grep -q "cannot read '$work/missing.html'" "$work/err" || fail "a missing file: $(cat "$work/err")"
run "$label" one two
[ "$status" = 2 ] && grep -q "more than one input file: 'two'" "$work/err" || fail "two files: $(cat "$work/err")"

echo "command lines: $failures failed"
[ "$failures" = 0 ]
