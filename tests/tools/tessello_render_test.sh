#!/usr/bin/env bash
# tessello-render from the outside: formats, sizes, link lists and errors.
set -u
render=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Header bytes of a file, as hex.
signature() { head -c "$2" "$1" | od -An -tx1 | tr -d ' \n'; }

# Width and height of a PNG from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

"$render" -o "$work/s.png" "$sample" || fail "png render"
[ "$(signature "$work/s.png" 8)" = 89504e470d0a1a0a ] || fail "png signature"
read -r width height < <(png_size "$work/s.png")
[ "$width" = 400 ] || fail "png width $width"
[ "$height" -gt 40 ] && [ "$height" -lt 200 ] || fail "png height $height does not fit the text"

"$render" --width 250 --height 123 -o "$work/sized.PNG" < "$sample" || fail "sized png from stdin"
[ "$(png_size "$work/sized.PNG")" = "250 123" ] || fail "png size $(png_size "$work/sized.PNG")"

"$render" -o "$work/s.svg" "$sample" || fail "svg render"
grep -q '<svg' "$work/s.svg" || fail "svg content"
"$render" -o "$work/s.pdf" - < "$sample" || fail "pdf render"
[ "$(head -c 5 "$work/s.pdf")" = "%PDF-" ] || fail "pdf signature"
tail -c 1024 "$work/s.pdf" | grep -q '%%EOF' || fail "pdf is not complete"

links=$("$render" --links "$sample")
[ "$(printf '%s\n' "$links" | wc -l)" = 1 ] || fail "one link piece expected: $links"
IFS=$'\t' read -r index target left top right bottom <<<"$links"
[ "$index" = 0 ] && [ "$target" = www.example.com ] || fail "link line: $links"
[ "$right" -gt "$left" ] && [ "$bottom" -gt "$top" ] || fail "link rectangle: $links"
[ ! -e "$work/none" ] || fail "--links alone made a file"

printf 'caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad' > "$work/utf8.txt"
"$render" --utf8 --links -o "$work/u.png" "$work/utf8.txt" || fail "utf8 input"

"$render" --hover 0 --background navy -o "$work/h.png" "$sample" || fail "hover render"
cmp -s "$work/h.png" "$work/s.png" && fail "hover and background changed nothing"

# Errors: exit 2, one line naming the problem, no output file left behind.
expect_error() {
  local pattern=$1
  shift
  local out
  out=$("$render" "$@" 2>&1 >/dev/null)
  local status=$?
  [ "$status" = 2 ] || fail "'$*' exited $status"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "'$*' said more than one line: $out"
  printf '%s' "$out" | grep -q -- "$pattern" || fail "'$*' said: $out"
}
expect_error "cannot read" -o "$work/e.png" "$work/missing.html"
expect_error "unknown option" --frobnicate -o "$work/e.png" "$sample"
expect_error "whole number" --width abc -o "$work/e.png" "$sample"
expect_error "whole number" --width 0 -o "$work/e.png" "$sample"
expect_error "whole number" --dpi 99999999999 -o "$work/e.png" "$sample"
expect_error "needs a value" "$sample" -o
expect_error "colour" --background "#12345" -o "$work/e.png" "$sample"
expect_error "unknown output format" -o "$work/e.gif" "$sample"
expect_error "cannot write" -o "$work/no/such/folder/e.png" "$sample"
expect_error "link pieces" --hover 5 -o "$work/e.png" "$sample"
[ -z "$(ls -A "$work" | grep -E '^e\.|tmp')" ] || fail "a partial output was left: $(ls -A "$work")"

# Any bytes are markup; a text taller than a PNG can hold is refused cleanly.
head -c 1048576 /dev/urandom > "$work/random.bin"
"$render" --height 600 -o "$work/random.png" "$work/random.bin" || fail "1 MB of random bytes"
[ "$(png_size "$work/random.png")" = "400 600" ] || fail "random png size"
yes 'word word word word word word word word<br>' | head -c 400000 > "$work/tall.html"
expect_error "more than a PNG" -o "$work/tall.png" "$work/tall.html"
[ ! -e "$work/tall.png" ] || fail "tall png written"

echo "tessello-render: $failures failed"
[ "$failures" = 0 ]
