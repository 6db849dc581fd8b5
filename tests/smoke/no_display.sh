#!/usr/bin/env bash
# Started where there is no desktop (no DISPLAY at all, or one that no X server answers), the
# program says plainly that it needs one and ends with status 1: no abort, no advice to
# reinstall, and the working folder untouched.
set -euo pipefail
program=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Prints the exit status; the program's error output goes to $work/err.
run_without_desktop() {
  local status=0
  (cd "$work/folder" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$@" "$program") \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
  echo "$status"
}

check_case() {
  local name=$1
  shift
  rm -rf "$work/folder"
  mkdir "$work/folder"
  local status
  status=$(run_without_desktop "$@")
  [ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "$name: exit status $status, not 1"; }
  grep -q "needs a graphical desktop" "$work/err" || { cat "$work/err" >&2; fail "$name: no plain message"; }
  grep -q "no display was found" "$work/err" || { cat "$work/err" >&2; fail "$name: no plain message"; }
  if grep -qi "reinstall" "$work/err"; then
    fail "$name: the toolkit's advice to reinstall is shown"
  fi
  [ -z "$(ls -A "$work/folder")" ] || fail "$name: the working folder was written to"
  echo "ok: $name"
}

check_case "no DISPLAY" -u DISPLAY
check_case "the X platform asked for, no DISPLAY" -u DISPLAY QT_QPA_PLATFORM=xcb
# A display no server answers: the socket folder is one of our own, empty.
mkdir "$work/x11"
check_case "a display that does not answer" DISPLAY="unix:$work/x11/X0"
echo "PASS: without a desktop the program says so and ends with status 1"
