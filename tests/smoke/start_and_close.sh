#!/usr/bin/env bash
# Starts the built program under a virtual X server as a person would, waits for its window,
# closes it with Esc, and checks that the unchanged data file is byte for byte as it was.
set -euo pipefail
program=$1
. "$(dirname "$0")/../support/x_server.sh"

work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  x_server_stop
  rm -rf "$work"
}
trap cleanup EXIT

# An unsorted file: any rewrite would sort it. (A trailing partial record would bring up
# the start's notice of it.)
{
  printf '%-1664s' "Zinc"
  printf '%-1664s' "Aluminium"
} >"$work/VELSTROM.DAT"
cp "$work/VELSTROM.DAT" "$work/before.dat"

x_server_start "$work/xvfb.log"
unset QT_QPA_PLATFORM

(cd "$work" && exec "$program") >"$work/app.log" 2>&1 &
app_pid=$!

window=$(x_wait_for_window "$app_pid" 'Velstrom - Korvathen') ||
  { echo "FAIL: the main window did not appear" >&2; cat "$work/app.log" >&2; exit 1; }
echo "main window $window is up"
# The key goes to whatever has the focus: one sent to the window by id fails on its release
# when the press has already closed that window.
xdotool windowfocus --sync "$window"
xdotool key Escape

if ! x_wait_for_end "$app_pid"; then
  echo "FAIL: the program did not end after Esc" >&2
  cat "$work/app.log" >&2
  exit 1
fi
wait "$app_pid" || { echo "FAIL: the program ended with an error" >&2; cat "$work/app.log" >&2; exit 1; }
app_pid=""

if ! cmp "$work/before.dat" "$work/VELSTROM.DAT"; then
  echo "FAIL: the unchanged data file was rewritten" >&2
  exit 1
fi
echo "PASS: started, closed with Esc, data file unchanged"
