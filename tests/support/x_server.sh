# shellcheck shell=sh
# Shared by every test script that needs an X server: a virtual one of the script's own, and
# waits for windows and processes that look again and again until what they wait for is so or
# their time is up. Sourced by sh and bash scripts alike (POSIX sh only).
#
#   x_server_start [LOG [SCREEN]]   starts Xvfb, sets x_server_pid and exports DISPLAY
#   x_server_stop                   ends it (the caller's cleanup calls it)
#   x_wait_for_window PID TITLE [SECONDS]
#   x_wait_for_painted WINDOW [SECONDS]
#   x_wait_for_end PID [SECONDS]
#   x_open_menu PID KEY [SECONDS]

x_server_pid=""

# The server tells its display number through a pipe (-displayfd): never a fixed number, which
# another server on the machine may hold. -noreset: without it the server resets each time its
# last client leaves (one xdotool call while a program is still starting, a Wine process that
# ends), and a program that connects just then is turned away ("could not connect to display").
x_server_start() {
  _x_log=${1:-/dev/null}
  _x_screen=${2:-1280x1024x24}
  _x_pipe=$(mktemp -u)
  mkfifo "$_x_pipe" || return 1
  Xvfb -displayfd 3 -screen 0 "$_x_screen" -nolisten tcp -noreset 3>"$_x_pipe" </dev/null \
    >"$_x_log" 2>&1 &
  x_server_pid=$!
  # Ends at the number, or empty when the server ends without one.
  _x_number=$(timeout 30 head -n1 "$_x_pipe" || true)
  rm -f "$_x_pipe"
  if [ -z "$_x_number" ]; then
    echo "FAIL: the virtual X server did not start" >&2
    [ -f "$_x_log" ] && cat "$_x_log" >&2
    return 1
  fi
  DISPLAY=":$_x_number"
  export DISPLAY
}

x_server_stop() {
  if [ -n "$x_server_pid" ]; then
    kill "$x_server_pid" 2>/dev/null || true
    wait "$x_server_pid" 2>/dev/null || true
    x_server_pid=""
  fi
}

# Prints the id of a window on the screen titled exactly TITLE that belongs to the process PID
# (any process's for an empty PID: a Wine program's windows belong to Wine's processes, not to
# the one the script started). Fails when the process ends first or after SECONDS (20).
# --onlyvisible: a window has its title before it is mapped, and until then it cannot take the
# keyboard focus. --all: by default xdotool matches the pid OR the title. Asked again and again
# rather than with --sync: while Wine starts, windows come and go, and a search that meets one
# just gone ends with BadWindow instead of going on.
x_wait_for_window() {
  _x_pid=$1
  _x_title=$2
  _x_deadline=$(($(date +%s) + ${3:-20}))
  while :; do
    if [ -n "$_x_pid" ]; then
      _x_window=$(xdotool search --all --onlyvisible --pid "$_x_pid" --name "^$_x_title\$" \
        2>/dev/null | head -n1 || true)
    else
      _x_window=$(xdotool search --onlyvisible --name "^$_x_title\$" 2>/dev/null | head -n1 ||
        true)
    fi
    if [ -n "$_x_window" ]; then
      echo "$_x_window"
      return 0
    fi
    if [ -n "$_x_pid" ] && ! kill -0 "$_x_pid" 2>/dev/null; then
      return 1
    fi
    [ "$(date +%s)" -lt "$_x_deadline" ] || return 1
    sleep 0.1
  done
}

# Waits until the window has been painted: its picture holds more than one colour, where a
# window just mapped shows its background alone. Needs ImageMagick.
x_wait_for_painted() {
  _x_deadline=$(($(date +%s) + ${2:-20}))
  while :; do
    _x_colours=$(import -window "$1" png:- 2>/dev/null | identify -format '%k' - 2>/dev/null ||
      true)
    [ "${_x_colours:-0}" -gt 1 ] && return 0
    [ "$(date +%s)" -lt "$_x_deadline" ] || return 1
    sleep 0.1
  done
}

# Waits until the process PID has ended, up to SECONDS (10); true if it did.
x_wait_for_end() {
  _x_deadline=$(($(date +%s) + ${2:-10}))
  while kill -0 "$1" 2>/dev/null; do
    [ "$(date +%s)" -lt "$_x_deadline" ] || return 1
    sleep 0.1
  done
  return 0
}

# Presses KEY (a menu's Alt+letter) and waits until a menu of the process PID is on the screen,
# up to SECONDS (20). A letter for the menu's item pressed before the menu is open goes to the
# window instead; a busy machine can take longer than any fixed delay to open it. A menu is the
# process's window that bypasses the window manager (Qt marks it a menu only the first time it
# opens).
x_open_menu() {
  _x_deadline=$(($(date +%s) + ${3:-20}))
  xdotool key "$2"
  while :; do
    for _x_window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
      case $(xwininfo -id "$_x_window" 2>/dev/null) in
      *"Override Redirect State: yes"*) return 0 ;;
      esac
    done
    [ "$(date +%s)" -lt "$_x_deadline" ] || return 1
    sleep 0.05
  done
}
