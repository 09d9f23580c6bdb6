# shellcheck shell=bash
# Shared by the end-to-end tests: a private X server and desktop, bounded
# waits, window lookups, screenshots and pixel measurements. Sourced by each
# test script, which then calls e2e_start.
#
# Everything lives in one temporary folder; E2E_KEEP=DIR copies the
# screenshots there before it is removed.

set -u

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessello-e2e-XXXXXX")
E2E_PIDS=()
E2E_FAILURES=0

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# A failure after which the rest of the test cannot run.
die() {
  echo "FAIL: $*" >&2
  exit 1
}

note() { echo "# $*"; }

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  if [ -n "${E2E_KEEP:-}" ]; then
    mkdir -p "$E2E_KEEP" && cp "$E2E_WORK"/*.png "$E2E_KEEP"/ 2>/dev/null
  fi
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# Ends the test with the failures counted so far.
e2e_finish() {
  if [ "$E2E_FAILURES" -ne 0 ]; then
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Remembers a background process so that the exit trap ends it.
track() { E2E_PIDS+=("$1"); }

# Xvfb picks a free display number itself (-displayfd), so tests may run side
# by side; then the private desktop: HOME and the XDG folders in the work
# folder, the recorder as default browser and handler of web pages, no
# session bus.
e2e_start() {
  local recorder=$1
  [ -x "$recorder" ] || die "no recorder program at $recorder"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
  track $!
  local deadline=$(($(now_ms) + 10000)) number=""
  while [ "$(now_ms)" -lt "$deadline" ]; do
    number=$(tr -dc 0-9 <"$E2E_WORK/display")
    [ -n "$number" ] && break
    sleep 0.05
  done
  [ -n "$number" ] || die "Xvfb did not start: $(tail -3 "$E2E_WORK/xvfb.log")"
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE GDK_BACKEND

  local desk=$E2E_WORK/desk
  mkdir -p "$desk/home" "$desk/data/applications" "$desk/config" "$desk/sysconfig" \
    "$desk/cache" "$desk/runtime" "$desk/cwd"
  chmod 700 "$desk/runtime"
  cat >"$desk/data/applications/recorder.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Recorder
Exec="$recorder" %u
MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
EOF
  cat >"$desk/config/mimeapps.list" <<EOF
[Default Applications]
text/html=recorder.desktop
x-scheme-handler/http=recorder.desktop
x-scheme-handler/https=recorder.desktop
EOF
  export HOME=$desk/home
  export XDG_DATA_HOME=$desk/data
  export XDG_CONFIG_HOME=$desk/config
  export XDG_CONFIG_DIRS=$desk/sysconfig
  export XDG_CACHE_HOME=$desk/cache
  export XDG_DATA_DIRS=$desk/data:/usr/share
  export XDG_RUNTIME_DIR=$desk/runtime
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$desk/no-bus
  export GIO_USE_VFS=local
  export GSETTINGS_BACKEND=memory
  export NO_AT_BRIDGE=1
  export TESSELLO_RECORD=$desk/record
  # A link target that names no file here must not open one by chance.
  cd "$desk/cwd" || die "no working folder"
  note "display $DISPLAY, desktop in $desk"
}

# Starts a program in the background; its pid goes to $LAST_PID, its output
# to <name>.out and <name>.err in the work folder.
launch() {
  local name=$1
  shift
  "$@" >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" &
  LAST_PID=$!
  track "$LAST_PID"
}

# The id of the visible top-level window with exactly this title, waiting up
# to 10 s.
wait_window() {
  local title=$1 id deadline=$(($(now_ms) + 10000))
  # A search fails outright when a window vanishes while it walks the tree
  # (another program closing), so it is asked again until the deadline.
  while [ "$(now_ms)" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# True when no visible window has this title, waiting up to 5 s for that.
wait_window_gone() {
  local title=$1 deadline=$(($(now_ms) + 5000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    [ -z "$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  return 1
}

# Sets GX, GY, GW, GH to a window's place and size on the screen.
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
}

# Waits until the process ends, up to $2 ms; sets EXIT_STATUS, or returns 1
# when it still runs.
wait_exit() {
  local pid=$1 deadline=$(($(now_ms) + $2))
  while kill -0 "$pid" 2>/dev/null; do
    # An ended child still answers kill -0 until wait reaps it below.
    grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null && break
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
  wait "$pid"
  EXIT_STATUS=$?
  return 0
}

# Screenshot of the screen into the work folder; prints the file's path.
shot() {
  local file=$E2E_WORK/$1.png
  import -window root "$file" 2>/dev/null || return 1
  echo "$file"
}

# Pixels of a region of an image, one "x y r g b" line each, x and y
# relative to the region, which must lie inside the image. (Raw bytes
# through od: ImageMagick's own text output is many times slower.)
pixels() {
  local file=$1 x=$2 y=$3 w=$4 h=$5
  convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 rgb:- 2>/dev/null |
    od -An -v -tu1 -w3 | awk -v w="$w" '{ i = NR - 1; print i % w, int(i / w), $1, $2, $3 }'
}

# The test for one class of colour, for awk. "dark" is text drawn in black
# or the theme's text colour; the others are the markup's colours.
colour_test() {
  case $1 in
    red) echo '$3 > 180 && $4 < 90 && $5 < 90' ;;
    blue) echo '$5 > 150 && $3 < 90 && $4 < 90' ;;
    green) echo '$4 > 90 && $3 < 60 && $5 < 60' ;;
    purple) echo '$3 > 90 && $5 > 90 && $4 < 60' ;;
    dark) echo '$3 < 100 && $4 < 100 && $5 < 100' ;;
    *) die "unknown colour class $1" ;;
  esac
}

# "count left top right bottom" of the pixels of a colour class in a region
# (right and bottom inclusive, relative to the region; 0 -1 -1 -1 -1 when none).
colour_box() {
  local file=$1 class=$2
  shift 2
  pixels "$file" "$@" | awk "$(colour_test "$class")"' {
      if (n == 0 || $1 < l) l = $1; if (n == 0 || $1 > r) r = $1
      if (n == 0 || $2 < t) t = $2; if (n == 0 || $2 > b) b = $2; n++ }
    END { if (n == 0) print 0, -1, -1, -1, -1; else print n, l, t, r, b }'
}

# The largest number of pixels of a colour class in one row of a region, and
# that row: "count row".
fullest_row() {
  local file=$1 class=$2
  shift 2
  pixels "$file" "$@" | awk "$(colour_test "$class")"' { c[$2]++ }
    END { best = 0; row = -1; for (y in c) if (c[y] > best) { best = c[y]; row = y }
          print best, row }'
}

# The bands of rows that hold pixels of a colour class: "top bottom" lines.
row_bands() {
  local file=$1 class=$2
  shift 2
  pixels "$file" "$@" | awk "$(colour_test "$class")"' { hit[$2] = 1; if ($2 > max) max = $2 }
    END { inside = 0; for (y = 0; y <= max + 1; y++) {
            if ((y in hit) && !inside) { top = y; inside = 1 }
            if (!(y in hit) && inside) { print top, y - 1; inside = 0 } } }'
}

# A screenshot of a region of the screen only, which is quicker to take and
# read than the whole screen; prints the file's path.
grab() {
  local file=$E2E_WORK/$1.png
  import -window root -crop "${4}x${5}+${2}+${3}" +repage "$file" 2>/dev/null || return 1
  echo "$file"
}

# Polls screenshots of a screen region until the awk condition on
# colour_box's output holds, up to $1 ms; sets POLL_BOX (relative to the
# region) and POLL_MS (from the call to the end of the screenshot that
# showed it). Returns 1 on timeout.
poll_box() {
  local limit=$1 condition=$2 name=$3 class=$4 x=$5 y=$6 w=$7 h=$8
  local start file
  start=$(now_ms)
  while :; do
    file=$(grab "$name" "$x" "$y" "$w" "$h") || return 1
    POLL_MS=$(($(now_ms) - start))
    POLL_BOX=$(colour_box "$file" "$class" 0 0 "$w" "$h")
    echo "$POLL_BOX" | awk "{ exit !($condition) }" && return 0
    [ "$POLL_MS" -ge "$limit" ] && return 1
    sleep 0.01
  done
}

# The recorder's file: every record as its arguments quoted for the shell,
# one record a line, so that "one argument X" reads $(printf '%q' X).
records() {
  local file=$TESSELLO_RECORD field terminated current=() line
  [ -f "$file" ] || return 0
  while :; do
    if IFS= read -r -d '' field; then terminated=1; else terminated=0; fi
    while [[ $field == $'\001END\n'* ]]; do
      line=""
      [ ${#current[@]} -gt 0 ] && line=$(printf '%q ' "${current[@]}")
      echo "${line% }"
      current=()
      field=${field:5}
    done
    [ "$terminated" = 1 ] || break
    current+=("$field")
  done <"$file"
}

# Waits up to 5 s until the recorder has written at least $1 records.
wait_records() {
  local want=$1 deadline=$(($(now_ms) + 5000))
  while [ "$(records | wc -l)" -lt "$want" ]; do
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# True when the recorder still holds no more than $1 records after $2 ms,
# which a late launch would have had time to add to.
no_more_records() {
  local most=$1 deadline=$(($(now_ms) + $2))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    [ "$(records | wc -l)" -le "$most" ] || return 1
    sleep 0.05
  done
  [ "$(records | wc -l)" -le "$most" ]
}

# Link pieces of markup laid out by tessello-render in a client area of
# W x H (margin 5, 96 dpi as the control has): "index<TAB>target<TAB>l t r b".
render_links() {
  local render=$1 file=$2 width=$3 height=$4
  "$render" --links --width "$width" --height "$height" "$file"
}

# Measures a dialog's screenshot (the window alone, from import -window):
# the face colour (the most common one) as BG="r g b"; the client area
# CL CT CR CB, found as the face colour inside the window's border and below
# its title bar; and the framed control that crosses the client area's row
# at the fraction $2 of its height (0..1): its outer frame FL FT FR FB and
# the area inside the frame IL IT IR IB. Left and top inclusive, right and
# bottom exclusive. Prints shell assignments, 0 for what was not found.
measure_dialog() {
  local size
  size=$(identify -format '%w %h' "$1" 2>/dev/null) || size="0 0"
  convert "$1" -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
    awk -v size="$size" -v fraction="$2" '
    BEGIN { split(size, s, " "); W = s[1]; H = s[2] }
    { c = $1 * 65536 + $2 * 256 + $3; i = NR - 1; p[i % W, int(i / W)] = c; count[c]++ }
    function abs(v) { return v < 0 ? -v : v }
    function near(x, y,   c) {
      if (x < 0 || y < 0 || x >= W || y >= H) return 0
      c = p[x, y]
      return abs(int(c / 65536) - br) <= 4 && abs(int(c / 256) % 256 - bg) <= 4 && abs(c % 256 - bb) <= 4
    }
    function run(x, y, dx, dy,   i) { for (i = 0; i < 4; i++) if (!near(x + i * dx, y + i * dy)) return 0; return 1 }
    END {
      best = -1; for (c in count) if (count[c] > best) { best = count[c]; face = c }
      br = int(face / 65536); bg = int(face / 256) % 256; bb = face % 256
      cx = int(W / 4)
      for (CT = 0; CT < H && !run(cx, CT, 0, 1); CT++);
      for (y = H - 1; y >= 0 && !run(cx, y, 0, -1); y--); CB = y + 1
      ry = CT + int((CB - CT) * fraction)
      for (CL = 0; CL < W && !run(CL, ry, 1, 0); CL++);
      for (x = W - 1; x >= 0 && !run(x, ry, -1, 0); x--); CR = x + 1
      for (x = CR - 1; x >= CL && near(x, ry); x--); FR = x + 1
      for (FL = CL; FL < CR && near(FL, ry); FL++);
      for (IL = FL; IL < FR && !near(IL, ry); IL++);
      for (x = FR - 1; x > IL && !near(x, ry); x--); IR = x + 1
      fx = IL + 2
      for (y = ry; y >= CT && near(fx, y); y--); IT = y + 1
      for (; y >= CT && !near(fx, y); y--); FT = y + 1
      for (y = ry; y < CB && near(fx, y); y++); IB = y
      for (; y < CB && !near(fx, y); y++); FB = y
      if (!(CT < CB && CL < CR)) CL = CT = CR = CB = 0
      ok = CR > 0 && FL < IL && IL < IR && IR < FR && FT < IT && IT < IB && IB < FB
      if (!ok) FL = FT = FR = FB = IL = IT = IR = IB = 0
      printf "BG=\"%d %d %d\" CL=%d CT=%d CR=%d CB=%d FL=%d FT=%d FR=%d FB=%d IL=%d IT=%d IR=%d IB=%d\n", \
        br, bg, bb, CL, CT, CR, CB, FL, FT, FR, FB, IL, IT, IR, IB
    }'
}

# The ink of a picture of text: the pixels darker than halfway between the
# region's darkest and lightest, as "x y" lines. Halfway, so that text in
# another colour or on another background gives the same shapes.
ink() {
  pixels "$@" | awk '{ x[NR] = $1; y[NR] = $2; v[NR] = $3 + $4 + $5
      if (NR == 1 || v[NR] < lo) lo = v[NR]; if (NR == 1 || v[NR] > hi) hi = v[NR] }
    END { for (i = 1; i <= NR; i++) if (hi - lo > 150 && v[i] * 2 < lo + hi) print x[i], y[i] }'
}

# How far two pictures of text differ: their ink, aligned at the top left of
# its bounding box, as the share that only one of them has, in percent (0
# alike, 100 nothing in common). Arguments: file x y w h file x y w h.
text_difference() {
  { ink "$1" "$2" "$3" "$4" "$5" | sed 's/^/a /'; ink "$6" "$7" "$8" "$9" "${10}" | sed 's/^/b /'; } |
    awk '
    { n++; s[n] = $1; x[n] = $2; y[n] = $3
      if (!($1 in l) || $2 < l[$1]) l[$1] = $2; if (!($1 in t) || $3 < t[$1]) t[$1] = $3 }
    END { if (!("a" in l) || !("b" in l)) { print 100; exit }
      for (i = 1; i <= n; i++) { k = (x[i] - l[s[i]]) " " (y[i] - t[s[i]]); seen[k] = seen[k] s[i] }
      for (k in seen) { all++; if (seen[k] != "ab" && seen[k] != "ba") only++ }
      print int(100 * only / all) }'
}

# The About box (window $1) shows its version line: the dark text where
# the template puts it (right of the icon, left of OK, in the upper part)
# is drawn as the engine draws "TesselloDemo Version 1.1" in the dialog
# font, 8 pt "MS Sans Serif" at 96 dpi, 11 px (size 2 of the 10 pt default
# at 99 dpi), and it is nearer that than another version's text.
check_about_text() {
  local window=$1 render=$2 about=$E2E_WORK/about.png
  local CL=0 CT=0 CR=0 CB=0 x y w h n=0 deadline=$(($(now_ms) + 3000))
  while :; do
    import -window "$window" "$about" 2>/dev/null
    eval "$(measure_dialog "$about" 0.5 | tr ' ' '\n' | grep -E '^C[LTRB]=')"
    if [ "$CR" -gt 0 ]; then
      x=$((CL + (CR - CL) * 15 / 100)) y=$CT w=$(((CR - CL) * 57 / 100)) h=$(((CB - CT) * 40 / 100))
      read -r n _ <<<"$(colour_box "$about" dark "$x" "$y" "$w" "$h")"
      [ "$n" -ge 50 ] && break
    fi
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "no text line in the About box within 3 s (client area $CL,$CT..$CR,$CB; $n dark pixels)"
      return
    fi
    sleep 0.05
  done
  local version same other
  for version in 1.1 1.2; do
    printf '<font face="MS Sans Serif" size=2>TesselloDemo Version %s</font>' "$version" \
      >"$E2E_WORK/version-$version.html"
    "$render" --dpi 99 --margin 0 --width 300 --height 20 -o "$E2E_WORK/version-$version.png" \
      "$E2E_WORK/version-$version.html" || die "tessello-render failed"
  done
  same=$(text_difference "$about" "$x" "$y" "$w" "$h" "$E2E_WORK/version-1.1.png" 0 0 300 20)
  other=$(text_difference "$about" "$x" "$y" "$w" "$h" "$E2E_WORK/version-1.2.png" 0 0 300 20)
  note "About text differs by $same% from 'Version 1.1', by $other% from 'Version 1.2'"
  [ "$same" -le 3 ] || fail "the About box's first line is not 'TesselloDemo Version 1.1' ($same% differ)"
  [ "$same" -lt "$other" ] || fail "the About box's first line is no nearer 'Version 1.1' than 'Version 1.2'"
}
