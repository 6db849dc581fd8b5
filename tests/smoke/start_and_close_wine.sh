#!/usr/bin/env bash
# The Windows program as a person starts it under Wine: in a folder with a data file, on an X
# server of its own. Waits for the main window by its title, closes it with Esc and checks that
# the unchanged data file is byte for byte as it was.
# Usage: start_and_close_wine.sh RUN_UNDER_WINE PROGRAM [SCREENSHOT.png [DATAFILE]]
# The program runs in a Wine prefix of its own, which run-under-wine makes and removes.
# With SCREENSHOT the main window is also saved as a picture, showing DATAFILE if one is given.
# VELSTROM_SMOKE_KEYS names the keys that close the window (default Escape), e.g. "F10 f c" for
# the File menu's Close through the keyboard.
set -euo pipefail
run_under_wine=$(realpath "$1")
program=$(realpath "$2")
screenshot=${3:+$(realpath "$3")}
data=${4:+$(realpath "$4")}
. "$(dirname "$0")/../support/x_server.sh"

work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  x_server_stop
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "$data" ]; then
  cp "$data" "$work/VELSTROM.DAT"
else
  # An unsorted file: any rewrite would sort it. (A trailing partial record would bring
  # up the start's notice of it.)
  {
    printf '%-1664s' "Zinc"
    printf '%-1664s' "Aluminium"
  } >"$work/VELSTROM.DAT"
fi
cp "$work/VELSTROM.DAT" "$work/before.dat"

x_server_start "$work/xvfb.log" 1024x768x24

(cd "$work" && exec "$run_under_wine" "$program") >"$work/app.log" 2>&1 &
app_pid=$!

# The window belongs to one of Wine's processes, not to the runner started here.
if ! window=$(x_wait_for_window "" 'Velstrom - Korvathen' 60); then
  echo "FAIL: no window \"Velstrom - Korvathen\" appeared" >&2
  cat "$work/app.log" >&2
  exit 1
fi
echo "main window $window is up"
if [ -n "$screenshot" ]; then
  x_wait_for_painted "$window" || { echo "FAIL: the main window was never painted" >&2; exit 1; }
  import -window root -crop "$(xdotool getwindowgeometry "$window" |
    awk '/Position/ {split($2, p, ","); x=p[1]; y=p[2]} /Geometry/ {g=$2} END {print g "+" x "+" y}')" \
    "$screenshot"
  echo "screenshot in $screenshot"
fi
# Wine's windows ignore synthetic key events: focus the window, then press the key for real.
xdotool windowfocus --sync "$window"
# shellcheck disable=SC2086 # one key per word
xdotool key --delay 300 ${VELSTROM_SMOKE_KEYS:-Escape}

if ! x_wait_for_end "$app_pid" 30; then
  echo "FAIL: the program did not end after ${VELSTROM_SMOKE_KEYS:-Escape}" >&2
  cat "$work/app.log" >&2
  exit 1
fi
wait "$app_pid" || { echo "FAIL: the program ended with an error" >&2; cat "$work/app.log" >&2; exit 1; }
app_pid=""

if ! cmp "$work/before.dat" "$work/VELSTROM.DAT"; then
  echo "FAIL: the unchanged data file was rewritten" >&2
  exit 1
fi
echo "PASS: started under Wine, closed with ${VELSTROM_SMOKE_KEYS:-Escape}, data file unchanged"
