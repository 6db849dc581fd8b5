#!/usr/bin/env bash
# Starts the built program under a virtual X server as a person would, waits for its window,
# closes it with Esc, and checks that the unchanged data file is byte for byte as it was.
set -euo pipefail
program=$1

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# An unsorted file with a trailing partial record: any rewrite would change it.
{
  printf '%-1664s' "Zinc"
  printf '%-1664s' "Aluminium"
  printf '%-100s' "partial"
} >"$work/VELSTROM.DAT"
cp "$work/VELSTROM.DAT" "$work/before.dat"

exec 3>"$work/display"
# -noreset: without it the server resets each time its last client leaves, such as one xdotool
# call while the program is still starting, and a program that connects just then is turned
# away ("could not connect to display").
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: the virtual X server did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM

(cd "$work" && exec "$program") >"$work/app.log" 2>&1 &
app_pid=$!

# Only a mapped window can take the focus; the title is there from the moment it is made.
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velstrom - Korvathen$' |
  head -n1) || { echo "FAIL: the main window did not appear" >&2; cat "$work/app.log" >&2; exit 1; }
echo "main window $window is up"
# The key goes to whatever has the focus: one sent to the window by id fails on its release
# when the press has already closed that window.
xdotool windowfocus --sync "$window"
xdotool key Escape

for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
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
