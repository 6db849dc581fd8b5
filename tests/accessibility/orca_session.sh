# shellcheck shell=bash
# Shared by the tests that listen to a real screen reader: Orca on a private session bus with
# the AT-SPI bus, under a virtual X server of the test's own. What Orca says is read back from
# its debug file ("SPEECH OUTPUT: '...'" lines). Sourced by bash scripts that run with set -e.
#
#   orca_session_start        takes Orca's turn, starts X, the buses and Orca (exit 77: the
#                             user's own Orca runs); sets $work, a folder removed at exit
#   orca_session_track PID    ends the process group PID with the session
#   said                      every utterance so far, one a line
#   mark / said_since MARK    a count of utterances, and what was said after it
#   expect_said MARK TEXT     waits up to 20 s for TEXT (a fixed string) after MARK
#   wait_for TENTHS CMD...    waits for CMD to succeed
#   fail MESSAGE              reports what Orca said and the program's log, and exits 1

# Waits up to $1 tenths of a second for the command $2... to succeed.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

fail() {
  echo "FAIL: $*" >&2
  echo "--- what Orca said:" >&2
  said >&2
  echo "--- program:" >&2
  cat "$work/app.log" >&2 || true
  exit 1
}

said() { tr -d '\r' <"$work/speech.log" | grep -a "SPEECH OUTPUT" || true; }
mark() { said | wc -l; }
said_since() { said | tail -n "+$(($1 + 1))"; }
expect_said() {
  local since=$1 text=$2
  said_since_has() { said_since "$since" | grep -qF -- "$text"; }
  wait_for 200 said_since_has || fail "Orca did not say \"$text\""
  echo "said: $text"
}

orca_session_track() { _orca_groups+=("$1"); }

_orca_session_cleanup() {
  # Each background job leads a process group of its own (set -m): the AT-SPI bus launcher's
  # bus daemon and registry go with it.
  local group
  for group in "${_orca_groups[@]}"; do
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
  [ -n "$_orca_bus_pid" ] && kill "$_orca_bus_pid" 2>/dev/null || true
  for group in "${_orca_groups[@]}"; do
    for _ in $(seq 50); do
      kill -0 -- "-$group" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$group" 2>/dev/null || true
  done
  rm -rf "$work"
}

orca_session_start() {
  # Orca will not start while another Orca of the same user runs (it looks for one by name):
  # runs of these tests take turns, and a screen reader the user runs makes the test step aside.
  exec 9>"${TMPDIR:-/tmp}/velstrom-orca-test.lock"
  flock -w 180 9 || { echo "FAIL: another run of an Orca test kept Orca for three minutes" >&2; exit 1; }
  if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIP: an Orca of this user is running, and Orca runs once per user"
    exit 77
  fi

  work=$(mktemp -d)
  mkdir -p "$work/home" "$work/run"
  chmod 700 "$work/run"
  _orca_bus_pid=""
  _orca_groups=()
  trap _orca_session_cleanup EXIT
  set -m

  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 9>&- &
  _orca_groups+=($!)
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
  _orca_bus_known() { [ "$(wc -l <"$work/bus")" -ge 2 ]; }
  wait_for 50 _orca_bus_known || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus")
  _orca_bus_pid=$(sed -n 2p "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
  unset QT_QPA_PLATFORM

  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus-launcher.log" 2>&1 9>&- &
  _orca_groups+=($!)
  _orca_a11y_bus_up() {
    timeout 5 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
      --method org.a11y.Bus.GetAddress >/dev/null 2>&1
  }
  wait_for 100 _orca_a11y_bus_up || fail "the AT-SPI bus did not start"
  timeout 10 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled '<true>' \
    >/dev/null

  # Orca writes what it would say to its debug file, through Python's block buffer when the
  # file is a plain file: an utterance can wait there for kilobytes of later output. On a
  # terminal the file is line-buffered, so Orca runs on a pseudo-terminal of its own (script)
  # and writes the debug output to it, and script copies it to speech.log as it comes. With no
  # speech server to start, Orca does not wait for one.
  SPEECHD_CMD="$work/no-speech-server" script -qfec \
    "echo \$\$ >'$work/orca.pid'; exec orca --debug-file /dev/tty" "$work/speech.log" \
    </dev/null >/dev/null 2>&1 9>&- &
  _orca_groups+=($!)
  _orca_ready() { said | grep -q "Screen reader on"; }
  wait_for 300 _orca_ready || fail "Orca did not start"
}
