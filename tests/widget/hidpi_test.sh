#!/usr/bin/env bash
# TesselloLabel at GDK_SCALE=2: GTK doubles the device pixels and scales the
# cairo context, and the label's text is drawn as vectors at that
# resolution. Screenshots at scale 1 and 2: the text's box is twice as large
# in device pixels, and it is not a blown-up picture: its 2x2 blocks are not
# uniform, and its edges are no softer than at scale 1.
# Argument: tessello-widget-app, or the GTK 4 test app (tessello-widget-gtk4-app).
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
e2e_start /bin/true  # no browser is needed

markup='<font size=5>Crisp</font> text at <b>two</b> <i>scales</i>, <u>underlined</u>'
for scale in 1 2; do
  GDK_SCALE=$scale launch "app$scale" "$app" --handled --title "HiDPI $scale" --width 360 \
    --markup "$markup"
  pid=$LAST_PID
  win=$(wait_window "HiDPI $scale") || die "no window at GDK_SCALE=$scale: $(cat "$E2E_WORK/app$scale.err")"
  deadline=$(($(now_ms) + 5000))
  until grep -q '^drawn' "$E2E_WORK/app$scale.out"; do
    [ "$(now_ms)" -ge "$deadline" ] && die "the label did not paint at GDK_SCALE=$scale"
    sleep 0.05
  done
  sleep 0.2
  import -window "$win" "$E2E_WORK/scale$scale.png" 2>/dev/null || die "no screenshot at $scale"
  kill "$pid"
done

/usr/bin/python3 "$here/ink_measure.py" "$E2E_WORK/scale1.png" "$E2E_WORK/scale2.png" \
  >"$E2E_WORK/measure.out" 2>&1 || die "measuring failed: $(cat "$E2E_WORK/measure.out")"
cat "$E2E_WORK/measure.out"
value() { awk -v key="$1" -v field="${2:-2}" '$1 == key { print $field }' "$E2E_WORK/measure.out"; }
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

within "$(value ratio 2)" 1.9 2.1 || fail "the text is $(value ratio 2) times as wide at scale 2"
# Hinting at scale 1 rounds the glyphs' tops and bottoms to whole pixels.
within "$(value ratio 3)" 1.75 2.25 || fail "the text is $(value ratio 3) times as tall at scale 2"
within "$(value mixed-blocks-upscaled)" 0 0 || fail "the nearest-neighbour upscale has mixed blocks"
within "$(value mixed-blocks-scale2)" 0.3 1 ||
  fail "only $(value mixed-blocks-scale2) of the scale-2 text's blocks are mixed: it is blown up"
within "$(value softness-scale2)" 0 "$(value softness-scale1)" ||
  fail "the scale-2 edges are softer ($(value softness-scale2)) than at scale 1 ($(value softness-scale1))"

e2e_finish
