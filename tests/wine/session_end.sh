#!/usr/bin/env bash
# The session ends around the open window of the real velstrom.exe under Wine, after a record is
# added: the data file must then be byte for byte what a close of the window leaves.
#   session_end.sh VELSTROM_EXE DRIVER_EXE
# DRIVER_EXE (session_end_driver) adds the record from another process and ends the window or
# the session; the cases:
#   end-session  WM_QUERYENDSESSION and WM_ENDSESSION to the program's top-level windows, as
#                Windows sends them at a log-off
#   wineboot     Wine's own end of the session (wineboot --end-session)
set -euo pipefail
program=$(realpath "$1")
driver=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-session.sh"

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

velstrom_wine_session_start || fail "no Wine session"
# Two records out of order, so that the save sorts.
printf '%-128s%-1536s' Zinc 'Zinc composition' Brass 'Brass composition' >"$work/start.dat"

# Runs velstrom.exe in a folder of its own while the driver does ACTION; waits for its end.
run_case() {
  local name=$1 action=$2 pid
  mkdir "$work/$name"
  cp "$work/start.dat" "$work/$name/VELSTROM.DAT"
  (cd "$work/$name" && exec wine "$program" </dev/null >"$work/$name-app.log" 2>&1) &
  pid=$!
  wine "$driver" "$action" </dev/null >"$work/$name-driver.log" 2>&1 ||
    fail "$name: the driver failed"
  if [ "$name" = wineboot ]; then
    wine wineboot --end-session </dev/null >"$work/$name-wineboot.log" 2>&1 ||
      fail "$name: wineboot --end-session failed"
  fi
  if [ "$name" != close ]; then
    # Once WM_ENDSESSION has returned, Windows may end the process at any moment: here at once.
    kill -KILL "$pid" 2>/dev/null || true
  fi
  x_wait_for_end "$pid" 60 || { kill "$pid" 2>/dev/null; fail "$name: the program did not end"; }
  wait "$pid" 2>/dev/null || true
}

run_case close close
cp "$work/close/VELSTROM.DAT" "$work/expected.dat"
[ "$(stat -c %s "$work/expected.dat")" -eq $((3 * 1664)) ] ||
  fail "the close did not save the added record"

for name in end-session wineboot; do
  action=$name
  [ "$name" = wineboot ] && action=none
  run_case "$name" "$action"
  cmp "$work/expected.dat" "$work/$name/VELSTROM.DAT" ||
    fail "$name: the data file differs from what a close writes"
  [ "$(ls "$work/$name")" = VELSTROM.DAT ] || fail "$name: other files were left: $(ls "$work/$name")"
  echo "PASS: $name saved what a close saves $(tr -d '\r' <"$work/$name-driver.log")"
done
