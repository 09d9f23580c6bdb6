#!/usr/bin/env bash
# The programs' code pages under Xvfb. Tessello Demo: markup pasted into the
# edit box and painted by Repaint shows Cyrillic and CJK with --utf8, and '?'
# for them in Windows-1252, the default; each mode's painted text is nearer
# what tessello-render paints of its own characters than of the other
# mode's. tessello-label: the same words in Windows-1252 with --cp1252 and
# in UTF-8 (the default, or --utf8) paint as tessello-render paints them,
# and Windows-1252 bytes read as UTF-8 do not.
# Arguments: tessello-demo, tessello-label, tessello-render, tessello-recorder.
demo=$1
label=$2
render=$3
recorder=$4
. "$(dirname "$0")/../e2e/lib.sh"

e2e_start "$recorder"

markup='<font size=6>Ж中é</font>'
printf '%s' "$markup" >"$E2E_WORK/utf8.html"
printf '<font size=6>??\xe9</font>' >"$E2E_WORK/cp1252.html" # what Windows-1252 holds of it

for mode in cp1252 utf8; do
  flags=()
  [ "$mode" = utf8 ] && flags=(--utf8)
  launch "demo-$mode" "$demo" "${flags[@]}"
  pid=$LAST_PID
  win=$(wait_window "Tessello Demo") || die "no dialog with ${flags[*]}: $(cat "$E2E_WORK/demo-$mode.err")"
  geometry "$win"
  # The painted area crosses the middle row of the client area; the edit box
  # is at (160, 36) of the template's 320 x 231 dialog units.
  shot=$E2E_WORK/demo-$mode-start.png
  deadline=$(($(now_ms) + 5000))
  IR=0
  while import -window "$win" "$shot" 2>/dev/null; eval "$(measure_dialog "$shot" 0.545)"; [ "$IR" = 0 ]; do
    [ "$(now_ms)" -lt "$deadline" ] || die "no painted area in the $mode dialog within 5 s"
    sleep 0.1
  done
  IW=$((IR - IL)) IH=$((IB - IT)) painted=("$IL" "$IT")
  ex=$((CL + 160 * (CR - CL) / 320)) ey=$((CT + 36 * (CB - CT) / 231))

  for other in cp1252 utf8; do
    "$render" "--$other" --width "$IW" --height "$IH" -o "$E2E_WORK/$other-render.png" "$E2E_WORK/$other.html" ||
      die "tessello-render failed"
  done
  printf '%s' "$markup" | xclip -selection clipboard -i 2>/dev/null # it serves the paste, then ends with the server
  xdotool mousemove $((GX + ex)) $((GY + ey)) click 1
  xdotool key ctrl+a ctrl+v alt+r
  # Repainted when the painted area is nearer its own mode's text than the other's.
  other=utf8
  [ "$mode" = utf8 ] && other=cp1252
  deadline=$(($(now_ms) + 3000))
  while :; do
    import -window "$win" "$E2E_WORK/demo-$mode.png" 2>/dev/null
    own=$(text_difference "$E2E_WORK/demo-$mode.png" "${painted[@]}" "$IW" "$IH" "$E2E_WORK/$mode-render.png" 0 0 "$IW" "$IH")
    far=$(text_difference "$E2E_WORK/demo-$mode.png" "${painted[@]}" "$IW" "$IH" "$E2E_WORK/$other-render.png" 0 0 "$IW" "$IH")
    [ "$own" -le 5 ] && [ "$own" -lt "$far" ] && break
    [ "$(now_ms)" -lt "$deadline" ] || break
    sleep 0.1
  done
  note "$mode: the painted text differs by $own% from tessello-render's $mode text, by $far% from its $other text"
  [ "$own" -le 5 ] && [ "$own" -lt "$far" ] ||
    fail "with ${flags[*]:-no flag} the dialog did not paint the markup as $mode holds it ($own% / $far%)"
  kill "$pid"
  wait "$pid" 2>/dev/null
done

printf '<font size=6>caf\xe9 \x80 na\xefve</font>' >"$E2E_WORK/words-cp1252.html"
printf '<font size=6>caf\xc3\xa9 \xe2\x82\xac na\xc3\xafve</font>' >"$E2E_WORK/words-utf8.html"
# The label's flag (or none), its file, and whether it paints the words.
while read -r flag file words; do
  flags=()
  [ "$flag" = none ] || flags=("$flag")
  launch label "$label" "${flags[@]}" "$E2E_WORK/$file"
  pid=$LAST_PID
  win=$(wait_window "Tessello Label") || die "no label window for $flag $file: $(cat "$E2E_WORK/label.err")"
  geometry "$win"
  "$render" --width "$GW" --height "$GH" -o "$E2E_WORK/words-render.png" "$E2E_WORK/words-utf8.html" ||
    die "tessello-render failed"
  deadline=$(($(now_ms) + 3000))
  while import -window "$win" "$E2E_WORK/label-words.png" 2>/dev/null; do
    differ=$(text_difference "$E2E_WORK/label-words.png" 0 0 "$GW" "$GH" "$E2E_WORK/words-render.png" 0 0 "$GW" "$GH")
    [ "$words" = alike ] && [ "$differ" -le 5 ] && break
    [ "$(now_ms)" -lt "$deadline" ] || break
    sleep 0.1
  done
  note "tessello-label with $flag, $file: $differ% differ from the words tessello-render paints"
  if [ "$words" = alike ]; then
    [ "$differ" -le 5 ] || fail "tessello-label with $flag did not paint the words of $file ($differ% differ)"
  else
    [ "$differ" -gt 20 ] || fail "tessello-label with $flag painted the bytes of $file as the words ($differ% differ)"
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null
done <<'CASES'
--cp1252 words-cp1252.html alike
--utf8 words-utf8.html alike
none words-utf8.html alike
none words-cp1252.html unlike
CASES

e2e_finish
