#!/usr/bin/env bash
# The help viewer as a person meets it, under a virtual X server: first on its own (a missing
# file gives a window that says so, not a crash; Esc closes it), then from the real program,
# whose Help > Help starts the viewer in the program's working folder with "velstrom.hlp",
# once per choice.
# Usage: help_viewer_smoke.sh <velstrom executable> <help viewer executable>
set -euo pipefail
program=$(realpath "$1")
viewer=$(realpath "$2")
. "$(dirname "$0")/../support/x_server.sh"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
app_pid=""
viewer_pids=()
cleanup() {
  for pid in "${viewer_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  x_server_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    echo "--- $log" >&2
    cat "$log" >&2
  done
  exit 1
}

# The process ids behind the windows titled "Velstrom Help" that are on the screen, one per line.
# A window is found by its title from the moment it is made, before it is mapped, and until
# it is mapped it cannot take the keyboard focus.
viewer_windows_pids() {
  local window
  for window in $(xdotool search --onlyvisible --name '^Velstrom Help$' 2>/dev/null); do
    xdotool getwindowpid "$window" 2>/dev/null || true
  done | sort -u
}

# Waits up to 20 s until `count` viewers have a window; prints their process ids.
wait_for_viewers() {
  local count=$1 pids=""
  for _ in $(seq 200); do
    pids=$(viewer_windows_pids)
    if [ -n "$pids" ] && [ "$(echo "$pids" | wc -l)" -ge "$count" ]; then
      echo "$pids"
      return 0
    fi
    sleep 0.1
  done
  echo "$pids"
  return 1
}

# Gives the window the keyboard focus. Keys then go through the X server's test extension to
# whatever has the focus: a key sent to a window by id would fail on its release once the key
# press has closed that window.
focus_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}

# Presses Esc in the viewer's window and checks that the viewer ends cleanly: this viewer's
# window, not whichever viewer's comes first.
close_viewer_with_esc() {
  local pid=$1 window
  window=$(x_wait_for_window "$pid" 'Velstrom Help') || fail "the viewer $pid has no window"
  focus_window "$window"
  xdotool key Escape
  x_wait_for_end "$pid" || fail "the viewer $pid did not close on Esc"
}

x_server_start "$work/xvfb.log" || fail "the virtual X server did not start"
unset QT_QPA_PLATFORM

# 1. The viewer on its own, asked for a file that is nowhere: it opens its window all the same
# (saying so inside it) and closes on Esc with a clean exit.
mkdir "$work/alone"
(cd "$work/alone" && exec "$viewer" no-such-file.hlp) >"$work/viewer-alone.log" 2>&1 &
alone_pid=$!
viewer_pids+=("$alone_pid")
pids=$(wait_for_viewers 1) || fail "the viewer showed no window for a missing file"
[ "$pids" = "$alone_pid" ] || fail "unexpected viewer windows: $pids"
kill -0 "$alone_pid" || fail "the viewer ended on a missing file"
close_viewer_with_esc "$alone_pid"
wait "$alone_pid" || fail "the viewer ended with an error"
echo "viewer alone: window up for a missing file, closed with Esc"

# 2. The real program: Help > Help, twice.
mkdir "$work/folder"
(cd "$work/folder" && exec "$program") >"$work/app.log" 2>&1 &
app_pid=$!
main=$(x_wait_for_window "$app_pid" 'Velstrom - Korvathen') || fail "the main window did not appear"
echo "main window $main is up"

choose_help() {
  focus_window "$main"
  x_open_menu "$app_pid" alt+h || fail "Alt+H opened no Help menu"
  xdotool key h
}

choose_help
first=$(wait_for_viewers 1) || fail "Help > Help showed no help window"
viewer_pids+=($first)
[ "$(echo "$first" | wc -l)" -eq 1 ] || fail "one choice started several viewers: $first"

# Started from the program's folder, as "winhlp32.EXE velstrom.hlp", working where the program
# works (the help file name carries no folder).
args=$(tr '\0' '\n' <"/proc/$first/cmdline")
[ "$(basename "$(echo "$args" | sed -n 1p)")" = "winhlp32.EXE" ] || fail "viewer started as: $args"
[ "$(echo "$args" | sed -n 2p)" = "velstrom.hlp" ] || fail "viewer started with: $args"
[ "$(echo "$args" | wc -l)" -eq 2 ] || fail "viewer started with extra arguments: $args"
[ "$(readlink "/proc/$first/cwd")" = "$(cd "$work/folder" && pwd -P)" ] ||
  fail "viewer works in $(readlink "/proc/$first/cwd")"
echo "Help > Help started viewer $first: $(echo $args)"

choose_help
both=$(wait_for_viewers 2) || fail "choosing Help again started no second viewer (have: $both)"
viewer_pids+=($both)
[ "$(echo "$both" | wc -l)" -eq 2 ] || fail "expected two viewers, have: $both"
echo "Help > Help again started a second viewer"

# The program neither waits for the viewers nor holds on to them: it closes on Esc while they
# run, and they stay up until closed themselves.
kill -0 "$app_pid" 2>/dev/null || fail "the program ended while the viewers were starting"
focus_window "$main"
xdotool key Escape
x_wait_for_end "$app_pid" || fail "the program did not end after Esc while viewers were open"
wait "$app_pid" || fail "the program ended with an error"
app_pid=""
for pid in $both; do
  kill -0 "$pid" 2>/dev/null || fail "viewer $pid ended with the program"
  close_viewer_with_esc "$pid"
done
echo "PASS: the viewer opens and closes; Help > Help starts one viewer per choice"
