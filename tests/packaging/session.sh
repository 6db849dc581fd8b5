# Shared by the packaging tests: a temporary folder, a virtual X server, waiting for windows and
# processes, and a failure that shows the logs. Sourced; sets `work` and DISPLAY.

work=$(mktemp -d)
xvfb_pid=""
started_pids=()
extra_cleanup=""
cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$extra_cleanup" ] && eval "$extra_cleanup"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$work"/*.log; do
    [ -f "$log" ] || continue
    echo "--- $log" >&2
    cat "$log" >&2
  done
  exit 1
}

need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

start_x_server() {
  exec 3>"$work/display"
  # -noreset: one program after another, each the only client, must not meet a server resetting.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "the virtual X server did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset QT_QPA_PLATFORM
}

# Waits up to 10 s for the process to end; true if it did.
ended() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 20 s for a window of the process whose title is exactly `title` to be on the
# screen; prints its id. (--all: by default xdotool matches the pid OR the title, any process's
# window of that title. --onlyvisible: a window has its title before it is mapped, and until
# then it cannot take the keyboard focus.)
window_of() {
  local pid=$1 title=$2 window
  for _ in $(seq 200); do
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$title\$" 2>/dev/null |
      head -n1)
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The ids of the processes with a window on the screen titled exactly `title`.
pids_with_window() {
  local window
  for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    xdotool getwindowpid "$window" 2>/dev/null || true
  done | sort -u
}

# Gives the window the keyboard focus and presses the keys there, as a person would.
press_in() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --delay 300 "$@"
}
