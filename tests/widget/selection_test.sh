#!/usr/bin/env bash
# A selectable TesselloLabel driven like a user would: a real drag with
# xdotool over the first line selects it, Ctrl+C puts it on CLIPBOARD and the
# drag has offered it as PRIMARY (both read back with xclip); a double click
# selects a word; a click without a drag on the link still opens it in the
# desktop's browser (the recorder), while a drag across the link selects and
# opens nothing. Arguments: tessello-widget-app, tessello-recorder.
app=$1
recorder=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
command -v xclip >/dev/null || die "no xclip"
e2e_start "$recorder"

target=http://example.com/selected
launch app "$app" --title Selectable --width 400 --selectable --yalign 0 \
  --markup "Select these words<br><a href=\"$target\">and a link</a>"
win=$(wait_window Selectable) || die "no window: $(cat "$E2E_WORK/app.err")"
deadline=$(($(now_ms) + 5000))
until grep -qx drawn "$E2E_WORK/app.out"; do
  [ "$(now_ms)" -ge "$deadline" ] && die "the label did not paint"
  sleep 0.05
done
geometry "$win"
file=$(shot lines) || die "no screenshot"
mapfile -t bands < <(row_bands "$file" dark "$GX" "$GY" "$GW" "$GH")
[ "${#bands[@]}" -eq 2 ] || die "expected two lines of text, found ${#bands[@]}: ${bands[*]}"
read -r top1 bottom1 <<<"${bands[0]}"
read -r top2 bottom2 <<<"${bands[1]}"
y1=$((GY + (top1 + bottom1) / 2))
y2=$((GY + (top2 + bottom2) / 2))
read -r _ left1 _ right1 _ <<<"$(colour_box "$file" dark "$GX" "$((GY + top1))" "$GW" "$((bottom1 - top1 + 1))")"

# Polls a selection (clipboard or primary) until it holds the text, 5 s at most.
wait_selection() {
  local which=$1 want=$2 got="" deadline=$(($(now_ms) + 5000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    got=$(timeout 2 xclip -o -selection "$which" 2>/dev/null)
    [ "$got" = "$want" ] && return 0
    sleep 0.05
  done
  echo "$got"
  return 1
}

# A drag from left of the first line to past its end selects the whole line.
xdotool mousemove "$((GX + 1))" "$y1" mousedown 1
xdotool mousemove "$((GX + GW / 2))" "$y1"
xdotool mousemove "$((GX + GW - 2))" "$y1" mouseup 1
got=$(wait_selection primary "Select these words") ||
  fail "PRIMARY after the drag holds [$got], not the first line"
xdotool key ctrl+c
got=$(wait_selection clipboard "Select these words") ||
  fail "CLIPBOARD after Ctrl+C holds [$got], not the first line"

# A double click on the first word selects it alone.
xdotool mousemove "$((GX + left1 + 8))" "$y1" click --repeat 2 --delay 80 1
got=$(wait_selection primary "Select") || fail "PRIMARY after a double click holds [$got]"

# A click on the link opens it; a drag across it only selects.
xdotool mousemove "$((GX + left1 + 10))" "$y2" click 1
wait_records 1 || fail "a click on the link of a selectable label opened nothing"
[ "$(records | head -1)" = "$(printf '%q' "$target")" ] ||
  fail "the browser got [$(records | head -1)], not $target"
xdotool mousemove "$((GX + 1))" "$y2" mousedown 1
xdotool mousemove "$((GX + GW / 2))" "$y2"
xdotool mousemove "$((GX + GW - 2))" "$y2" mouseup 1
got=$(wait_selection primary "and a link") || fail "PRIMARY after dragging over the link holds [$got]"
no_more_records 1 800 || fail "a drag across the link opened it"

e2e_finish
