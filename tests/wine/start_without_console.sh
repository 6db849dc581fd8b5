#!/usr/bin/env bash
# Started as Explorer starts a program (wine start), velstrom.exe opens its form and no console
# window; the console program velstrom-data.exe, started the same way, does open one, which
# shows that the check would see a console:
#   start_without_console.sh VELSTROM_EXE VELSTROM_DATA_EXE
set -euo pipefail
program=$(realpath "$1")
tool=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-session.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

velstrom_wine_session_start || fail "no Wine session"
mkdir "$work/class"
cp "$program" "$tool" "$work/class/"

# Waits up to 30 s for a visible window whose title matches; prints its id.
wait_for_window() {
  local found
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# A console window is titled with the program's path, e.g. C:\...\velstrom-data.exe.
consoles_of() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | while read -r id; do
    xdotool getwindowname "$id" 2>/dev/null
  done | grep -iF "$1" || true
}

(cd "$work/class" && wine start velstrom.exe </dev/null >"$work/start.log" 2>&1) ||
  { cat "$work/start.log" >&2; fail "wine start velstrom.exe failed"; }
window=$(wait_for_window '^Velstrom - Korvathen$') || fail "no window \"Velstrom - Korvathen\""
# The form is up; a console would have been made before it.
[ -z "$(consoles_of velstrom.exe)" ] || fail "a console opened beside the form: $(consoles_of velstrom.exe)"
echo "velstrom.exe: the form and no console"

# Reading the CSV from its console's input, it waits there: its console stays up to be seen.
(cd "$work/class" && wine start velstrom-data.exe import - out.dat </dev/null >"$work/tool.log" 2>&1) ||
  { cat "$work/tool.log" >&2; fail "wine start velstrom-data.exe failed"; }
wait_for_window 'velstrom-data' >/dev/null ||
  fail "velstrom-data.exe opened no console: the check could not see one"
echo "PASS: velstrom.exe opens no console; the console program velstrom-data.exe does"
