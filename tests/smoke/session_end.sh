#!/usr/bin/env bash
# The session ends around the open window of the built program, under a virtual X server of the
# test's own: after a record is added with the keyboard, each way of ending named on the command
# line must leave the data file byte for byte as a close with Esc leaves it.
#   session_end.sh PROGRAM [RECORDS] CASE...
# RECORDS (a number) gives a data file of that many records instead of two, and then every case
# waits until the close's save is seen writing before it ends the session.
# Cases:
#   TERM, HUP, INT   that signal to the program; it ends by the signal, as asked
#   display          the X server ends (a log-off, a lost remote display)
#   xkill            the server drops the program's connection (XKillClient)
#   session          the session manager's log-out: it asks the program to save itself for a
#                    shut-down, then tells it to die (the manager is the program that
#                    VELSTROM_TEST_SESSION_MANAGER names)
set -euo pipefail
program=$(realpath "$1")
shift
records=2
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  records=$1
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 PROGRAM [RECORDS] CASE..." >&2; exit 2; }
. "$(dirname "$0")/../support/x_server.sh"

work=$(mktemp -d)
app_pid=""
manager_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  x_server_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Records out of order, so that the save sorts: "Material <number>" counting down.
LC_ALL=C awk -v count="$records" 'BEGIN {
  for (n = count; n >= 1; n--) printf "%-128s%-1536s", sprintf("Material %07d", n), "serial " n
}' >"$work/start.dat"
unset QT_QPA_PLATFORM

# Starts the program on a copy of the data file in its own folder and X server, and adds a
# record as a person would: the form opens on record 1 with the focus in Material Name; the
# name gets a word more, and Add (five Shift+Tabs back from the name: Close, Delete, Find,
# Update, Add) stores the form as a new record. The Help menu opening afterwards shows that the
# keys before it were handled; Esc closes it and a second Esc leaves the menu bar.
start_with_added_record() {
  local name=$1
  folder="$work/$name"
  mkdir "$folder"
  cp "$work/start.dat" "$folder/VELSTROM.DAT"
  x_server_start "$work/$name-xvfb.log" || fail "the virtual X server did not start"
  local manager_address=""
  if [ "$name" = session ]; then
    start_session_manager
    manager_address=$(head -n1 "$work/session-manager.log")
  fi
  (
    cd "$folder"
    [ -z "$manager_address" ] || export SESSION_MANAGER=$manager_address
    exec "$program"
  ) >"$work/$name-app.log" 2>&1 &
  app_pid=$!
  window=$(x_wait_for_window "$app_pid" 'Velstrom - Korvathen' 60) ||
    fail "$name: the main window did not appear"
  xdotool windowfocus --sync "$window"
  xdotool key End
  xdotool type --delay 20 ' added'
  xdotool key --delay 50 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
  x_open_menu "$app_pid" alt+h || fail "$name: the Help menu did not open"
  xdotool key --delay 100 Escape Escape
}

# The manager reads its "end" from a pipe that the script holds open on descriptor 7; waits
# for its address.
start_session_manager() {
  [ -x "${VELSTROM_TEST_SESSION_MANAGER:-}" ] || fail "no session manager to start"
  mkfifo "$work/session-manager.in"
  "$VELSTROM_TEST_SESSION_MANAGER" "$folder/VELSTROM.DAT" <"$work/session-manager.in" \
    >"$work/session-manager.log" 2>&1 &
  manager_pid=$!
  exec 7>"$work/session-manager.in"
  local deadline=$(($(date +%s) + 20))
  until [ -s "$work/session-manager.log" ]; do
    kill -0 "$manager_pid" 2>/dev/null || fail "the session manager did not start"
    [ "$(date +%s)" -lt "$deadline" ] || fail "the session manager gave no address"
    sleep 0.01
  done
}

# Waits until the session manager has printed a line that matches.
wait_for_line() {
  local deadline=$(($(date +%s) + 30))
  until grep -q "$1" "$work/session-manager.log"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the session manager never said: $1"
    sleep 0.02
  done
}

# Esc closes the window; with a large table, waits until the save is seen writing its new file.
close_with_escape() {
  xdotool key Escape
  if [ "$records" -gt 2 ]; then
    local deadline=$(($(date +%s) + 60))
    until compgen -G "$folder/VELSTROM.DAT.saving-*" >/dev/null; do
      kill -0 "$app_pid" 2>/dev/null || fail "the save ended before it was seen writing"
      [ "$(date +%s)" -lt "$deadline" ] || fail "no save was seen writing"
      sleep 0.005
    done
  fi
}

# Waits for the program's end and checks its exit status, one of those given.
expect_end() {
  local name=$1 status=0
  shift
  x_wait_for_end "$app_pid" 120 || fail "$name: the program did not end"
  wait "$app_pid" 2>/dev/null || status=$?
  app_pid=""
  [[ " $* " == *" $status "* ]] || fail "$name: exit status $status, not $*"
  end_status=$status
}

# What a close with Esc writes.
start_with_added_record close
xdotool key Escape
expect_end close 0
x_server_stop
cp "$work/close/VELSTROM.DAT" "$work/expected.dat"
[ "$(stat -c %s "$work/expected.dat")" -eq $(((records + 1) * 1664)) ] ||
  fail "the close did not save the added record"

for case in "$@"; do
  start_with_added_record "$case"
  ends_before_save=1
  [ "$records" -gt 2 ] && { close_with_escape; ends_before_save=0; }
  case $case in
  TERM | HUP | INT)
    kill -s "$case" "$app_pid"
    expect_end "$case" $((128 + $(kill -l "$case")))
    x_server_stop
    ;;
  # Qt ends the program with status 1 when it finds the display gone. A save that runs
  # meanwhile may finish before Qt looks again, and the program then ends as after any close.
  display)
    x_server_stop
    expect_end "$case" 1 "$ends_before_save"
    ;;
  xkill)
    xdotool windowkill "$window"
    expect_end "$case" 1 "$ends_before_save"
    x_server_stop
    ;;
  # A checkpoint of the session changes nothing; the log-out saves, and the program then ends
  # as after any close.
  session)
    grep -q '^registered$' "$work/session-manager.log" ||
      fail "the program did not register with the session manager"
    if [ "$ends_before_save" = 1 ]; then
      echo checkpoint >&7
      wait_for_line "^save-yourself done, the file $(stat -c %s "$work/start.dat") bytes\$"
      kill -0 "$app_pid" 2>/dev/null || fail "the program ended at a checkpoint"
      cmp -s "$work/start.dat" "$folder/VELSTROM.DAT" || fail "a checkpoint wrote the data file"
      echo "a checkpoint of the session left the program and its file alone"
    fi
    echo end >&7
    expect_end "$case" 0
    wait "$manager_pid" || fail "the session manager failed"
    manager_pid=""
    exec 7>&-
    if [ "$ends_before_save" = 1 ]; then
      grep -q '^die sent$' "$work/session-manager.log" || fail "the log-out did not run its course"
    fi
    x_server_stop
    ;;
  *) fail "unknown case $case" ;;
  esac
  cmp "$work/expected.dat" "$folder/VELSTROM.DAT" ||
    fail "$case: the data file differs from what a close writes"
  if compgen -G "$folder/VELSTROM*.saving-*" >/dev/null ||
    compgen -G "$folder/VELSTROM-unsaved-*" >/dev/null; then
    fail "$case: the save left other files: $(ls "$folder")"
  fi
  if [ "$ends_before_save" = 1 ]; then
    echo "PASS: $case with the window open saved what a close saves (exit status $end_status)"
  else
    echo "PASS: $case during the close's save of $records records let it finish" \
      "(exit status $end_status)"
  fi
  rm -rf "$folder"
done
