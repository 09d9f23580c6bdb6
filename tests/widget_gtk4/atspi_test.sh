#!/usr/bin/env bash
# The GTK 4 label as a screen reader gets it over AT-SPI (a session bus of
# its own, which starts the accessibility bus and registry on demand): a
# label whose name is the plain text, and whose description names the link
# Tab frames, its text and target. Arguments: the GTK 4 test app.
app=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"

python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  die "no AT-SPI bindings for $python (gir1.2-atspi-2.0, python3-gi)"
command -v dbus-run-session >/dev/null || die "no dbus-run-session (dbus-bin)"

e2e_start /bin/true
unset NO_AT_BRIDGE GTK_A11Y DBUS_SESSION_BUS_ADDRESS
export XDG_DATA_DIRS=$XDG_DATA_HOME:/usr/share GDK_BACKEND=x11 GSK_RENDERER=cairo

markup='Start <a href="http://one.example/">one</a> and <a href="http://two.example/">two</a>.'
# In the session: the app, then the client fed the descriptions to wait
# for, each after the keys that should bring it.
dbus-run-session -- bash -c '
  "$1" --handled --title "AT-SPI GTK 4" --markup "$2" >"$3/app.out" 2>"$3/app.err" &
  app=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name "^AT-SPI GTK 4\$" 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.05
  done
  {
    echo ""
    sleep 0.2
    xdotool windowfocus --sync "$win" key Tab
    echo "Link: one (http://one.example/)"
    sleep 0.2
    xdotool key Tab
    echo "Link: two (http://two.example/)"
  } | timeout 60 "$4" "$5" "AT-SPI GTK 4" >"$3/client.out" 2>"$3/client.err"
  echo $? >"$3/client.status"
  kill "$app"
' atspi "$app" "$markup" "$E2E_WORK" "$python" "$here/atspi_client.py" 2>"$E2E_WORK/session.err"
[ "$(cat "$E2E_WORK/client.status")" = 0 ] ||
  die "the AT-SPI client failed: $(head -c 1000 "$E2E_WORK/client.err")"

expected="label|Start one and two.|
label|Start one and two.|Link: one (http://one.example/)
label|Start one and two.|Link: two (http://two.example/)"
[ "$(cat "$E2E_WORK/client.out")" = "$expected" ] ||
  fail "AT-SPI showed:
$(cat "$E2E_WORK/client.out")
instead of:
$expected"
e2e_finish
