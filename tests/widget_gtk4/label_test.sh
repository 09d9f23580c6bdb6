#!/usr/bin/env bash
# TesselloLabel for GTK 4 (libtessello-gtk4) in a real window under Xvfb,
# drawn by GSK's cairo renderer, used as a user would: bold text is painted
# heavier than plain, links where tessello-render lays them out; the
# pointer on a link turns it red and the cursor to "pointer" ("default" off
# it) and a tooltip shows; a click and Tab Tab Enter open links in the
# desktop's browser (the recorder) through the default handler (the framed
# link in a dotted frame; from a button before the label, the first Tab
# frames the first link), and one that cannot be opened brings its message
# dialog; a label's own hover colour is used; the context
# menu, from the right button and from Shift+F10, copies a link's target to
# the clipboard; a selectable label's drag selects a line, which Ctrl+C
# copies and Shift+Left shortens; in a scrolled window, text scrolled or resized into view is
# painted; the dark theme's text colour is used; text follows gtk-xft-dpi;
# UTF-8 markup comes back byte for byte.
# Arguments: the GTK 4 test app, tessello-recorder, tessello-cursor-name,
# tessello-render.
app=$1
recorder=$2
cursor_name=$3
render=$4
. "$(dirname "$0")/../e2e/lib.sh"

e2e_start "$recorder"
export GDK_BACKEND=x11 GSK_RENDERER=cairo

# ---- UTF-8 round trip: Chinese, Cyrillic, an emoji and entities.
utf8=$(printf '\xe4\xb8\xad\xe6\x96\x87 <b>\xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c</b> \xf0\x9f\x98\x80 &lt;tag&gt; &eacute;')
plain=$(printf '\xe4\xb8\xad\xe6\x96\x87 \xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c \xf0\x9f\x98\x80 <tag> \xc3\xa9')
"$app" --check-markup --markup "$utf8" >"$E2E_WORK/check.out" 2>"$E2E_WORK/check.err" ||
  fail "--check-markup failed: $(head -c 300 "$E2E_WORK/check.err")"
[ "$(sed -n 1p "$E2E_WORK/check.out")" = "$utf8" ] ||
  fail "get_markup gave back '$(sed -n 1p "$E2E_WORK/check.out")', not '$utf8'"
[ "$(sed -n 2p "$E2E_WORK/check.out")" = "$plain" ] ||
  fail "get_text gave '$(sed -n 2p "$E2E_WORK/check.out")', not '$plain'"

# ---- the window: a bold line, the same line plain, then two links. The
# app puts the label at the top of the window at the height it asks for,
# so no free height moves the text and tessello-render's layout at the
# same size is the label's.
markup=$E2E_WORK/label.html
printf '%s' '<b>Heavy words here</b><br>Heavy words here<br>' \
  'Open <a href="http://one.example/">the first link</a> or' \
  ' <a href="http://two.example/">the second one</a>.' >"$markup"
launch app "$app" --markup "$(cat "$markup")" --width 400
app_pid=$LAST_PID
win=$(wait_window "Tessello GTK 4 Test") ||
  die "no window appeared; stderr: $(head -c 500 "$E2E_WORK/app.err")"
deadline=$(($(now_ms) + 5000))
until grep -q '^drawn' "$E2E_WORK/app.out"; do
  [ "$(now_ms)" -ge "$deadline" ] && die "the label was never sized; stderr: $(head -c 500 "$E2E_WORK/app.err")"
  sleep 0.05
done
geometry "$win"
read -r _ LW LH <"$E2E_WORK/app.out"
note "window $win at $GX,$GY size ${GW}x$GH, label ${LW}x$LH"

mapfile -t links < <(render_links "$render" "$markup" "$LW" "$LH")
[ "${#links[@]}" -eq 2 ] || die "tessello-render found ${#links[@]} link pieces, not 2: ${links[*]}"
# Sets L T R B to the rectangle of link $1 on the screen.
link_rect() {
  IFS=' ' read -r L T R B <<<"$(echo "${links[$1]}" | cut -f3-6 | tr '\t' ' ')"
  L=$((GX + L)) T=$((GY + T)) R=$((GX + R)) B=$((GY + B))
}

poll_box 5000 '$1 > 100' first-paint dark "$GX" "$GY" "$LW" "$LH" ||
  die "no text was painted in 5 s (dark pixels: $POLL_BOX)"
start=$(shot start)

# Bold: the first line holds clearly more ink than the same words plain.
mapfile -t bands < <(row_bands "$start" dark "$GX" "$GY" "$LW" "$LH")
[ "${#bands[@]}" -ge 3 ] || die "the text shows ${#bands[@]} lines, not 3: ${bands[*]}"
ink() { read -r n _ <<<"$(colour_box "$start" dark "$GX" $((GY + $1)) "$LW" $(($2 - $1 + 1)))"; echo "$n"; }
bold=$(ink ${bands[0]}) regular=$(ink ${bands[1]})
[ "$bold" -gt $((regular * 6 / 5)) ] ||
  fail "the bold line has $bold dark pixels, the plain one $regular: not painted bold"

# The links are painted where the engine lays them out, not red yet.
for i in 0 1; do
  link_rect $i
  read -r n _ <<<"$(colour_box "$start" dark "$L" "$T" $((R - L)) $((B - T)))"
  [ "$n" -gt 30 ] || fail "link $i's rectangle holds only $n dark pixels"
  read -r n _ <<<"$(colour_box "$start" red "$L" "$T" $((R - L)) $((B - T)))"
  [ "$n" = 0 ] || fail "link $i is red ($n pixels) before the pointer came"
done

# Hover: red and the "pointer" cursor on the link, "default" off it.
cursor_is() {
  local want=$1 got deadline=$(($(now_ms) + 2000))
  while :; do
    got=$("$cursor_name")
    [ "$got" = "$want" ] && return 0
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.05
  done
  fail "the cursor is '$got', not '$want' ($2)"
}
link_rect 0
xdotool mousemove $(((L + R) / 2)) $(((T + B) / 2))
poll_box 1000 '$1 > 30' hover red "$L" "$T" $((R - L)) $((B - T)) ||
  fail "the hovered link did not turn red in 1 s ($POLL_BOX)"
cursor_is pointer "over the first link"
# Resting there shows the target as a tooltip: a dark box (Adwaita's
# tooltip) below the link, where the window is otherwise blank.
poll_box 3000 '$1 > 800' tooltip dark "$GX" "$B" "$GW" $((GY + GH - B)) ||
  fail "no tooltip showed below the resting pointer ($POLL_BOX)"
xdotool mousemove $((GX + 10)) $((GY + LH - 3))
cursor_is default "off the links"
poll_box 1000 '$1 == 0' unhover red "$L" "$T" $((R - L)) $((B - T)) ||
  fail "the link stayed red after the pointer left it ($POLL_BOX)"

# A click opens the first link in the browser, through the default handler.
xdotool mousemove $(((L + R) / 2)) $(((T + B) / 2)) click 1
wait_records 1 || fail "the click on the first link started no browser"
[ "$(records | sed -n 1p)" = "$(printf '%q' http://one.example/)" ] ||
  fail "the browser got: $(records | sed -n 1p)"
grep -qx 'activate-link http://one.example/' "$E2E_WORK/app.out" ||
  fail "activate-link was not emitted for the first link: $(cat "$E2E_WORK/app.out")"

# Tab Tab Enter: the first Tab frames the first link, the second the next.
xdotool mousemove $((GX + 10)) $((GY + LH - 3))
xdotool windowfocus --sync "$win"
xdotool key Tab Tab Return
wait_records 2 || fail "Tab Tab Enter started no browser"
[ "$(records | sed -n 2p)" = "$(printf '%q' http://two.example/)" ] ||
  fail "Tab Tab Enter opened: $(records | sed -n 2p)"
# The framed link shows a dotted frame around it: many more pixels that
# are not background (the dots are grey where they are antialiased).
link_rect 1
inked() { pixels "$1" "$2" "$3" $((R - L + 2)) $((B - T + 2)) | awk '$3 < 200' | wc -l; }
framed=$(grab framed $((L - 1)) $((T - 1)) $((R - L + 2)) $((B - T + 2)))
with_frame=$(inked "$framed" 0 0) without=$(inked "$start" $((L - 1)) $((T - 1)))
[ "$with_frame" -gt $((without + R - L)) ] ||
  fail "the framed link shows no frame ($with_frame inked pixels, $without unframed)"

# The context menu: its one item copies the link's target. Opened with
# Shift+F10 it stands below the framed link (the second), with the right
# button at the pointer (on the first link).
# Chooses the menu's item, the dark text in the region below (x, y), and
# waits for the clipboard to hold $4.
choose_item_and_copy() {
  local x=$1 y=$2 name=$3 want=$4 deadline copied=""
  poll_box 2000 '$1 > 20' "$name" dark "$x" "$y" 300 60 || {
    fail "no menu showed for $name"
    return
  }
  read -r _ ml mt mr mb <<<"$POLL_BOX"
  xdotool mousemove $((x + (ml + mr) / 2)) $((y + (mt + mb) / 2)) click 1
  deadline=$(($(now_ms) + 3000))
  until [ "$copied" = "$want" ] || [ "$(now_ms)" -ge "$deadline" ]; do
    copied=$(timeout 2 xclip -o -selection clipboard 2>/dev/null)
    sleep 0.05
  done
  [ "$copied" = "$want" ] || fail "the menu from $name copied '$copied', not '$want'"
}
link_rect 1
xdotool key shift+F10
choose_item_and_copy "$L" "$B" menu-key http://two.example/
link_rect 0
xdotool mousemove $(((L + R) / 2)) $(((T + B) / 2)) click 3
choose_item_and_copy "$L" "$B" menu-button http://one.example/
no_more_records 2 300 || fail "the menu opened a link: $(records)"
kill "$app_pid"
wait_window_gone "Tessello GTK 4 Test" || die "the first window stayed"

# ---- selectable: a drag over the second line selects it, as the primary
# selection; Ctrl+C puts it on the clipboard; a drag that starts on a link
# opens nothing.
launch selectable "$app" --markup "$(cat "$markup")" --width 400 --selectable
win=$(wait_window "Tessello GTK 4 Test") || die "no selectable window appeared"
geometry "$win"
poll_box 5000 '$1 > 100' selectable-paint dark "$GX" "$GY" "$LW" "$LH" || die "nothing painted"
read -r top bottom <<<"${bands[1]}"
row=$((GY + (top + bottom) / 2))
xdotool windowfocus --sync "$win"
xdotool mousemove $((GX + 2)) "$row" mousedown 1 mousemove $((GX + 60)) "$row" \
  mousemove $((GX + LW - 5)) "$row" mouseup 1
primary=""
deadline=$(($(now_ms) + 3000))
until [ "$primary" = "Heavy words here" ] || [ "$(now_ms)" -ge "$deadline" ]; do
  primary=$(timeout 2 xclip -o -selection primary 2>/dev/null)
  sleep 0.05
done
[ "$primary" = "Heavy words here" ] || fail "the drag selected '$primary', not the second line"
xdotool key ctrl+c
copied=""
deadline=$(($(now_ms) + 3000))
until [ "$copied" = "Heavy words here" ] || [ "$(now_ms)" -ge "$deadline" ]; do
  copied=$(timeout 2 xclip -o -selection clipboard 2>/dev/null)
  sleep 0.05
done
[ "$copied" = "Heavy words here" ] || fail "Ctrl+C copied '$copied', not the selection"
# Shift with the arrows moves the selection's end by clusters.
xdotool key shift+Left shift+Left
primary=""
deadline=$(($(now_ms) + 3000))
until [ "$primary" = "Heavy words he" ] || [ "$(now_ms)" -ge "$deadline" ]; do
  primary=$(timeout 2 xclip -o -selection primary 2>/dev/null)
  sleep 0.05
done
[ "$primary" = "Heavy words he" ] || fail "Shift+Left twice left '$primary' selected"
link_rect 0
xdotool mousemove $((L + 2)) $(((T + B) / 2)) mousedown 1 mousemove $((L + 30)) $(((T + B) / 2)) \
  mousemove $((R - 2)) $(((T + B) / 2)) mouseup 1
no_more_records 2 500 || fail "a drag over a link opened it: $(records)"

kill "$LAST_PID"
wait_window_gone "Tessello GTK 4 Test" || die "the selectable window stayed"

# ---- scrolled: the label draws only the part that shows, so what the
# wheel scrolls into view and what a taller window uncovers must be drawn.
long=""
for i in $(seq 1 300); do long+="Line number $i of a long text<br>"; done
launch scrolled "$app" --markup "$long" --width 300 --height 100 --scrolled
win=$(wait_window "Tessello GTK 4 Test") || die "no scrolled window appeared"
geometry "$win"
poll_box 5000 '$1 > 100' scrolled-paint dark "$GX" "$GY" 250 "$GH" || die "nothing painted"
before=$(grab scrolled-before "$GX" "$GY" 250 "$GH")
xdotool mousemove $((GX + 100)) $((GY + 50)) click --repeat 5 5
deadline=$(($(now_ms) + 3000))
while :; do
  after=$(grab scrolled-after "$GX" "$GY" 250 "$GH")
  read -r n _ <<<"$(colour_box "$after" dark 0 0 250 "$GH")"
  if ! cmp -s "$before" "$after" && [ "$n" -gt 100 ]; then break; fi
  [ "$(now_ms)" -ge "$deadline" ] && break
  sleep 0.05
done
cmp -s "$before" "$after" && fail "the wheel did not scroll the text"
[ "$n" -gt 100 ] || fail "the text scrolled into view was not painted ($n dark pixels)"
xdotool windowsize --sync "$win" 300 400
poll_box 3000 '$1 > 100' scrolled-taller dark "$GX" $((GY + 150)) 250 200 ||
  fail "the part a taller window uncovered was not painted ($POLL_BOX)"

kill "$LAST_PID"
wait_window_gone "Tessello GTK 4 Test" || die "the scrolled window stayed"

# ---- the theme's colours: under Adwaita's dark variant the text the
# markup leaves uncoloured is the theme's light colour, and the label
# paints no background of its own over the window's dark one.
GTK_THEME=Adwaita:dark launch dark "$app" --markup "$(cat "$markup")" --width 400
win=$(wait_window "Tessello GTK 4 Test") || die "no dark window appeared"
geometry "$win"
poll_box 5000 "\$1 > $((LW * LH * 9 / 10))" dark-paint dark "$GX" "$GY" "$LW" "$LH" ||
  fail "the label is not on a dark background ($POLL_BOX of $((LW * LH)) pixels dark)"
deadline=$(($(now_ms) + 3000))
while :; do
  file=$(grab dark-text "$GX" "$GY" "$LW" "$LH")
  light=$(pixels "$file" 0 0 "$LW" "$LH" | awk '$3 > 190 && $4 > 190 && $5 > 190' | wc -l)
  [ "$light" -gt 100 ] || [ "$(now_ms)" -ge "$deadline" ] && break
  sleep 0.05
done
[ "$light" -gt 100 ] || fail "only $light light pixels: the text is not in the dark theme's colour"

kill "$LAST_PID"
wait_window_gone "Tessello GTK 4 Test" || die "the dark window stayed"

# ---- focus coming from another widget: the first Tab into the label
# frames its first link, which Enter opens.
records_before=$(records | wc -l)
launch button "$app" --markup "$(cat "$markup")" --width 400 --button-before
win=$(wait_window "Tessello GTK 4 Test") || die "no window with a button"
xdotool windowfocus --sync "$win"
painted_by=$(($(now_ms) + 5000))
until grep -q '^drawn' "$E2E_WORK/button.out" || [ "$(now_ms)" -ge "$painted_by" ]; do
  sleep 0.05
done
xdotool key Tab Return
wait_records $((records_before + 1)) || fail "Tab and Enter from the button opened nothing"
[ "$(records | sed -n "$((records_before + 1))p")" = "$(printf '%q' http://one.example/)" ] ||
  fail "Tab and Enter from the button opened: $(records | tail -n 1)"
kill "$LAST_PID"
wait_window_gone "Tessello GTK 4 Test" || die "the window with a button stayed"

# ---- a link that cannot be opened (a target that would be an option of
# the browser is refused): the default handler shows the launcher's
# message in a dialog of the label's window, and starts nothing.
records_before=$(records | wc -l)
# Its label has a hover colour of its own, blue, which the hovered link takes.
launch failing "$app" --markup '<a href="-refused">cannot open</a>' --width 300 --hover-color '#0000ff'
pid=$LAST_PID
win=$(wait_window "Tessello GTK 4 Test") || die "no window for the failing link"
geometry "$win"
poll_box 5000 '$1 > 20' failing-paint dark "$GX" "$GY" 100 25 || die "the failing link was not painted"
read -r _ fl ft fr fb <<<"$POLL_BOX"
xdotool mousemove $((GX + (fl + fr) / 2)) $((GY + (ft + fb) / 2))
poll_box 1000 '$1 > 20' hover-blue blue "$GX" "$GY" 100 25 ||
  fail "the link did not take the label's hover colour ($POLL_BOX)"
xdotool click 1
# A window of the program's of the dialog type (a tooltip has a type of its own).
has_dialog() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && return 0
  done
  return 1
}
deadline=$(($(now_ms) + 5000))
until has_dialog || [ "$(now_ms)" -ge "$deadline" ]; do sleep 0.05; done
has_dialog || fail "no message dialog showed for the link that cannot be opened"
no_more_records "$records_before" 300 || fail "the refused link started a program: $(records)"
kill "$pid"
wait_window_gone "Tessello GTK 4 Test" || die "the failing link's window stayed"

# ---- the resolution: text is measured at GTK's gtk-xft-dpi, which GDK
# takes from the X resource Xft.dpi; at 192 dpi the text of the same markup
# at the same width is twice as tall (the 5-pixel margins stay).
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi: 192'
launch dpi "$app" --markup "$(cat "$markup")" --width 800
wait_window "Tessello GTK 4 Test" >/dev/null || die "no window at 192 dpi"
deadline=$(($(now_ms) + 5000))
until grep -q '^drawn' "$E2E_WORK/dpi.out" || [ "$(now_ms)" -ge "$deadline" ]; do sleep 0.05; done
xprop -root -remove RESOURCE_MANAGER
read -r _ _ high <"$E2E_WORK/dpi.out"
awk -v a="${high:-0}" -v b="$LH" 'BEGIN { r = (a - 10) / (b - 10); exit !(r > 1.8 && r < 2.2) }' ||
  fail "at 192 dpi the label is ${high:-?} pixels tall, at 96 dpi $LH: its text is not twice as tall"

# GTK's warnings of a misuse (a critical, a warning of ours) fail the test.
for name in app selectable scrolled dark button failing dpi; do
  grep -E 'CRITICAL|Tessello-WARNING|Gtk-WARNING \*\*.*(assertion|invalid)' "$E2E_WORK/$name.err" &&
    fail "the $name window logged: $(grep -m 3 -E 'CRITICAL|WARNING' "$E2E_WORK/$name.err")"
done
e2e_finish
