# Shared by the packaging tests: a temporary folder, a virtual X server (tests/support/x_server.sh,
# with its waits for windows and processes), and a failure that shows the logs. Sourced; sets
# `work` and DISPLAY.
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_server.sh"

work=$(mktemp -d)
started_pids=()
extra_cleanup=""
cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  x_server_stop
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

# One program after another, each the only client, on one server.
start_x_server() {
  x_server_start "$work/xvfb.log" || fail "the virtual X server did not start"
  unset QT_QPA_PLATFORM
}

# The ids of the processes with a window on the screen titled exactly `title`.
pids_with_window() {
  local window
  for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    xdotool getwindowpid "$window" 2>/dev/null || true
  done | sort -u
}

# Gives the window the keyboard focus and presses the keys (if any) there, as a person would.
press_in() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  [ $# -eq 0 ] || xdotool key --delay 300 "$@"
}
