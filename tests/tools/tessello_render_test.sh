#!/usr/bin/env bash
# tessello-render from the outside: formats, sizes, link lists, PDF pages,
# errors, and the output file's safety (temporary, mode, links, signals).
set -u
render=$(realpath "$1")
sample=$(realpath "$2")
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

now_ms() { date +%s%3N; }

"$render" -o "$work/s.png" "$sample" || fail "png render"
[ "$(signature "$work/s.png" 8)" = 89504e470d0a1a0a ] || fail "png signature"
read -r width height < <(png_size "$work/s.png")
[ "$width" = 400 ] || fail "png width $width"
[ "$height" -gt 40 ] && [ "$height" -lt 200 ] || fail "png height $height does not fit the text"

"$render" --width 250 --height 123 -o "$work/sized.PNG" < "$sample" || fail "sized png from stdin"
[ "$(png_size "$work/sized.PNG")" = "250 123" ] || fail "png size $(png_size "$work/sized.PNG")"
# Every spelling of an option and its value is the same option.
for form in "--width=250 --height=123" "-w 250 -H 123" "-w250 -H123" "--wid 250 --hei=123"; do
  # shellcheck disable=SC2086 # the form is words
  "$render" $form --output="$work/form.png" "$sample" || fail "sizes as '$form'"
  [ "$(png_size "$work/form.png")" = "250 123" ] || fail "'$form' gave $(png_size "$work/form.png")"
done

"$render" -o "$work/s.svg" "$sample" || fail "svg render"
grep -q '<svg' "$work/s.svg" || fail "svg content"
"$render" -o "$work/s.pdf" - < "$sample" || fail "pdf render"
[ "$(head -c 5 "$work/s.pdf")" = "%PDF-" ] || fail "pdf signature"
tail -c 1024 "$work/s.pdf" | grep -q '%%EOF' || fail "pdf is not complete"

# -o - writes the picture to standard output, in the format --format names;
# --format also names it where the file's extension does not.
"$render" -o - --format png "$sample" > "$work/stdout.png" || fail "png to standard output"
cmp -s "$work/stdout.png" "$work/s.png" || fail "the png on standard output differs from the file's"
"$render" -o - --format=svg "$sample" | grep -q '<svg' || fail "svg to standard output"
[ "$("$render" -o - --format PDF < "$sample" | head -c 5)" = "%PDF-" ] || fail "pdf to standard output"
"$render" -o "$work/picture" --format svg "$sample" && grep -q '<svg' "$work/picture" ||
  fail "--format svg for a file without an extension"
"$render" -o "$work/named.png" --format png "$sample" && cmp -s "$work/named.png" "$work/s.png" ||
  fail "--format that agrees with the extension"

# "--" ends the options: a file whose name starts with a dash.
cp "$sample" "$work/-dash.html"
(cd "$work" && "$render" -o dash.png -- -dash.html) && cmp -s "$work/dash.png" "$work/s.png" ||
  fail "the file -dash.html after --"

# The version is the file version of the version block.
version=$(sed -n 's/^#define TESSELLO_FILE_VERSION \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1.\2.\3.\4/p' \
  "$(dirname "$sample")/../app/version_info.h")
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$render" --version)" = "tessello-render (Tessello) $version" ] ||
  fail "--version said '$("$render" --version)', not version $version"
env -u DISPLAY -u WAYLAND_DISPLAY "$render" -h | cmp -s - <("$render" --help) || fail "-h is not --help"

# The README shows --help as it is, exit statuses included.
readme=$(dirname "$sample")/../README.md
diff <("$render" --help) <(sed -n '/^Usage: tessello-render/,/^```/p' "$readme" | sed '$d') >/dev/null ||
  fail "the README's usage differs from --help"

links=$("$render" --links "$sample")
[ "$(printf '%s\n' "$links" | wc -l)" = 1 ] || fail "one link piece expected: $links"
IFS=$'\t' read -r index target left top right bottom <<<"$links"
[ "$index" = 0 ] && [ "$target" = www.example.com ] || fail "link line: $links"
[ "$right" -gt "$left" ] && [ "$bottom" -gt "$top" ] || fail "link rectangle: $links"
[ ! -e "$work/none" ] || fail "--links alone made a file"

# Measuring and painting share one layout: the picture that just holds the
# text, a picture asked for at that height and the list alone agree.
"$render" --links -o "$work/fit.png" "$sample" >"$work/fit.links" || fail "the fitting picture"
fit_height=$(od -An -tu1 -j20 -N4 "$work/fit.png" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
[ "$fit_height" -gt 10 ] || fail "the fitting picture is $fit_height rows tall"
"$render" --links --height "$fit_height" -o "$work/asked.png" "$sample" >"$work/asked.links" ||
  fail "--height $fit_height"
cmp -s "$work/fit.png" "$work/asked.png" || fail "--height $fit_height paints another picture"
cmp -s "$work/fit.links" "$work/asked.links" && cmp -s "$work/fit.links" <(printf '%s\n' "$links") ||
  fail "the links of the pictures and of the list differ"

printf 'caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad' > "$work/utf8.txt"
"$render" --utf8 --links -o "$work/u.png" "$work/utf8.txt" || fail "utf8 input"
"$render" -o "$work/u-default.png" "$work/utf8.txt" && cmp -s "$work/u.png" "$work/u-default.png" ||
  fail "UTF-8 is not the default"

# Pure ASCII paints the same in either code page.
"$render" --utf8 -o "$work/ascii-utf8.png" "$sample" || fail "the sample as UTF-8"
"$render" --cp1252 -o "$work/ascii-1252.png" "$sample" || fail "the sample as Windows-1252"
cmp -s "$work/ascii-utf8.png" "$work/ascii-1252.png" || fail "the sample paints differently in the two code pages"

# The same words in either encoding, each read in its own code page, paint the same.
printf 'caf\xe9 \x80 na\xefve' > "$work/cp1252.txt"
printf 'caf\xc3\xa9 \xe2\x82\xac na\xc3\xafve' > "$work/utf8-words.txt"
"$render" --cp1252 -o "$work/words-1252.png" "$work/cp1252.txt" || fail "Windows-1252 words"
"$render" -o "$work/words-utf8.png" "$work/utf8-words.txt" || fail "UTF-8 words"
cmp -s "$work/words-1252.png" "$work/words-utf8.png" || fail "--cp1252 did not read the words as Windows-1252"
"$render" -o "$work/words-misread.png" "$work/cp1252.txt" || fail "Windows-1252 bytes read as UTF-8"
cmp -s "$work/words-1252.png" "$work/words-misread.png" && fail "Windows-1252 bytes paint alike in UTF-8"

# Link targets come out as they went in, byte for byte: a host name in
# Japanese, an accent, and a byte that is no UTF-8.
printf '<a href="https://\xe4\xbe\x8b\xe3\x81\x88.jp/caf\xc3\xa9?\xff">x</a>' > "$work/target.html"
"$render" --links "$work/target.html" | cut -f2 | cmp -s - <(printf 'https://\xe4\xbe\x8b\xe3\x81\x88.jp/caf\xc3\xa9?\xff\n') ||
  fail "the link target was not printed byte for byte: $("$render" --links "$work/target.html" | cut -f2 | od -c | head -3)"

"$render" --hover 0 --background navy -o "$work/h.png" "$sample" || fail "hover render"
cmp -s "$work/h.png" "$work/s.png" && fail "hover and background changed nothing"
"$render" --background '#000080' -o "$work/n.png" "$sample" || fail "#RRGGBB background"
"$render" --background NaVy -o "$work/n2.png" "$sample" || fail "colour names ignore case"
cmp -s "$work/n.png" "$work/n2.png" || fail "navy and #000080 differ"

# Any bytes are markup.
head -c 1048576 /dev/urandom > "$work/random.bin"
for code_page in --utf8 --cp1252; do
  "$render" "$code_page" --height 600 -o "$work/random.png" "$work/random.bin" || fail "1 MB of random bytes ($code_page)"
  [ "$(png_size "$work/random.png")" = "400 600" ] || fail "random png size ($code_page)"
done

# Inputs for the failures: text taller than a PNG or SVG holds, and text
# taller than 32-bit rows reach (the largest font times a million lines).
yes 'word word word word word word word word<br>' | head -c 400000 > "$work/tall.html"
{ printf '<font size=1000>'; yes 'x<br>' | head -n 1000000 | tr -d '\n'; } > "$work/overflow.html"
mkdir "$work/folder"
printf '<font size=1000>big</font>' > "$work/big.html"

# One row per failure: exit status ('usage' for bad usage, which is 2), a
# word of the message, standard input (a file, 'closed' or 'null'), standard
# output ('null' or 'full'), then the arguments. Each runs in an empty folder
# that must stay empty: no output and no temporary. The message is one line
# on standard error; bad usage adds the usage line, --help's first.
usage_line=$("$render" --help | head -1)
row() {
  local status=$1 word=$2 input=$3 output=$4 lines=1
  shift 4
  [ "$status" = usage ] && status=2 lines=2
  local dir=$work/case out
  rm -rf "$dir" && mkdir "$dir"
  out=$(
    cd "$dir" || exit 99
    exec 2>&1
    [ "$output" = full ] && exec >/dev/full || exec >/dev/null
    case $input in
      closed) exec "$render" "$@" <&- ;;
      null) exec "$render" "$@" </dev/null ;;
      *) exec "$render" "$@" <"$input" ;;
    esac
  )
  local got=$?
  [ "$got" = "$status" ] || fail "'$*' exited $got, not $status: $out"
  [ "$(printf '%s\n' "$out" | wc -l)" = "$lines" ] || fail "'$*' did not say $lines line(s): $out"
  [ "$lines" = 1 ] || [ "$(printf '%s\n' "$out" | tail -1)" = "$usage_line" ] ||
    fail "'$*' did not end with the usage line: $out"
  printf '%s' "$out" | head -1 | grep -qF -- "$word" || fail "'$*' did not say '$word': $out"
  [ -z "$(ls -A "$dir")" ] || fail "'$*' left $(ls -A "$dir")"
}
row 2 "cannot read '$work/missing.html'" null null -o out.png "$work/missing.html"
row 2 "cannot read standard input" closed null -o out.png
row 2 "cannot read standard input" closed null -o out.png -
row 2 "'$work/folder': Is a directory" null null -o out.png "$work/folder"
row 2 "cannot read '--width'" null null -o out.png -- --width
row usage "unknown option '--frobnicate'" null null --frobnicate -o out.png "$sample"
row usage "unknown option '-x'" null null -x -o out.png "$sample"
row usage "ambiguous option '--h'" null null --h 5 -o out.png "$sample"
row usage "--links: takes no value" null null --links=yes "$sample"
row usage "whole number" null null --width abc -o out.png "$sample"
row usage "whole number" null null --width=abc -o out.png "$sample"
row usage "whole number" null null -w0 -o out.png "$sample"
row usage "whole number" null null --width ' 12' -o out.png "$sample"
row usage "whole number" null null --width +12 -o out.png "$sample"
row usage "whole number" null null -H -5 -o out.png "$sample"
row usage "whole number" null null --dpi 99999999999 -o out.png "$sample"
row usage "whole number" null null --page-height 40000 -o out.pdf "$sample"
row usage "needs a value" null null "$sample" -o
row usage "-w: needs a value" null null "$sample" -w
row usage "needs a file name" null null -o '' "$sample"
row usage "needs a file name" null null --output= "$sample"
row usage "no output" null null "$sample"
row usage "more than one input file" null null -o out.png "$sample" "$sample"
for colour in '#+1-2+3' '#0x1234' '#12 345' '#12345' '#1234567' '#GGHHII' 'notacolour' '' 'navy '; do
  row usage "#RRGGBB" null null --background "$colour" -o out.png "$sample"
done
row usage "unknown output format" null null -o out.gif "$sample"
row usage "standard output needs --format png, svg or pdf" null null -o - "$sample"
row usage "--format svg differs from the extension of 'out.png'" null null -o out.png --format svg "$sample"
row usage "--format: not png, svg or pdf: 'gif'" null null -o out --format gif "$sample"
row usage "--format applies to -o" null null --format png --links "$sample"
row usage "both write standard output" null null -o - --format png --links "$sample"
row 2 "cannot write 'no/such/folder/out.png'" null null -o no/such/folder/out.png "$sample"
row 2 "link pieces" null null --hover 5 -o out.png "$sample"
row 2 "more than a PNG of 32767" "$work/tall.html" null -o out.png
row 2 "more than an SVG of 32767" "$work/tall.html" null -o out.svg
row 2 "too tall" "$work/overflow.html" null -o out.png
row 2 "too tall" "$work/overflow.html" null -o out.pdf
row usage "does not apply to a PDF" null null --height 100 -o out.pdf "$sample"
row usage "PDF only" null null --page-height 100 -o out.png "$sample"
row 2 "larger --page-height" null null --page-height 200 -o out.pdf "$work/big.html"
row 2 "cannot write standard output" null full --links "$sample"
row 2 "cannot write standard output" null full --links -o out.pdf "$sample"
row 2 "cannot write standard output" null full --help
row 2 "cannot write standard output" null full --version
for format in png svg pdf; do
  row 2 "cannot write standard output" null full -o - --format "$format" "$sample"
done
row 2 "standard output: the picture is too tall" "$work/overflow.html" null -o - --format png

# A PDF takes every line on pages of --page-height, none split: every
# numbered line is on exactly one page, in order, and the pages are as
# many as whole lines fit. Each line is a link, so --links tells its rows.
{
  echo '<a href=first>FIRSTLINE</a>'
  for i in $(seq 1 1500); do echo "<a href=l$i>line $i</a>"; done
  echo '<a href=last>LASTLINE</a>'
} > "$work/lines.html"
"$render" --page-height 500 --margin 7 -o "$work/lines.pdf" "$work/lines.html" || fail "paginated pdf"
text=$(pdftotext "$work/lines.pdf" - | tr -d '\f')
[ "$(printf '%s\n' "$text" | grep -v '^$' | head -1)" = FIRSTLINE ] || fail "pdf lacks the first line"
[ "$(printf '%s\n' "$text" | grep -v '^$' | tail -1)" = LASTLINE ] || fail "pdf lacks the last line"
pages=$(pdfinfo "$work/lines.pdf" | awk '/^Pages:/ {print $2}')
read -r pitch lineheight < <("$render" --links --margin 7 "$work/lines.html" |
  awk -F'\t' 'NR == 1 {top = $4; h = $6 - $4} NR == 2 {print $4 - top, h}')
per_page=$(((500 - 2 * 7 - lineheight) / pitch + 1))
[ "$pages" = $(((1502 + per_page - 1) / per_page)) ] || fail "$pages pages for 1502 lines, $per_page a page"
for ((page = 1; page <= pages; page++)); do
  pdftotext -f "$page" -l "$page" "$work/lines.pdf" - | grep -oE '^line [0-9]+$'
done > "$work/found.txt"
seq 1 1500 | sed 's/^/line /' | cmp -s - "$work/found.txt" ||
  fail "the pages do not hold every line once, in order: $(diff <(seq 1 1500 | sed 's/^/line /') "$work/found.txt" | head -3)"
pdftotext -f 2 -l 2 "$work/lines.pdf" - | tr -d '\f' | grep -v '^$' | head -1 | grep -qE '^line [0-9]+$' ||
  fail "page 2 does not begin with a whole line"
size=$(pdfinfo "$work/lines.pdf" | awk '/^Page size:/ {print $3, $5}')
[ "$size" = "300 375" ] || fail "page size $size pt, not 400 x 500 px at 96 dpi"
"$render" -o "$work/a4.pdf" "$work/lines.html" || fail "pdf at the default page height"
size=$(pdfinfo "$work/a4.pdf" | awk '/^Page size:/ {print $3, $5}')
[ "$size" = "300 842.25" ] || fail "default page size $size pt, not A4's height"

# Replacing an output keeps its mode; a new one gets the umask's; a failed
# render leaves the old one as it was.
cp "$work/s.png" "$work/private.png" && chmod 0600 "$work/private.png"
"$render" -o "$work/private.png" "$work/utf8.txt" || fail "render over a private file"
[ "$(stat -c %a "$work/private.png")" = 600 ] || fail "mode became $(stat -c %a "$work/private.png")"
cmp -s "$work/s.png" "$work/private.png" && fail "the private file was not replaced"
(umask 027 && "$render" -o "$work/new.png" "$sample") || fail "render to a new file"
[ "$(stat -c %a "$work/new.png")" = 640 ] || fail "new file's mode $(stat -c %a "$work/new.png"), not 640"
cp "$work/s.png" "$work/kept.png"
"$render" -o "$work/kept.png" "$work/tall.html" 2>/dev/null && fail "tall text rendered"
cmp -s "$work/s.png" "$work/kept.png" || fail "a refused render changed the existing file"
mkfifo "$work/fifo.png"
out=$("$render" -o "$work/fifo.png" "$sample" 2>&1)
[ $? = 2 ] && [[ $out == *"not a regular file"* ]] || fail "a fifo as output: $out"
[ -p "$work/fifo.png" ] || fail "the fifo was replaced"

# Links are never followed: neither one planted at the temporary name the
# program once used (.tessello-render-PID.tmp) nor one at the output path.
links_dir=$work/links
mkdir "$links_dir"
printf 'precious' > "$work/victim"
ln -s "$work/victim" "$links_dir/other-link"
(
  cd "$links_dir" || exit 99
  ln -s "$work/victim" ".tessello-render-$BASHPID.tmp"
  exec "$render" -o out.png "$sample"
) || fail "render beside a planted link"
[ "$(cat "$work/victim")" = precious ] || fail "the render wrote through a planted link"
[ "$(readlink "$links_dir/.tessello-render-"*.tmp)" = "$work/victim" ] || fail "the planted link changed"
[ "$(readlink "$links_dir/other-link")" = "$work/victim" ] || fail "another link changed"
[ -f "$links_dir/out.png" ] && [ ! -L "$links_dir/out.png" ] || fail "out.png is not a plain file"
ln -s "$work/victim" "$links_dir/linked.png"
"$render" -o "$links_dir/linked.png" "$sample" || fail "render over a link"
[ "$(cat "$work/victim")" = precious ] || fail "the render wrote through the output's link"
[ -f "$links_dir/linked.png" ] && [ ! -L "$links_dir/linked.png" ] || fail "the link was not replaced"
[ "$(ls -A "$links_dir" | grep -vcE '^(out\.png|linked\.png|other-link|\.tessello-render-[0-9]+\.tmp)$')" = 0 ] ||
  fail "left in the folder: $(ls -A "$links_dir")"

# Killed by SIGTERM, SIGINT or SIGHUP while writing, the program removes its
# temporary and dies by the signal. Job control, so that the background job
# does not start with SIGINT ignored.
yes 'line<br>' | head -n 400000 | tr -d '\n' > "$work/long.html"
set -m
for signal in TERM INT HUP; do
  dir=$work/signal-$signal
  mkdir "$dir"
  "$render" -o "$dir/out.pdf" "$work/long.html" 2>/dev/null &
  pid=$!
  deadline=$(($(now_ms) + 20000))
  until compgen -G "$dir/.tessello-render-*" >/dev/null; do
    [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  compgen -G "$dir/.tessello-render-*" >/dev/null || fail "SIG$signal: no temporary seen while writing"
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $status"
  [ -z "$(ls -A "$dir")" ] || fail "SIG$signal left $(ls -A "$dir")"
done 2>/dev/null # the shell's notes on jobs that died
set +m
# A link list into a pipe nobody reads kills by SIGPIPE before the rename.
dir=$work/signal-PIPE
mkdir "$dir"
status=$(python3 -c '
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
print(subprocess.call(sys.argv[1:], stdout=w, stderr=subprocess.DEVNULL))' \
  "$render" --links -o "$dir/out.png" "$sample")
[ "$status" = -13 ] || fail "SIGPIPE: the program ended with $status"
[ -z "$(ls -A "$dir")" ] || fail "SIGPIPE left $(ls -A "$dir")"

echo "tessello-render: $failures failed"
[ "$failures" = 0 ]
