#!/usr/bin/env bash
# What a desktop and a software centre read of Tessello Demo, as installed:
# the desktop entry and the metainfo pass their validators without a warning,
# the metainfo launches that entry, and the entry's icon is there in every
# size with its pixel dimensions and as an SVG that draws the same picture.
# usage: desktop_test.sh CMAKE BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/installed.sh"
install_build "$1" "$2"

for tool in desktop-file-validate appstreamcli identify compare rsvg-convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
done
[ "$failures" -eq 0 ] || finish ""

desktop=$prefix/share/applications/tessello-demo.desktop
[ -f "$desktop" ] || fail "share/applications/tessello-demo.desktop is missing"
# Hints and warnings are printed, but leave the status 0.
report=$(desktop-file-validate "$desktop" 2>&1)
status=$?
[ "$status" -eq 0 ] && [ -z "$report" ] ||
  fail "desktop-file-validate (status $status): ${report:-no message}"

shopt -s nullglob
metainfos=("$prefix"/share/metainfo/*.metainfo.xml)
if [ ${#metainfos[@]} -ne 1 ]; then
  fail "share/metainfo holds ${#metainfos[@]} metainfo files, not one"
else
  metainfo=${metainfos[0]}
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
    fail "appstreamcli validate --no-net: $report"
  id=$(xmllint --xpath 'string(/component/id)' "$metainfo")
  [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] ||
    fail "the metainfo file is not named after its id '$id'"
  launchable=$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$metainfo")
  [ "$launchable" = "$(basename "$desktop")" ] ||
    fail "the metainfo launches '$launchable', not the installed $(basename "$desktop")"
  [ -n "$(xmllint --xpath 'string(/component/screenshots/screenshot/image)' "$metainfo")" ] ||
    fail "the metainfo has no screenshot"
  [ "$(xmllint --xpath 'string(/component/content_rating/@type)' "$metainfo")" = oars-1.1 ] ||
    fail "the metainfo has no OARS 1.1 content rating"
fi

# The icon the entry names, in each size of the theme's folders.
icon=$(sed -n 's/^Icon=//p' "$desktop")
icons=$prefix/share/icons/hicolor
for size in 16 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$icon.png
  if [ ! -f "$png" ]; then
    fail "the ${size}x${size} icon $icon.png is missing"
    continue
  fi
  got=$(identify -format '%m %wx%h' "$png" 2>&1)
  [ "$got" = "PNG ${size}x${size}" ] || fail "${size}x${size}/apps/$icon.png is '$got'"
done

# The SVG drawn at 256 px differs from the 256 px PNG only where a renderer
# smooths edges: a root mean square difference of a few percent at most.
# (Turned a quarter round, the PNG is off by half.)
svg=$icons/scalable/apps/$icon.svg
if [ ! -f "$svg" ]; then
  fail "the scalable icon $icon.svg is missing"
elif ! rsvg-convert -w 256 -h 256 -o "$work/svg.png" "$svg" 2>"$work/rsvg.log"; then
  fail "rsvg-convert cannot draw $icon.svg: $(cat "$work/rsvg.log")"
elif [ -f "$icons/256x256/apps/$icon.png" ]; then
  difference=$(compare -metric RMSE "$icons/256x256/apps/$icon.png" "$work/svg.png" null: 2>&1 |
    sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
  awk -v d="${difference:-1}" 'BEGIN { exit !(d < 0.03) }' ||
    fail "the SVG at 256 px differs from the 256 px PNG by ${difference:-?} (RMSE), over 0.03"
fi

finish "the desktop entry, metainfo and icons are valid and complete"
