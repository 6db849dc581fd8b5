#!/usr/bin/env bash
# A blind student's session through a real screen reader: Orca on a private session bus with
# the AT-SPI bus, the program under its own virtual X server, driven from the keyboard. What
# Orca says is read back from its debug file ("SPEECH OUTPUT: '...'" lines): the delete
# question, the Material Name notice, the About text and "not found" are spoken as they open,
# and after Next, Prior and Find the record on view is told; a focused box's value is read whole;
# a save at the end that takes a while is told as it begins and as it ends.
set -euo pipefail
program=$1
# x_open_menu; this test starts its X server itself.
. "$(dirname "$0")/../support/x_server.sh"

# Orca will not start while another Orca of the same user runs (it looks for one by name): runs
# of this test take turns, and a screen reader the user runs makes the test step aside.
exec 9>"${TMPDIR:-/tmp}/velstrom-orca-test.lock"
flock -w 180 9 || { echo "FAIL: another run of this test kept Orca for three minutes" >&2; exit 1; }
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "SKIP: an Orca of this user is running, and Orca runs once per user"
  exit 77
fi

work=$(mktemp -d)
mkdir -p "$work/home" "$work/run" "$work/data"
chmod 700 "$work/run"
session_bus_pid=""
job_groups=()
cleanup() {
  # Each background job leads a process group of its own (set -m): the AT-SPI bus launcher's
  # bus daemon and registry go with it.
  local group
  for group in "${job_groups[@]}"; do
    kill -TERM -- "-$group" 2>/dev/null || true
  done
  # script starts Orca in a session of its own, out of reach of script's group. The next run
  # may start its own Orca only once this one is gone.
  local orca=""
  [ -s "$work/orca.pid" ] && orca=$(cat "$work/orca.pid")
  if [ -n "$orca" ]; then
    kill "$orca" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$orca" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$orca" 2>/dev/null || true
  fi
  [ -n "$session_bus_pid" ] && kill "$session_bus_pid" 2>/dev/null || true
  for group in "${job_groups[@]}"; do
    for _ in $(seq 50); do
      kill -0 -- "-$group" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$group" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
set -m

fail() {
  echo "FAIL: $*" >&2
  echo "--- what Orca said:" >&2
  said >&2
  echo "--- program:" >&2
  cat "$work/app.log" >&2 || true
  exit 1
}

# Waits up to $2 tenths of a second for the command $1... to succeed.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Three materials, already in the order a save gives them, so that nothing is rewritten.
for name in Aluminium Brass Copper; do
  printf '%-1664s' "$name"
done >"$work/data/VELSTROM.DAT"
cp "$work/data/VELSTROM.DAT" "$work/before.dat"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 9>&- &
job_groups+=($!)
exec 3>&-
wait_for 100 test -s "$work/display" || fail "the virtual X server did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# A session bus that starts only the settings service that Orca needs (dconf), by itself: the
# standard one hands it to systemd's user manager, which is not running here, and each such
# start waits half a minute to fail.
mkdir -p "$work/services"
grep -v '^SystemdService=' /usr/share/dbus-1/services/ca.desrt.dconf.service \
  >"$work/services/ca.desrt.dconf.service"
cat >"$work/session-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work/run</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/session-bus.conf" --fork --print-address=1 --print-pid=1 \
  >"$work/bus" 9>&-
bus_known() { [ "$(wc -l <"$work/bus")" -ge 2 ]; }
wait_for 50 bus_known || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus")
session_bus_pid=$(sed -n 2p "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
unset QT_QPA_PLATFORM

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus-launcher.log" 2>&1 9>&- &
job_groups+=($!)
a11y_bus_up() {
  timeout 5 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null 2>&1
}
wait_for 100 a11y_bus_up || fail "the AT-SPI bus did not start"
timeout 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled '<true>' \
  >/dev/null

# Orca writes what it would say to its debug file, through Python's block buffer when the file
# is a plain file: an utterance can wait there for kilobytes of later output. On a terminal the
# file is line-buffered, so Orca runs on a pseudo-terminal of its own (script) and writes the
# debug output to it, and script copies it to speech.log as it comes. With no speech server to
# start, Orca does not wait for one.
SPEECHD_CMD="$work/no-speech-server" script -qfec \
  "echo \$\$ >'$work/orca.pid'; exec orca --debug-file /dev/tty" "$work/speech.log" \
  </dev/null >/dev/null 2>&1 9>&- &
job_groups+=($!)
said() { tr -d '\r' <"$work/speech.log" | grep -a "SPEECH OUTPUT" || true; }
orca_ready() { said | grep -q "Screen reader on"; }
wait_for 300 orca_ready || fail "Orca did not start"

(cd "$work/data" && exec "$program") >"$work/app.log" 2>&1 9>&- &
app_group=$!
job_groups+=($app_group)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velstrom - Korvathen$' |
  head -n1) || fail "the main window did not appear"
xdotool windowfocus --sync "$window"

# What Orca has said since the mark (a count of utterances).
mark() { said | wc -l; }
said_since() { said | tail -n "+$(($1 + 1))"; }
# Waits up to 20 s for Orca to say the text (a fixed string) after the mark.
expect_said() {
  local since=$1 text=$2
  said_since_has() { said_since "$since" | grep -qF -- "$text"; }
  wait_for 200 said_since_has || fail "Orca did not say \"$text\""
  echo "said: $text"
}
# Presses the key until Orca speaks the text (a control reached by Tab), at most 25 times.
press_until_said() {
  local key=$1 text=$2 since
  for _ in $(seq 25); do
    since=$(mark)
    xdotool key "$key"
    said_then() { said_since "$since" | grep -qF -- "$text"; }
    spoke_at_all() { [ "$(mark)" -gt "$since" ]; }
    wait_for 50 spoke_at_all || true
    if wait_for 5 said_then; then
      return 0
    fi
  done
  fail "pressing $key never reached \"$text\""
}
# Types the text key by key, each once Orca has echoed the one before: Qt hands every key to
# the screen reader first and waits for its answer.
type_heard() {
  local text=$1 i since
  for ((i = 0; i < ${#text}; i++)); do
    since=$(mark)
    xdotool type "${text:i:1}"
    expect_said "$since" "'${text:i:1} '" >/dev/null
  done
}
# One action by the keyboard, then what Orca must say.
act() {
  local text=$1
  shift
  local since
  since=$(mark)
  xdotool key "$@"
  expect_said "$since" "$text"
}

expect_said 0 "Material Name text"
# The whole value, its last letter too.
expect_said 0 "'Aluminium.'"

# Next and Prior tell the record they bring.
press_until_said shift+Tab "> Next push button"
act "Record 2 of 3: Brass" space
act "Record 3 of 3: Copper" space
press_until_said shift+Tab "Prior << push button"
act "Record 2 of 3: Brass" space

# The delete question is spoken as it opens; Esc answers Cancel.
press_until_said Tab "Delete push button"
act "Are you sure you wish to delete this record?" space
act "Delete push button" Escape

# About, from the Help menu: its letter once the menu is on the screen. A letter that comes
# before the menu is open goes to the form. Qt hands every key to the screen reader first and
# waits for its answer; a busy Orca can make Alt+H come to nothing, so it is pressed again
# while no menu shows.
menu_opened=false
for _ in 1 2 3; do
  if x_open_menu "$app_group" alt+h 15; then
    menu_opened=true
    break
  fi
done
$menu_opened || fail "Alt+H never opened the Help menu"
act "Korvathen Version 2.3" a
act "Delete push button" Return

# Find: the record found is told in the Find dialog; a missing text is said not found.
press_until_said shift+Tab "Find push button"
act "Find Text: text" space
type_heard "copper"
act "Record 3 of 3: Copper" Return
xdotool key ctrl+a
type_heard "zzz"
act "Sorry - not found!" Return
act "Find Material dialog" Return
act "Velstrom - Korvathen frame" Escape

# The Material Name notice, when Add finds the name box empty.
act "Material Name" alt+m
xdotool key ctrl+a BackSpace
press_until_said shift+Tab "Add push button"
act "You must specify a Material Name!" space
act "Material Name" Return

# A new record, and a save at the end that waits while another program holds the data file
# (as another copy of Velstrom does while it reads it): the window stays and says so.
type_heard "Zinc"
press_until_said shift+Tab "Add push button"
act "Record 4 of 4: Zinc" space
flock -x "$work/data/VELSTROM.DAT" sleep 120 </dev/null >/dev/null 2>&1 9>&- &
holder=$!
job_groups+=($holder)
file_held() { ! flock -n "$work/data/VELSTROM.DAT" true; }
wait_for 50 file_held || fail "the data file could not be held"
act "Saving the records" Escape
since=$(mark)
kill -TERM -- "-$holder" 2>/dev/null || true
expect_said "$since" "The records are saved"
app_gone() { ! kill -0 "$app_group" 2>/dev/null; }
wait_for 100 app_gone || fail "the program did not end after its save"
[ "$(stat -c %s "$work/data/VELSTROM.DAT")" -eq $((4 * 1664)) ] ||
  fail "the four records were not saved"
echo "PASS: Orca spoke every question and notice, told each record, read values whole and told the save"
