#!/usr/bin/env bash
# tessello-demo under Xvfb: the sample painted at start, its link hovering
# and opening in the desktop's browser (the recorder), once for a
# double-click, the pointer's shapes, the painted area following the
# window's right edge, Repaint by click, by Alt+R and from the keyboard's
# focus, Tab and Ctrl+Tab in the edit box, the About box from the window
# menu, Size and Move from it, and the two ways out with status 0 (Enter in
# the edit box, then a click on OK in a second run); in a third run under a
# window manager, Size and Move from the keyboard.
# Arguments: tessello-demo, tessello-render, tessello-recorder, tessello-cursor-name.
demo=$1
render=$2
recorder=$3
cursor_name=$4
. "$(dirname "$0")/lib.sh"

e2e_start "$recorder"

# A place in the dialog's template, in dialog units, in the window: the
# client area it starts with holds 320 x 231 of them (set DU_* first).
du_x() { echo $((DU_L + ($1 * DU_W) / 320)); }
du_y() { echo $((DU_T + ($1 * DU_H) / 231)); }
# The painted area is framed and spans rows 70..182 of the 231: its middle
# row meets nothing else.
measure() { eval "$(measure_dialog "$1" 0.545)"; }

# What the dialog starts with: the sample of the edit box, built into the demo.
sample=$(dirname "$0")/../../tools/sample.html

launch demo "$demo"
demo_pid=$LAST_PID
win=$(wait_window "Tessello Demo") ||
  die "no window 'Tessello Demo' appeared; stderr: $(cat "$E2E_WORK/demo.err")"
geometry "$win"
note "dialog $win at $GX,$GY size ${GW}x$GH"

# Painted without pressing Repaint: wait for the sample's blue.
deadline=$(($(now_ms) + 5000))
while :; do
  import -window "$win" "$E2E_WORK/demo-start.png" 2>/dev/null
  measure "$E2E_WORK/demo-start.png"
  if [ "$IR" -gt 0 ]; then
    read -r blue _ <<<"$(colour_box "$E2E_WORK/demo-start.png" blue "$IL" "$IT" $((IR - IL)) $((IB - IT)))"
    [ "$blue" -gt 200 ] && break
  fi
  [ "$(now_ms)" -ge "$deadline" ] && die "no painted area with blue text within 5 s ($CL $CT $CR $CB / $IL $IT $IR $IB)"
  sleep 0.1
done
note "client $CL,$CT..$CR,$CB; painted area frame $FL,$FT..$FR,$FB, inside $IL,$IT..$IR,$IB"
DU_L=$CL DU_T=$CT DU_W=$((CR - CL)) DU_H=$((CB - CT))
IW=$((IR - IL)) IH=$((IB - IT))
start=$E2E_WORK/demo-start.png
read -r red _ rt _ rb <<<"$(colour_box "$start" red "$IL" "$IT" "$IW" "$IH")"
read -r blue bl bt br bb <<<"$(colour_box "$start" blue "$IL" "$IT" "$IW" "$IH")"
[ "$red" -gt 10 ] || fail "the word 'red' is not red: $red red pixels in the painted area"
[ "$rb" -lt "$bt" ] || fail "the red word (rows $rt..$rb) is not above the blue line (rows $bt..$bb)"
centre_twice=$((bl + br + 1))
[ $((centre_twice - IW)) -le 6 ] && [ $((IW - centre_twice)) -le 6 ] ||
  fail "the blue line's centre $((centre_twice / 2)) is not the painted area's centre $((IW / 2))"
# Where the engine puts the sample in an area of this size, the dialog shows it.
"$render" --width "$IW" --height "$IH" -o "$E2E_WORK/demo-sample-render.png" "$sample" ||
  die "tessello-render failed"
for class in red blue dark; do
  got=$(colour_box "$start" "$class" "$IL" "$IT" "$IW" "$IH" | cut -d' ' -f2-)
  want=$(colour_box "$E2E_WORK/demo-sample-render.png" "$class" 0 0 "$IW" "$IH" | cut -d' ' -f2-)
  [ "$got" = "$want" ] || fail "the $class text lies at $got in the dialog, at $want in the engine's render"
done

# The sample's link: red and underlined under the pointer, black after.
mapfile -t links < <(render_links "$render" "$sample" "$IW" "$IH")
[ "${#links[@]}" -eq 1 ] || die "tessello-render found ${#links[@]} link pieces in the sample: ${links[*]}"
IFS=' ' read -r L T R B <<<"$(echo "${links[0]}" | cut -f3-6 | tr '\t' ' ')"
[ "$(echo "${links[0]}" | cut -f2)" = www.example.com ] || die "the sample's link is ${links[0]}"
read -r _ _ _ _ dark_bottom <<<"$(colour_box "$start" dark "$IL" "$IT" "$IW" "$IH")"
[ "$B" -ge "$dark_bottom" ] || fail "the link (rows $T..$B) is not on the last line (text ends at $dark_bottom)"
lx=$((GX + IL + L)) ly=$((GY + IT + T)) lw=$((R - L)) lh=$((B - T))
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 2))
if poll_box 300 '$1 > 30' demo-hover red "$lx" "$ly" "$lw" "$lh"; then
  note "link red after $POLL_MS ms"
  read -r _ hl _ hr _ <<<"$POLL_BOX"
  read -r full _ <<<"$(fullest_row "$E2E_WORK/demo-hover.png" red 0 0 "$lw" "$lh")"
  [ "$full" -ge $(((hr - hl + 1) * 9 / 10)) ] ||
    fail "the hovered link has no underline: the fullest red row holds $full of $((hr - hl + 1)) pixels"
else
  fail "the link did not turn red within 300 ms ($POLL_BOX)"
fi
xdotool mousemove $((GX + IL + 3)) $((GY + IT + 3))
poll_box 300 '$1 == 0' demo-unhover red "$lx" "$ly" "$lw" "$lh" ||
  fail "the link stayed red 300 ms after the pointer left ($POLL_BOX)"

# A click on it hands the address to the browser as one argument.
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 2)) click 1
if wait_records 1; then
  mapfile -t got < <(records)
  [ "${#got[@]}" = 1 ] && [ "${got[0]}" = "$(printf '%q' www.example.com)" ] ||
    fail "the recorder got ${#got[@]} record(s): ${got[*]}"
else
  fail "a click on the link reached no recorder in 5 s"
fi
xdotool mousemove $((GX + IL + 3)) $((GY + IT + 3))

# A double-click on it opens it once: the second click is the static's
# double-click, which the control leaves alone.
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 2)) click --repeat 2 --delay 80 1
wait_records 2 || fail "a double-click on the link reached no recorder in 5 s"
no_more_records 2 1000 || fail "a double-click opened the link $(records | wc -l | tr -d ' ') times in all"
xdotool mousemove $((GX + IL + 3)) $((GY + IT + 3))
poll_box 1000 '$1 == 0' demo-unhover2 red "$lx" "$ly" "$lw" "$lh" ||
  fail "the link stayed red after the double-click ($POLL_BOX)"

# The pointer's shape, as the X server shows it: each move over a window
# gives it the window's class cursor (the I-beam over the edit box, the
# arrow elsewhere); the hand shows while the control finds the mouse on a
# link and goes at the tick that finds it gone.
link_x=$((lx + lw / 2)) link_y=$((ly + lh / 2))
empty_x=$((GX + IR - 4)) empty_y=$((GY + IB - 4)) # the painted area's corner holds no text
edit_x=$((GX + $(du_x 160))) edit_y=$((GY + $(du_y 36)))
# Waits up to 1 s until the pointer has the shape; true when it has.
wait_shape() {
  local want=$1 deadline=$(($(now_ms) + 1000))
  while :; do
    SHAPE=$("$cursor_name") || die "cannot read the pointer's cursor"
    [ "$SHAPE" = "$want" ] && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.01
  done
}
shape_at() { # x y want what
  xdotool mousemove "$1" "$2"
  wait_shape "$3" || fail "the pointer over $4 is '$SHAPE', not '$3'"
}
# The tick that finds the mouse off the link has come once its colour goes.
link_left() {
  poll_box 1000 '$1 == 0' demo-unhover3 red "$lx" "$ly" "$lw" "$lh" ||
    fail "the link stayed red 1 s after the pointer left ($POLL_BOX)"
}
shape_at "$edit_x" "$edit_y" text "the edit box"
shape_at $((GX + $(du_x 100))) $((GY + $(du_y 187))) default "the dialog between the painted area and the buttons"
shape_at $((GX + $(du_x 288))) $((GY + $(du_y 199))) default "the Repaint button"
shape_at "$empty_x" "$empty_y" default "the painted area's empty space"
shape_at "$link_x" "$link_y" pointer "the link"
shape_at "$edit_x" "$edit_y" text "the edit box, straight from the link"
link_left
xdotool mousemove $((edit_x + 2)) "$edit_y"
wait_shape text || fail "after the link's tick a move over the edit box shows '$SHAPE', not the I-beam"
# Out of the window from the link and back: the arrow, whether the hand
# replaced the I-beam or the arrow.
for from in "$edit_x $edit_y" "$empty_x $empty_y"; do
  read -r fx fy <<<"$from"
  xdotool mousemove "$fx" "$fy"
  link_left
  shape_at "$link_x" "$link_y" pointer "the link, from $from"
  xdotool mousemove 2 2
  link_left
  shape_at "$empty_x" "$empty_y" default "the painted area's empty space, after leaving the window from the link"
done
xdotool mousemove "$link_x" "$link_y" mousemove "$empty_x" "$empty_y"
link_left
wait_shape default || fail "after a quick pass over the link the pointer is '$SHAPE', not the arrow"

# Wider: the painted area's right edge follows the window's, 10 px inside
# the client area; its left edge and the rest stay.
before_cr=$CR before_fr=$FR before_fl=$FL before_ft=$FT before_fb=$FB
[ $((CR - FR)) -ge 9 ] && [ $((CR - FR)) -le 11 ] ||
  fail "at the start the painted area ends $((CR - FR)) px before the client area's edge, not 10"
xdotool windowsize "$win" $((GW + 200)) "$GH"
deadline=$(($(now_ms) + 5000))
while :; do
  import -window "$win" "$E2E_WORK/demo-wide.png" 2>/dev/null
  measure "$E2E_WORK/demo-wide.png"
  [ "$CR" = $((before_cr + 200)) ] && [ "$FR" != "$before_fr" ] && break
  [ "$(now_ms)" -ge "$deadline" ] && break
  sleep 0.1
done
note "after widening by 200: client right $before_cr -> $CR, area right $before_fr -> $FR"
[ "$CR" = $((before_cr + 200)) ] || fail "the client area's right edge went from $before_cr to $CR, not 200 further"
[ $((CR - FR)) -ge 9 ] && [ $((CR - FR)) -le 11 ] ||
  fail "after widening, the painted area ends $((CR - FR)) px before the client area's edge, not 10"
[ "$FL" = "$before_fl" ] && [ "$FT" = "$before_ft" ] && [ "$FB" = "$before_fb" ] ||
  fail "the painted area's other edges moved: $before_fl,$before_ft,$before_fb -> $FL,$FT,$FB"
IW=$((IR - IL)) IH=$((IB - IT))
read -r _ bl _ br _ <<<"$(colour_box "$E2E_WORK/demo-wide.png" blue "$IL" "$IT" "$IW" "$IH")"
centre_twice=$((bl + br + 1))
[ $((centre_twice - IW)) -le 6 ] && [ $((IW - centre_twice)) -le 6 ] ||
  fail "after widening, the blue line is not centred: $bl..$br in $IW"
geometry "$win"

# New markup by Repaint: green, and nothing of the sample left.
xdotool mousemove $((GX + $(du_x 160))) $((GY + $(du_y 36))) click 1
xdotool key ctrl+a
xdotool type --delay 2 '<font color=green size=6>GREEN</font>'
# Typing alone changes nothing in the painted area.
region=("$((GX + IL))" "$((GY + IT))" "$IW" "$IH")
read -r n _ <<<"$(colour_box "$(grab demo-typed "${region[@]}")" blue 0 0 "$IW" "$IH")"
[ "$n" -gt 200 ] || fail "the painted area changed before Repaint was pressed ($n blue pixels left)"
xdotool mousemove $((GX + $(du_x 288))) $((GY + $(du_y 199))) click 1
poll_box 2000 '$1 > 100' demo-green green "${region[@]}" ||
  fail "no green text 2 s after clicking Repaint ($POLL_BOX)"
read -r n _ <<<"$(colour_box "$E2E_WORK/demo-green.png" blue 0 0 "$IW" "$IH")"
[ "$n" = 0 ] || fail "$n blue pixels left after Repaint"
read -r n _ <<<"$(colour_box "$E2E_WORK/demo-green.png" red 0 0 "$IW" "$IH")"
[ "$n" = 0 ] || fail "$n red pixels left after Repaint"

# The dialog's keyboard: in the edit box Tab moves the focus on to Repaint
# and Shift+Tab back, typing nothing; Ctrl+Tab types a tab. The edit box's
# text, copied, shows what reached it; Space on Repaint, where Tab went,
# repaints.
xdotool mousemove "$edit_x" "$edit_y" click 1
xdotool key ctrl+a
xdotool type --delay 2 '<font color=green size=6>A'
xdotool key Tab shift+Tab
xdotool type --delay 2 'B'
xdotool key ctrl+Tab
xdotool type --delay 2 'C</font>'
xdotool key ctrl+a ctrl+c
want=$'<font color=green size=6>AB\tC</font>'
deadline=$(($(now_ms) + 2000))
while typed=$(xclip -selection clipboard -o 2>/dev/null); [ "$typed" != "$want" ]; do
  [ "$(now_ms)" -ge "$deadline" ] && break
  sleep 0.05
done
[ "$typed" = "$want" ] ||
  fail "Tab, Shift+Tab and Ctrl+Tab left the edit box holding $(printf '%q' "$typed"), not $(printf '%q' "$want")"
xdotool key Tab space
poll_box 2000 '$1 > 30' demo-tab-repaint green "${region[@]}" ||
  fail "Space on the button that Tab went to did not repaint ($POLL_BOX)"

# Other markup by Alt+R, the button's mnemonic.
xdotool mousemove $((GX + $(du_x 160))) $((GY + $(du_y 36))) click 1
xdotool key ctrl+a
xdotool type --delay 2 '<font color=purple size=6>PURPLE</font>'
xdotool key alt+r
poll_box 2000 '$1 > 100' demo-purple purple "${region[@]}" ||
  fail "no purple text 2 s after Alt+R ($POLL_BOX)"
read -r n _ <<<"$(colour_box "$E2E_WORK/demo-purple.png" green 0 0 "$IW" "$IH")"
[ "$n" = 0 ] || fail "$n green pixels left after Alt+R"
shot demo-edited >/dev/null

# The program's visible windows, one id a line.
program_windows() { xdotool search --onlyvisible --class tessello-demo 2>/dev/null | sort; }
# Alt+Space pops up the window menu; waits for it to show, presses the keys
# given (the menu holds the keyboard, so they reach it in order), and waits
# for it to go, which is when the chosen entry's command runs.
window_menu() {
  local before menu="" deadline
  before=$(program_windows)
  xdotool key alt+space
  deadline=$(($(now_ms) + 3000))
  while menu=$(comm -13 <(echo "$before") <(program_windows) | head -1); [ -z "$menu" ]; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "Alt+Space opened no window menu"
      return 1
    fi
    sleep 0.05
  done
  shot demo-menu >/dev/null
  xdotool key "$@"
  deadline=$(($(now_ms) + 3000))
  while program_windows | grep -qx "$menu"; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      fail "the window menu stayed up after $*"
      return 1
    fi
    sleep 0.05
  done
}

# The window menu's last entry is About.
window_menu Up Return
if about=$(wait_window "About TesselloDemo"); then
  note "About box $about"
  check_about_text "$about" "$render"
  # The box is modal: what is typed into the dialog beneath it goes nowhere.
  xdotool mousemove $((GX + $(du_x 160))) $((GY + $(du_y 36))) click 1
  xdotool windowfocus --sync "$win"
  xdotool key ctrl+a
  xdotool type --delay 2 'XYZ'
  [ -n "$(xdotool search --onlyvisible --name '^About TesselloDemo$')" ] ||
    fail "the About box went when the dialog beneath it was clicked"
  xdotool windowfocus --sync "$about"
  xdotool key Return
  wait_window_gone "About TesselloDemo" || fail "Return did not close the About box"
  kill -0 "$demo_pid" 2>/dev/null || fail "closing the About box ended the program"
  xdotool windowfocus --sync "$win"
  xdotool key alt+r
  if poll_box 1000 '$1 == 0' demo-after-about purple "${region[@]}"; then
    fail "text typed into the dialog while the About box was open reached its edit box"
  fi
else
  fail "choosing the About entry opened no window 'About TesselloDemo'"
fi

# Waits up to 3 s until the window's geometry meets the awk condition on
# "x y width height"; sets GX, GY, GW, GH.
wait_geometry() {
  local window=$1 condition=$2 deadline=$(($(now_ms) + 3000))
  while :; do
    geometry "$window"
    echo "$GX $GY $GW $GH" | awk "{ exit !($condition) }" && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# Size and Move from the window menu (its entries Move, Size, a separator,
# Close, then the program's separator and About). Without a window manager
# GDK moves the window's corner, or the window, with the pointer until a
# click.
xdotool windowfocus --sync "$win"
geometry "$win"
x0=$GX y0=$GY w0=$GW h0=$GH
xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2))
window_menu Down Down Return
xdotool mousemove_relative 40 30
wait_geometry "$win" "\$3 == $((w0 + 40)) && \$4 == $((h0 + 30))" ||
  fail "after Size the window is ${GW}x$GH, not 40 x 30 larger than ${w0}x$h0"
xdotool click 1
window_menu Down Return
xdotool mousemove_relative -- -30 -20
wait_geometry "$win" "\$1 == $((x0 - 30)) && \$2 == $((y0 - 20)) && \$3 == $((w0 + 40))" ||
  fail "after Move the window is at $GX,$GY size ${GW}x$GH, not at $((x0 - 30)),$((y0 - 20))"
xdotool click 1
geometry "$win"

# Enter in the edit box presses the default button, OK: the program ends, 0.
xdotool windowfocus --sync "$win"
xdotool mousemove $((GX + $(du_x 160))) $((GY + $(du_y 36))) click 1
xdotool key Return
if wait_exit "$demo_pid" 5000; then
  [ "$EXIT_STATUS" = 0 ] || fail "after Enter the program exited with status $EXIT_STATUS"
else
  fail "Enter in the edit box did not end the program within 5 s"
fi

# A second run, ended by a click on OK.
launch demo2 "$demo"
demo_pid=$LAST_PID
win=$(wait_window "Tessello Demo") || die "the second run showed no window"
geometry "$win"
import -window "$win" "$E2E_WORK/demo2.png" 2>/dev/null
measure "$E2E_WORK/demo2.png"
[ "$CR" -gt 0 ] || die "no client area found in the second run"
DU_L=$CL DU_T=$CT DU_W=$((CR - CL)) DU_H=$((CB - CT))
xdotool mousemove $((GX + $(du_x 288))) $((GY + $(du_y 217))) click 1
if wait_exit "$demo_pid" 5000; then
  [ "$EXIT_STATUS" = 0 ] || fail "after a click on OK the program exited with status $EXIT_STATUS"
else
  fail "a click on OK did not end the program within 5 s"
fi

# A third run under a window manager that takes Move and Size from the
# keyboard, as the platform does after those entries: arrow keys, then
# Enter. Openbox, with no key bindings of its own.
command -v openbox >/dev/null || die "no openbox (scripts/deps installs it)"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
  '<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard/><mouse/></openbox_config>' \
  >"$E2E_WORK/openbox.xml"
openbox --sm-disable --config-file "$E2E_WORK/openbox.xml" >"$E2E_WORK/openbox.log" 2>&1 &
track $!
deadline=$(($(now_ms) + 5000))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  [ "$(now_ms)" -ge "$deadline" ] && die "Openbox did not start: $(tail -3 "$E2E_WORK/openbox.log")"
  sleep 0.05
done
launch demo3 "$demo"
demo_pid=$LAST_PID
win=$(wait_window "Tessello Demo") || die "the third run showed no window"
deadline=$(($(now_ms) + 5000))
until xprop -id "$win" WM_STATE 2>/dev/null | grep -q Normal; do
  [ "$(now_ms)" -ge "$deadline" ] && die "Openbox did not take the window"
  sleep 0.05
done
xdotool windowfocus --sync "$win"
geometry "$win"
x0=$GX y0=$GY w0=$GW h0=$GH
# The window manager takes the arrow keys once it has begun the keyboard
# move or size, a moment after the menu's entry; an arrow pressed before
# that goes to the dialog. So the key is pressed one at a time until the
# window's geometry meets the awk condition, within 3 s.
press_until() {
  local key=$1 condition=$2 deadline=$(($(now_ms) + 3000))
  while :; do
    xdotool key "$key"
    sleep 0.05
    geometry "$win"
    echo "$GX $GY $GW $GH" | awk "{ exit !($condition) }" && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
  done
}
window_menu Down Down Return
press_until Right "\$3 > $w0" || fail "Size from the window menu took no arrow key within 3 s"
xdotool key Right Right Right Return
wait_geometry "$win" "\$3 > $w0 && \$4 == $h0 && \$1 == $x0" ||
  fail "Size and Right under the window manager left the window at $GX,$GY ${GW}x$GH (from $x0,$y0 ${w0}x$h0)"
note "keyboard Size: ${w0}x$h0 -> ${GW}x$GH"
w1=$GW
window_menu Down Return
press_until Left "\$1 < $x0" || fail "Move from the window menu took no arrow key within 3 s"
xdotool key Left Left Left Return
wait_geometry "$win" "\$1 < $x0 && \$2 == $y0 && \$3 == $w1" ||
  fail "Move and Left under the window manager left the window at $GX,$GY ${GW}x$GH (from $x0,$y0)"
note "keyboard Move: $x0,$y0 -> $GX,$GY"
# Up twice passes About and the separator to Close, which ends the program.
window_menu Up Up Return
if wait_exit "$demo_pid" 5000; then
  [ "$EXIT_STATUS" = 0 ] || fail "after the window menu's Close the program exited with status $EXIT_STATUS"
else
  fail "the window menu's Close did not end the program within 5 s"
fi
e2e_finish
