#!/usr/bin/env bash
# tessello-label's link abilities under Xvfb: Tab, Tab, Enter opens the
# second link in the desktop's browser (the recorder), with a focus frame
# around the link Tab reached; Escape and a Tab past the last link take the
# frame away; a link under the resting pointer shows its target in a
# tooltip within 1.5 s, plain text none; the context menu (right click or
# the menu key) copies a link's target, elsewhere the text, to the
# clipboard; GDK_SCALE=2 and GDK_DPI_SCALE=1.5 paint the text that much
# larger, and at GDK_SCALE=2 sharp at the device's resolution.
# Arguments: tessello-label, tessello-render, tessello-recorder.
label=$1
render=$2
recorder=$3
. "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || die "xclip is missing (scripts/deps installs it)"

e2e_start "$recorder"

# Three links on one line; the second target is the longest.
markup=$E2E_WORK/access.html
printf '%s' '<font size=5>Go <a href=http://one.example/>first</a>, ' \
  '<a href=http://two.example/a/much/longer/path>second</a> or ' \
  '<a href=www.three.example>third</a> &amp; stop.</font>' >"$markup"
plain='Go first, second or third & stop.'

launch label "$label" "$markup"
label_pid=$LAST_PID
win=$(wait_window "Tessello Label") ||
  die "no window 'Tessello Label' appeared; stderr: $(cat "$E2E_WORK/label.err")"
geometry "$win"
note "label window $win at $GX,$GY size ${GW}x$GH"
mapfile -t links < <(render_links "$render" "$markup" "$GW" "$GH")
[ "${#links[@]}" -eq 3 ] || die "tessello-render found ${#links[@]} link pieces, not 3: ${links[*]}"
targets=()
for i in 0 1 2; do targets+=("$(echo "${links[$i]}" | cut -f2)"); done
# Sets L T R B to the rectangle of link $1 in the client area.
link_rect() { IFS=' ' read -r L T R B <<<"$(echo "${links[$1]}" | cut -f3-6 | tr '\t' ' ')"; }

# The pointer rests far from the window while the keyboard works.
park() { xdotool mousemove $((GX + GW + 300)) $((GY + GH + 300)); }
park
poll_box 5000 '$1 > 50' first-paint dark "$GX" "$GY" "$GW" "$GH" ||
  die "no text was painted in 5 s (dark pixels: $POLL_BOX)"
xdotool windowfocus --sync "$win" || die "cannot give the label window the keyboard focus"

# Which links are framed in a screenshot of the window: the frame's top row
# runs one pixel above the link's rectangle, from one pixel left of it to
# its right edge, over the face colour. Prints one 0/1 per link.
frames_in() {
  local file=$1 i n out=""
  for i in 0 1 2; do
    link_rect "$i"
    read -r n _ <<<"$(colour_box "$file" dark $((L - 1)) $((T - 1)) $((R - L + 2)) 1)"
    if [ "$n" = $((R - L + 2)) ]; then out+=1; elif [ "$n" = 0 ]; then out+=0; else out+=?; fi
  done
  echo "$out"
}
# Waits up to 2 s until the frames are as wanted ("010": the second link).
expect_frames() {
  local want=$1 what=$2 deadline=$(($(now_ms) + 2000)) file got
  while :; do
    file=$(grab frames "$GX" "$GY" "$GW" "$GH") || die "no screenshot"
    got=$(frames_in "$file")
    [ "$got" = "$want" ] && return 0
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "$what: frames $got, not $want"
      return 1
    fi
    sleep 0.05
  done
}

expect_frames 000 "at the start"
xdotool key Tab
expect_frames 100 "after Tab"
xdotool key Tab
expect_frames 010 "after Tab Tab"
xdotool key Return
wait_records 1 || fail "Enter on the second link reached no recorder in 5 s"
mapfile -t got < <(records)
want=$(printf '%q' "${targets[1]}")
[ "${got[0]:-}" = "$want" ] || fail "Tab Tab Enter: the recorder got [${got[0]:-}], not [$want]"
xdotool key Escape
expect_frames 000 "after Escape"
xdotool key Tab Tab Tab
expect_frames 001 "after three Tabs"
xdotool key Tab
expect_frames 000 "after a Tab past the last link"
xdotool key Tab
expect_frames 100 "after one more Tab"
xdotool key shift+Tab
expect_frames 000 "after Shift+Tab from the first link"
xdotool key shift+Tab
expect_frames 001 "after another Shift+Tab"
xdotool key Escape
expect_frames 000 "after Escape"
[ "$(records | wc -l)" = 1 ] || fail "the keys opened more than the one link: $(records)"

# Visible windows of the program other than the label window itself:
# tooltips and menus. The tooltip's title is its text.
others() {
  local w
  for w in $(xdotool search --onlyvisible --class tessello-label 2>/dev/null); do
    [ "$w" != "$win" ] && echo "$w"
  done
}
# Waits up to 3 s until no tooltip or menu is up.
no_others() {
  local deadline=$(($(now_ms) + 3000))
  while [ -n "$(others)" ]; do
    [ "$(now_ms)" -ge "$deadline" ] && die "a tooltip or menu stays up: $(others)"
    sleep 0.05
  done
}
# Moves the pointer onto a point of the client area as a hand would, in two
# steps; the pause between them is on purpose, so that they come as two moves.
hover() {
  xdotool mousemove $((GX + $1 - 2)) $((GY + $2 - 1))
  sleep 0.05
  xdotool mousemove $((GX + $1)) $((GY + $2))
}
# Waits up to $1 ms for a tooltip window; sets TIP (its id), TIP_NAME, TIP_MS.
wait_tooltip() {
  local limit=$1 start w
  start=$(now_ms)
  TIP="" TIP_NAME=""
  while :; do
    TIP_MS=$(($(now_ms) - start))
    for w in $(others); do
      TIP=$w
      TIP_NAME=$(xdotool getwindowname "$w" 2>/dev/null)
      return 0
    done
    [ "$TIP_MS" -ge "$limit" ] && return 1
    sleep 0.03
  done
}

link_rect 0
hover $(((L + R) / 2)) $(((T + B) / 2))
if wait_tooltip 1500; then
  note "tooltip '$TIP_NAME' after $TIP_MS ms"
  [ "$TIP_NAME" = "${targets[0]}" ] || fail "the first link's tooltip reads '$TIP_NAME', not '${targets[0]}'"
  [ "$TIP_MS" -ge 300 ] || fail "the tooltip came after $TIP_MS ms, before the pointer had rested"
  geometry "$TIP"
  tip0_width=$GW
else
  fail "no tooltip within 1.5 s on the first link"
  tip0_width=0
fi
geometry "$win"
# On plain text: once the link's tooltip has gone, no tooltip, for as long
# as one would take to come.
hover 8 $(((T + B) / 2))
no_others
if wait_tooltip 1500; then fail "a tooltip '$TIP_NAME' shows over plain text"; fi
link_rect 1
hover $(((L + R) / 2)) $(((T + B) / 2))
if wait_tooltip 1500; then
  [ "$TIP_NAME" = "${targets[1]}" ] ||
    fail "the second link's tooltip reads '$TIP_NAME', not '${targets[1]}'"
  geometry "$TIP"
  # The longer target makes the wider tooltip.
  [ "$GW" -gt $((tip0_width + 5 * (${#targets[1]} - ${#targets[0]}))) ] ||
    fail "the second tooltip is $GW wide, the first $tip0_width: not the longer text"
  geometry "$win"
else
  fail "no tooltip within 1.5 s on the second link"
fi

# The context menu: the program's one visible window besides the label.
# Waits up to 3 s for it; sets MENU to its id.
wait_menu() {
  local deadline=$(($(now_ms) + 3000))
  MENU=""
  while [ -z "$MENU" ] && [ "$(now_ms)" -lt "$deadline" ]; do
    for MENU in $(others); do break; done
    [ -z "$MENU" ] && sleep 0.05
  done
  [ -n "$MENU" ]
}
# Chooses the menu's single item with a click on its middle.
choose_menu_item() {
  wait_menu || return 1
  # On purpose: GTK ignores a release that comes within a moment of the
  # menu opening, a time it keeps to itself.
  sleep 0.2
  geometry "$MENU"
  xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click 1
  geometry "$win"
}
clipboard_is() {
  local want=$1 what=$2 deadline=$(($(now_ms) + 3000)) have
  while :; do
    have=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
    [ "$have" = "$want" ] && return 0
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.1
  done
  fail "$what: the clipboard holds '$have', not '$want'"
}

park
no_others
link_rect 1
xdotool mousemove $((GX + (L + R) / 2)) $((GY + (T + B) / 2)) click 3
choose_menu_item || fail "no menu after a right click on the second link"
clipboard_is "${targets[1]}" "Copy Link Address on the second link"
park
no_others
xdotool mousemove $((GX + 8)) $((GY + (T + B) / 2)) click 3
choose_menu_item || fail "no menu after a right click on plain text"
clipboard_is "$plain" "Copy Text"
park
xdotool windowfocus --sync "$win"
xdotool key Tab Tab Tab
expect_frames 001 "three Tabs before the menu key"
xdotool key Menu
wait_menu || fail "no menu after the menu key"
xdotool key Down Return
clipboard_is "${targets[2]}" "the menu key on the framed third link"
expect_frames 001 "after the menu"

kill -0 "$label_pid" 2>/dev/null || fail "tessello-label ended by itself"
kill "$label_pid"
wait_window_gone "Tessello Label" || die "the label window stays after the program ended"

# HiDPI: one line of text in three settings. Sets BOX to "count l t r b" of
# its dark pixels (in device pixels) and SHOT to the window's screenshot.
sized=$E2E_WORK/sized.html
printf '%s' '<font size=5>Sharp type, Tessello 10pt</font>' >"$sized"
measure_text() {
  local name=$1
  shift
  env "$@" "$label" "$sized" >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" &
  local pid=$!
  track "$pid"
  local w
  w=$(wait_window "Tessello Label") || die "$name: no label window; $(cat "$E2E_WORK/$name.err")"
  geometry "$w"
  park
  poll_box 5000 '$1 > 50' "$name" dark "$GX" "$GY" "$GW" "$GH" ||
    die "$name: no text painted in 5 s"
  # The text is measured once two screenshots in a row show it alike.
  local before="" deadline=$(($(now_ms) + 3000))
  while :; do
    SHOT=$(grab "$name" "$GX" "$GY" "$GW" "$GH")
    BOX=$(colour_box "$SHOT" dark 0 0 "$GW" "$GH")
    [ "$BOX" = "$before" ] && break
    [ "$(now_ms)" -ge "$deadline" ] && die "$name: the text still changes after 3 s ($before, $BOX)"
    before=$BOX
    sleep 0.05
  done
  SIZE="${GW}x$GH"
  kill "$pid"
  wait_window_gone "Tessello Label" || die "$name: the window stays"
}
measure_text scale1 GDK_SCALE=1 GDK_DPI_SCALE=1
read -r _ l1 t1 r1 b1 <<<"$BOX"
plain_shot=$SHOT
measure_text scale2 GDK_SCALE=2 GDK_DPI_SCALE=1
read -r _ l2 t2 r2 b2 <<<"$BOX"
scale2_shot=$SHOT scale2_size=$SIZE
measure_text dpi15 GDK_SCALE=1 GDK_DPI_SCALE=1.5
read -r _ l3 t3 r3 b3 <<<"$BOX"
w1=$((r1 - l1 + 1)) h1=$((b1 - t1 + 1))
w2=$((r2 - l2 + 1)) h2=$((b2 - t2 + 1))
w3=$((r3 - l3 + 1)) h3=$((b3 - t3 + 1))
note "text box: ${w1}x$h1 plain, ${w2}x$h2 at GDK_SCALE=2 (window $scale2_size), ${w3}x$h3 at GDK_DPI_SCALE=1.5"
# ratio A B LOW HIGH: true when LOW <= A/B <= HIGH.
ratio() { awk -v a="$1" -v b="$2" -v lo="$3" -v hi="$4" 'BEGIN { r = a / b; exit !(r >= lo && r <= hi) }'; }
show() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# Heights vary more: hinting rounds each size's ink to whole pixels.
ratio "$w2" "$w1" 1.94 2.06 || fail "GDK_SCALE=2 widens the text $(show "$w2" "$w1") times, not 2"
ratio "$h2" "$h1" 1.85 2.15 || fail "GDK_SCALE=2 heightens the text $(show "$h2" "$h1") times, not 2"
ratio "$w3" "$w1" 1.40 1.60 || fail "GDK_DPI_SCALE=1.5 widens the text $(show "$w3" "$w1") times, not 1.5"
ratio "$h3" "$h1" 1.30 1.65 || fail "GDK_DPI_SCALE=1.5 heightens the text $(show "$h3" "$h1") times, not 1.5"
# And the window shows what the engine paints at that resolution: 144 dpi
# at GDK_DPI_SCALE=1.5, so that 10-point type is 10 points there.
for setting in "96 $l1 $t1 $r1 $b1" "144 $l3 $t3 $r3 $b3"; do
  read -r dpi l t r b <<<"$setting"
  "$render" --width 420 --height 220 --dpi "$dpi" -o "$E2E_WORK/sized-$dpi.png" "$sized" ||
    die "tessello-render failed"
  read -r _ rl rt rr rb <<<"$(colour_box "$E2E_WORK/sized-$dpi.png" dark 0 0 420 220)"
  for d in $((l - rl)) $((t - rt)) $((r - rr)) $((b - rb)); do
    [ "${d#-}" -le 1 ] || fail "at $dpi dpi the window's text spans $l,$t..$r,$b; the engine's $rl,$rt..$rr,$rb"
  done
done
note "factors: width $(show "$w2" "$w1") and height $(show "$h2" "$h1") at GDK_SCALE=2," \
  "width $(show "$w3" "$w1") and height $(show "$h3" "$h1") at GDK_DPI_SCALE=1.5"

# Sharpness: where a row of the text box turns from dark to light or back.
# A picture blown up 2x by repeating pixels changes only between pixel
# pairs, at odd columns; type drawn at the device's resolution changes at
# both. Prints "odd even" edge counts over a region.
edge_parity() {
  pixels "$@" | awk '{ d = ($3 < 100 && $4 < 100 && $5 < 100) }
    $2 == y && $1 == x + 1 && d != dark { if (x % 2) odd++; else even++ }
    { x = $1; y = $2; dark = d }
    END { print odd + 0, even + 0 }'
}
blown=$E2E_WORK/scale1-blown-up.png
convert "$plain_shot" -scale 200% "$blown" || die "cannot blow up the plain screenshot"
# Regions start at even columns, so the parity is the window's.
read -r bodd beven <<<"$(edge_parity "$blown" $((2 * l1 - 2)) $((2 * t1 - 2)) $((2 * w1 + 4)) $((2 * h1 + 4)))"
read -r sodd seven <<<"$(edge_parity "$scale2_shot" $(((l2 - 2) / 2 * 2)) $((t2 - 2)) $((w2 + 4)) $((h2 + 4)))"
note "edges at odd and even columns: $bodd/$beven blown up, $sodd/$seven at GDK_SCALE=2"
[ "$beven" = 0 ] && [ "$bodd" -gt 50 ] || fail "the blown-up picture has $beven even edges of $bodd odd: the measure is off"
[ "$seven" -gt $((sodd / 4)) ] && [ "$sodd" -gt $((seven / 4)) ] ||
  fail "at GDK_SCALE=2 the edges fall $sodd odd / $seven even: blown up, not drawn at 2x"

e2e_finish
