#!/usr/bin/env bash
# TesselloLabel over AT-SPI: a session bus of its own (dbus-run-session),
# which starts the accessibility bus and registry on demand; the test
# program shows a label with three links, and a Python client walks the
# desktop's tree to it, reads its text and hyperlinks, and activates two
# links. The program prints each activate-link and, its handler not
# stopping it, the label opens the target in the private desktop's browser,
# the recorder. Arguments: tessello-widget-app, tessello-recorder.
app=$1
recorder=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"

python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  die "no AT-SPI bindings for $python (gir1.2-atspi-2.0, python3-gi)"
[ -x /usr/libexec/at-spi-bus-launcher ] || die "no at-spi-bus-launcher (at-spi2-core)"
command -v dbus-run-session >/dev/null || die "no dbus-run-session (dbus-bin)"

e2e_start "$recorder"
# The session bus finds the accessibility bus's service in the system's
# data folders; the lib's settings that keep buses away are undone.
unset NO_AT_BRIDGE GTK_A11Y DBUS_SESSION_BUS_ADDRESS
export XDG_DATA_DIRS=$XDG_DATA_HOME:/usr/share

title="AT-SPI links"
markup='Start <a href="http://one.example/">one</a>, then <a href="http://two.example/">two</a> and <a href="http://three.example/">three</a>.'
dbus-run-session -- bash -c '
  "$1" --title "$2" --markup "$3" >"$4/app.out" 2>"$4/app.err" &
  app=$!
  timeout 60 "$5" "$6" "$(basename "$1")" "$2" >"$4/client.out" 2>"$4/client.err"
  echo $? >"$4/client.status"
  # Both activations run from idle callbacks once their calls have returned.
  for _ in $(seq 100); do
    [ "$(grep -c "^activate-link" "$4/app.out")" -ge 2 ] && break
    sleep 0.05
  done
  kill "$app"
  wait "$app" 2>/dev/null
' atspi "$app" "$title" "$markup" "$E2E_WORK" "$python" "$here/atspi_client.py" \
  2>"$E2E_WORK/session.err"

status=$(cat "$E2E_WORK/client.status" 2>/dev/null)
[ "$status" = 0 ] || die "the AT-SPI client failed ($status): $(cat "$E2E_WORK/client.out" \
  "$E2E_WORK/client.err" | head -c 2000)"

expected="role label
name Start one, then two and three.
text Start one, then two and three.
word-at-7 one 6 9
line-at-7 Start one, then two and three.
char-7-inside True
offset-at-char-7 7
link 0 http://one.example/ 6 9 1 link one activate
link 1 http://two.example/ 16 19 1 link two activate
link 2 http://three.example/ 24 29 1 link three activate
link-index-at-17 1
anchor-action True
hyperlink-action True"
got=$(grep -v Warning "$E2E_WORK/client.out")
[ "$got" = "$expected" ] || fail "the client read:
$got
instead of:
$expected"

activations=$(grep '^activate-link' "$E2E_WORK/app.out" | tr '\n' ';')
[ "$activations" = "activate-link http://two.example/;activate-link http://three.example/;" ] ||
  fail "the program saw: $activations"
wait_records 2 || fail "the browser was started $(records | wc -l) times, not twice"
got_records=$(records | sort | tr '\n' ';')
[ "$got_records" = "http://three.example/;http://two.example/;" ] ||
  fail "the browser received: $got_records"

e2e_finish
