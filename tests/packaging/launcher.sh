#!/usr/bin/env bash
# The installed launcher as a user starts it, under a virtual X server: it makes the working
# folder (~/Velstrom, or VELSTROM_HOME), puts the sample materials there when no data file is
# there whatever the case of its name, never touches a data file that is, and starts the
# installed program there; the program's Help > Help starts the installed viewer in that folder.
# Usage: launcher.sh <build folder> <source folder>
set -euo pipefail
build=$(realpath "$1")
. "$(dirname "$0")/session.sh"
need_tools Xvfb xdotool

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed"
sample="$prefix/share/velstrom/VELSTROM.DAT"
start_x_server

# A session's environment: nothing of ours but the display (and a sanitizer build's settings).
session=(PATH=/usr/bin:/bin DISPLAY="$DISPLAY")
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!name:-}" ] && session+=("$name=${!name}")
done

# Starts the launcher with the environment given (HOME and perhaps VELSTROM_HOME), waits for
# the main window and sets `app_pid` and `main_window`.
launch() {
  env -i "${session[@]}" "$@" "$prefix/bin/velstrom" >>"$work/app.log" 2>&1 &
  app_pid=$!
  started_pids+=("$app_pid")
  main_window=$(x_wait_for_window "$app_pid" "Velstrom - Korvathen") || fail "the main window did not appear"
  [ "$(readlink "/proc/$app_pid/exe")" = "$(readlink -f "$prefix/lib/velstrom/velstrom")" ] ||
    fail "the launcher started $(readlink "/proc/$app_pid/exe")"
}

# The program works in `folder`; Esc closes it with a clean exit.
works_in_and_closes() {
  local folder=$1
  [ "$(readlink "/proc/$app_pid/cwd")" = "$(cd "$folder" && pwd -P)" ] ||
    fail "the program works in $(readlink "/proc/$app_pid/cwd"), not $folder"
  press_in "$main_window" Escape
  x_wait_for_end "$app_pid" || fail "the program did not end after Esc"
  wait "$app_pid" || fail "the program ended with an error"
}

# 1. A new user: ~/Velstrom is made and gets the sample materials; Help > Help starts the
# installed viewer there, as "winhlp32.EXE velstrom.hlp".
home="$work/home1"
mkdir "$home"
launch HOME="$home"
cmp "$sample" "$home/Velstrom/VELSTROM.DAT" || fail "the new folder did not get the sample materials"
[ -w "$home/Velstrom/VELSTROM.DAT" ] || fail "the user cannot write the sample data file"
press_in "$main_window"
x_open_menu "$app_pid" alt+h || fail "Alt+H opened no Help menu"
xdotool key h
viewer_pid=""
for _ in $(seq 200); do
  viewer_pid=$(pids_with_window "Velstrom Help")
  [ -n "$viewer_pid" ] && break
  sleep 0.1
done
[ -n "$viewer_pid" ] || fail "Help > Help showed no help window"
started_pids+=($viewer_pid)
[ "$(readlink "/proc/$viewer_pid/exe")" = "$(readlink -f "$prefix/lib/velstrom/winhlp32.EXE")" ] ||
  fail "Help > Help started $(readlink "/proc/$viewer_pid/exe")"
[ "$(tr '\0' ' ' <"/proc/$viewer_pid/cmdline")" = "$(readlink -f "$prefix/lib/velstrom/winhlp32.EXE") velstrom.hlp " ] ||
  fail "the viewer was started as: $(tr '\0' ' ' <"/proc/$viewer_pid/cmdline")"
[ "$(readlink "/proc/$viewer_pid/cwd")" = "$(cd "$home/Velstrom" && pwd -P)" ] ||
  fail "the viewer works in $(readlink "/proc/$viewer_pid/cwd")"
press_in "$(x_wait_for_window "$viewer_pid" "Velstrom Help")" Escape
x_wait_for_end "$viewer_pid" || fail "the viewer did not close on Esc"
works_in_and_closes "$home/Velstrom"
cmp "$sample" "$home/Velstrom/VELSTROM.DAT" || fail "the unchanged sample data was rewritten"
echo "new user: ~/Velstrom made with the sample materials; Help > Help started the installed viewer"

# 2. A user's own data file, named in another case: left alone, and no second one beside it.
# Unsorted, so that any rewrite would show.
home="$work/home2"
mkdir -p "$home/Velstrom"
{
  printf '%-1664s' "Zinc"
  printf '%-1664s' "Aluminium"
} >"$home/Velstrom/velstrom.dat"
cp "$home/Velstrom/velstrom.dat" "$work/own.dat"
launch HOME="$home"
works_in_and_closes "$home/Velstrom"
[ "$(ls "$home/Velstrom")" = "velstrom.dat" ] || fail "the folder now holds: $(ls "$home/Velstrom")"
cmp "$work/own.dat" "$home/Velstrom/velstrom.dat" || fail "the user's own data file was changed"
echo "own data file: velstrom.dat left as it was, no sample beside it"

# 3. VELSTROM_HOME names another folder, not yet made: that one is made and used, and
# ~/Velstrom is not.
home="$work/home3"
mkdir "$home"
launch HOME="$home" VELSTROM_HOME="$work/elsewhere/materials"
works_in_and_closes "$work/elsewhere/materials"
cmp "$sample" "$work/elsewhere/materials/VELSTROM.DAT" || fail "VELSTROM_HOME did not get the sample"
[ ! -e "$home/Velstrom" ] || fail "~/Velstrom was made although VELSTROM_HOME names another folder"
echo "VELSTROM_HOME: the named folder made and used"

# 4. A working folder that cannot be made: the launcher says so and starts nothing.
touch "$work/not-a-folder"
status=0
env -i "${session[@]}" HOME="$work" VELSTROM_HOME="$work/not-a-folder" \
  "$prefix/bin/velstrom" >"$work/refused.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the launcher ended with $status for a working folder that is a file"
grep -q "cannot use $work/not-a-folder as the working folder" "$work/refused.out" ||
  fail "the launcher said: $(cat "$work/refused.out")"
[ -z "$(pids_with_window "Velstrom - Korvathen")" ] || fail "a main window is up"

# 5. Every other way the working folder cannot be set up: the launcher's own message, status 1,
# no program started and nothing left behind. A read-only folder holds no data file to start
# from and takes no sample; an administrator writes into any folder, so as root the launcher
# runs as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 0755 "$work"
fi
mkdir -m 0555 "$work/read-only"
refusal_of() {
  local expected=$1
  shift
  status=0
  "${as_user[@]}" env -i "${session[@]}" "$@" "$prefix/bin/velstrom" >"$work/refused.out" 2>&1 ||
    status=$?
  [ "$status" -eq 1 ] || fail "the launcher ended with $status ($*): $(cat "$work/refused.out")"
  [ "$(cat "$work/refused.out")" = "$expected" ] ||
    fail "the launcher said: $(cat "$work/refused.out") ($*)"
  [ -z "$(pids_with_window "Velstrom - Korvathen")" ] || fail "a main window is up ($*)"
}
refusal_of "velstrom: cannot put the sample materials into $work/read-only/VELSTROM.DAT, so Velstrom does not start; set VELSTROM_HOME to a folder you can write (Permission denied)" \
  HOME="$work" VELSTROM_HOME="$work/read-only"
[ -z "$(ls -A "$work/read-only")" ] || fail "the read-only folder now holds: $(ls -A "$work/read-only")"
refusal_of "velstrom: cannot use $work/read-only/materials as the working folder (Permission denied)" \
  HOME="$work" VELSTROM_HOME="$work/read-only/materials"
mkdir -m 0600 "$work/closed"
refusal_of "velstrom: cannot use $work/closed as the working folder (Permission denied)" \
  HOME="$work" VELSTROM_HOME="$work/closed"
refusal_of "velstrom: there is no working folder: neither HOME nor VELSTROM_HOME is set"
echo "setup failures: each with its own message and status 1, nothing started"
echo "PASS: the launcher prepares the working folder and starts the installed program"
