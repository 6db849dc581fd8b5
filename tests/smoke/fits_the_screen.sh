#!/usr/bin/env bash
# At a large scale on a small screen the main window still fits whole within the screen (its
# counter, the Close button and the end of Notes on it); at the normal scale it has its
# designed size. The built program under a virtual X server of 1600 x 1200:
#   fits_the_screen.sh PROGRAM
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

x_server_start "$work/xvfb.log" 1600x1200x24
unset QT_QPA_PLATFORM

# Prints "x y width height" of the main window started at the scale, and closes it again.
window_at_scale() {
  (cd "$work" && QT_SCALE_FACTOR=$1 exec "$program") >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(x_wait_for_window "$app_pid" 'Velstrom - Korvathen') ||
    { echo "FAIL: the main window did not appear at scale $1" >&2; cat "$work/app.log" >&2; exit 1; }
  x_wait_for_painted "$window" >/dev/null || true
  xwininfo -id "$window" | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  x_wait_for_end "$app_pid" || { echo "FAIL: the program did not end after Esc" >&2; exit 1; }
  wait "$app_pid" || true
  app_pid=""
}

read -r x y width height < <(window_at_scale 1)
echo "scale 1: ${width}x${height} at $x,$y"
# 400 dialog units across at the dialog font's 6 pixels to 4 units.
[ "$width" -eq 600 ] || { echo "FAIL: at scale 1 the window is $width wide, not 600" >&2; exit 1; }
normal_height=$height

read -r x y width height < <(window_at_scale 3)
echo "scale 3: ${width}x${height} at $x,$y"
if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + width)) -gt 1600 ] || [ $((y + height)) -gt 1200 ]; then
  echo "FAIL: at scale 3 the window (${width}x${height} at $x,$y) leaves the 1600x1200 screen" >&2
  exit 1
fi
# Still larger than at the normal scale: made to fit, not back to the normal size.
if [ "$height" -le $((normal_height * 2)) ]; then
  echo "FAIL: at scale 3 the window is only $height high (at scale 1: $normal_height)" >&2
  exit 1
fi
echo "PASS: the window fits the screen at scale 3 and has its designed size at scale 1"
