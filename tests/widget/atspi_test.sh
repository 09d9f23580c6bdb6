#!/usr/bin/env bash
# TesselloLabel over AT-SPI: a session bus of its own (dbus-run-session),
# which starts the accessibility bus and registry on demand; the test
# program shows a label with three links, and a Python client walks the
# desktop's tree to it, reads its text and hyperlinks, and activates two
# links. The program prints each activate-link and, its handler not
# stopping it, the label opens the target in the private desktop's browser,
# the recorder. A second run reads text of several scripts by character
# offsets. Arguments: tessello-widget-app, tessello-recorder.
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

# Runs the program showing a window title and markup, and the client (with
# any further arguments) on a session bus of their own, into files NAME.*
# in E2E_WORK; the program is stopped once it has printed ACTIVATIONS
# activate-link lines (both of the first run's come from idle callbacks
# after their calls returned) or 5 seconds have passed. Fails unless the
# client succeeded. Arguments: NAME TITLE MARKUP ACTIVATIONS [CLIENT ARGS].
run_session() {
  local name=$1 title=$2 markup=$3 activations=$4
  shift 4
  dbus-run-session -- bash -c '
    "$1" --title "$2" --markup "$3" >"$4.app.out" 2>"$4.app.err" &
    app=$!
    timeout 60 "$5" "$6" "$(basename "$1")" "$2" "${@:8}" >"$4.client.out" 2>"$4.client.err"
    echo $? >"$4.client.status"
    for _ in $(seq 100); do
      [ "$(grep -c "^activate-link" "$4.app.out")" -ge "$7" ] && break
      sleep 0.05
    done
    kill "$app"
    wait "$app" 2>/dev/null
  ' atspi "$app" "$title" "$markup" "$E2E_WORK/$name" "$python" "$here/atspi_client.py" \
    "$activations" "$@" 2>"$E2E_WORK/$name.session.err"
  local status
  status=$(cat "$E2E_WORK/$name.client.status" 2>/dev/null)
  [ "$status" = 0 ] || die "the AT-SPI client failed ($status): $(cat "$E2E_WORK/$name.client.out" \
    "$E2E_WORK/$name.client.err" | head -c 2000)"
}

markup='Start <a href="http://one.example/">one</a>, then <a href="http://two.example/">two</a> and <a href="http://three.example/">three</a>.'
run_session links "AT-SPI links" "$markup" 2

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
got=$(grep -v Warning "$E2E_WORK/links.client.out")
[ "$got" = "$expected" ] || fail "the client read:
$got
instead of:
$expected"

activations=$(grep '^activate-link' "$E2E_WORK/links.app.out" | tr '\n' ';')
[ "$activations" = "activate-link http://two.example/;activate-link http://three.example/;" ] ||
  fail "the program saw: $activations"
wait_records 2 || fail "the browser was started $(records | wc -l) times, not twice"
got_records=$(records | sort | tr '\n' ';')
[ "$got_records" = "http://three.example/;http://two.example/;" ] ||
  fail "the browser received: $got_records"

# Offsets over the bus count characters too: Chinese (three bytes each),
# Cyrillic (two), an emoji (four) and e with a combining accent.
markup=$(printf '\xe4\xb8\xad\xe6\x96\x87 \xd0\x96 <a href="https://\xe4\xbe\x8b.jp/">\xf0\x9f\x98\x80 e\xcc\x81</a>!')
run_session characters "AT-SPI characters" "$markup" 0 characters
expected=$(printf '%s\n' "count 10" \
  "text $(printf '\xe4\xb8\xad\xe6\x96\x87 \xd0\x96 \xf0\x9f\x98\x80 e\xcc\x81!')" \
  "slice-1-4 $(printf '\xe6\x96\x87 \xd0\x96')" \
  "codes 4e2d 6587 20 416 20 1f600 20 65 301 21" \
  "link https://$(printf '\xe4\xbe\x8b').jp/ 5 9" \
  "link-indexes -1 -1 -1 -1 -1 0 0 0 0 -1" \
  "offset-at-char-1 1")
got=$(grep -v Warning "$E2E_WORK/characters.client.out")
[ "$got" = "$expected" ] || fail "over mixed scripts the client read:
$got
instead of:
$expected"

e2e_finish
