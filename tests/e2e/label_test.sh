#!/usr/bin/env bash
# tessello-label in a real window under Xvfb: links hover red and underlined
# when the pointer rests on them, clicks hand the target whole to the
# desktop's browser (the recorder), a resize lays the text out anew, and
# without a display the program says so.
# Arguments: tessello-label, tessello-render, tessello-recorder.
label=$1
render=$2
recorder=$3
. "$(dirname "$0")/lib.sh"

# Without a display: status 1 and a line that says so.
env -u DISPLAY -u WAYLAND_DISPLAY "$label" /dev/null </dev/null \
  >"$E2E_WORK/nodisplay.out" 2>"$E2E_WORK/nodisplay.err"
status=$?
[ "$status" = 1 ] || fail "without a display the label exited $status, not 1"
grep -q "cannot open display" "$E2E_WORK/nodisplay.err" ||
  fail "without a display stderr said: $(head -c 300 "$E2E_WORK/nodisplay.err")"

e2e_start "$recorder"

# Three links: a bare host name (opened through the web page fallback), a
# target with blanks that ends in a backslash, and one with double quotes;
# then a paragraph long enough to wrap differently at another width. No
# line feed at the end: the control would draw it as a character.
markup=$E2E_WORK/links.html
printf '%s' '<font size=5>Go to <a href=www.example.org>the example</a> now</font><br>' \
  '<a href="a b \"c\"">blanks and a backslash</a> or <a href=say"hi"there>quotes</a>' \
  '<p>The quick brown fox jumps over the lazy dog, and then it runs through the forest' \
  ' for a long while, far beyond the river and the hills.</p>' >"$markup"

launch label "$label" "$markup"
label_pid=$LAST_PID
win=$(wait_window "Tessello Label") ||
  die "no window 'Tessello Label' appeared; stderr: $(cat "$E2E_WORK/label.err")"
geometry "$win"
note "label window $win at $GX,$GY size ${GW}x$GH"
[ "$GW" -gt 100 ] && [ "$GH" -gt 100 ] || die "the label window is only ${GW}x$GH"

# The control fills the window, so its client area is the window's.
mapfile -t links < <(render_links "$render" "$markup" "$GW" "$GH")
[ "${#links[@]}" -eq 3 ] || die "tessello-render found ${#links[@]} link pieces, not 3: ${links[*]}"
# Sets L T R B to the rectangle of link piece $1 (in the client area).
link_rect() { IFS=' ' read -r L T R B <<<"$(echo "${links[$1]}" | cut -f3-6 | tr '\t' ' ')"; }
link_rect 0
l0=$L t0=$T w0=$((R - L)) h0=$((B - T))

# The first paint shows the text in black; the link is not red yet.
poll_box 5000 '$1 > 50' first-paint dark "$GX" "$GY" "$GW" "$GH" ||
  die "no text was painted in 5 s (dark pixels: $POLL_BOX)"
start=$(shot label-start)
read -r n _ <<<"$(colour_box "$start" red $((GX + l0)) $((GY + t0)) "$w0" "$h0")"
[ "$n" = 0 ] || fail "the link is red ($n pixels) before the pointer came"
read -r n _ <<<"$(colour_box "$start" dark $((GX + l0)) $((GY + t0)) "$w0" "$h0")"
[ "$n" -gt 30 ] ||
  fail "the link's rectangle holds only $n dark pixels: the text is not where tessello-render put it"

# Pointer on the link: red within 300 ms, with an underline row.
xdotool mousemove $((GX + l0 + w0 / 2)) $((GY + t0 + h0 / 2))
if poll_box 300 '$1 > 30' label-hover red $((GX + l0)) $((GY + t0)) "$w0" "$h0"; then
  note "link red after ${POLL_MS} ms: $POLL_BOX"
  read -r _ rl rt rr rb <<<"$POLL_BOX"
  read -r full row <<<"$(fullest_row "$E2E_WORK/label-hover.png" red 0 0 "$w0" "$h0")"
  # An underline is a row of red as long as the link's text, below most of
  # the glyphs.
  [ "$full" -ge $(((rr - rl + 1) * 9 / 10)) ] ||
    fail "no underline: the fullest red row has $full pixels of $((rr - rl + 1))"
  [ "$row" -ge $((rt + (rb - rt) * 2 / 3)) ] ||
    fail "the fullest red row $row lies high in the link ($rt..$rb): not an underline"
  # Only the link turns red: the text before it and the lines below stay black.
  hovered=$(shot label-hover-screen)
  read -r n _ <<<"$(colour_box "$hovered" red "$GX" $((GY + t0)) "$l0" "$h0")"
  [ "$n" = 0 ] || fail "$n red pixels left of the hovered link"
  read -r n _ <<<"$(colour_box "$hovered" red "$GX" $((GY + t0 + h0 + 2)) "$GW" $((GH - t0 - h0 - 2)))"
  [ "$n" = 0 ] || fail "$n red pixels below the hovered link"
else
  fail "the link did not turn red within 300 ms (after $POLL_MS ms: $POLL_BOX)"
fi

# Pointer off: black again within 300 ms.
xdotool mousemove $((GX + GW - 8)) $((GY + GH - 3))
if poll_box 300 '$1 == 0' label-unhover red $((GX + l0)) $((GY + t0)) "$w0" "$h0"; then
  note "link black again after ${POLL_MS} ms"
  read -r n _ <<<"$(colour_box "$E2E_WORK/label-unhover.png" dark 0 0 "$w0" "$h0")"
  [ "$n" -gt 30 ] || fail "after the pointer left, the link holds only $n dark pixels"
else
  fail "the link stayed red 300 ms after the pointer left ($POLL_BOX)"
fi

# Clicks: each target reaches the recorder as exactly one argument. The
# expected target is the one the engine reads from the markup.
targets=()
for i in 0 1 2; do
  targets+=("$(echo "${links[$i]}" | cut -f2)")
  link_rect "$i"
  xdotool mousemove $((GX + (L + R) / 2)) $((GY + (T + B) / 2)) click 1
  wait_records $((i + 1)) || fail "a click on link $i (${targets[$i]}) reached no recorder in 5 s"
done
[ "${targets[0]}" = www.example.org ] || fail "the first target reads '${targets[0]}'"
[[ ${targets[1]} == *" "* ]] || fail "the second target has no blank: '${targets[1]}'"
[[ ${targets[2]} == *'"'* ]] || fail "the third target has no quotation mark: '${targets[2]}'"
mapfile -t got < <(records)
[ "${#got[@]}" -eq 3 ] || fail "the recorder ran ${#got[@]} times for 3 clicks: ${got[*]}"
for i in 0 1 2; do
  want=$(printf '%q' "${targets[$i]}")
  [ "${got[$i]:-}" = "$want" ] ||
    fail "link $i: the recorder got [${got[$i]:-}], not the one argument [$want]"
done
# A failed open would have shown a message box, a second window of this name.
count=$(xdotool search --onlyvisible --name '^Tessello Label$' | wc -l)
[ "$count" = 1 ] || fail "$count windows named 'Tessello Label' after the clicks (an error box?)"

# Resize: the long paragraph wraps into more lines, as the engine lays it
# out at the new width.
xdotool mousemove $((GX + GW - 8)) $((GY + GH - 3))
wide=$(shot label-wide)
bands_before=$(row_bands "$wide" dark "$GX" "$GY" "$GW" "$GH" | wc -l)
read -r _ _ top_before _ bottom_before <<<"$(colour_box "$wide" dark "$GX" "$GY" "$GW" "$GH")"
narrow=260
xdotool windowsize "$win" "$narrow" "$GH"
deadline=$(($(now_ms) + 5000))
while geometry "$win" && [ "$GW" != "$narrow" ] && [ "$(now_ms)" -lt "$deadline" ]; do
  sleep 0.05
done
[ "$GW" = "$narrow" ] || die "the window is $GW wide after resizing it to $narrow"
"$render" --width "$GW" --height "$GH" -o "$E2E_WORK/label-narrow-render.png" "$markup" ||
  die "tessello-render failed"
want_bands=$(row_bands "$E2E_WORK/label-narrow-render.png" dark 0 0 "$GW" "$GH" | wc -l)
[ "$want_bands" -gt "$bands_before" ] ||
  die "the render at $GW px has $want_bands lines, no more than the $bands_before at the start"
deadline=$(($(now_ms) + 3000))
while :; do
  narrowed=$(shot label-narrow)
  bands_after=$(row_bands "$narrowed" dark "$GX" "$GY" "$GW" "$GH" | wc -l)
  if [ "$bands_after" = "$want_bands" ] || [ "$(now_ms)" -ge "$deadline" ]; then break; fi
  sleep 0.05
done
note "text lines: $bands_before at the start, $bands_after at $GW px, $want_bands in the render"
[ "$bands_after" = "$want_bands" ] ||
  fail "after the resize the window shows $bands_after lines of text; the engine lays out $want_bands"
read -r _ left_after top_after right_after bottom_after \
  <<<"$(colour_box "$narrowed" dark "$GX" "$GY" "$GW" "$GH")"
[ $((bottom_after - top_after)) -gt $((bottom_before - top_before)) ] ||
  fail "the text is no taller after the resize: rows $top_before..$bottom_before, then $top_after..$bottom_after"
[ "$right_after" -lt $((GW - 5)) ] || fail "text reaches column $right_after of $GW, into the margin"
[ "$left_after" -ge 5 ] || fail "text starts at column $left_after, inside the margin"

# The links moved with the layout: the first one hovers at its new place.
mapfile -t links < <(render_links "$render" "$markup" "$GW" "$GH")
link_rect 0
xdotool mousemove $((GX + (L + R) / 2)) $((GY + (T + B) / 2))
poll_box 1000 '$1 > 30' label-narrow-hover red $((GX + L)) $((GY + T)) $((R - L)) $((B - T)) ||
  fail "after the resize the first link did not turn red at its new place ($POLL_BOX)"

kill -0 "$label_pid" 2>/dev/null || fail "tessello-label ended by itself"
e2e_finish
