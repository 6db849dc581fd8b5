#!/usr/bin/env bash
# A blind student's session through a real screen reader: Orca on a private session bus with
# the AT-SPI bus, the program under its own virtual X server, driven from the keyboard. What
# Orca says is read back from its debug file ("SPEECH OUTPUT: '...'" lines): the delete
# question, the Material Name notice, the About text and "not found" are spoken as they open,
# and after Next, Prior and Find the record on view is told; a focused box's value is read whole;
# a save at the end that takes a while is told as it begins and as it ends.
set -euo pipefail
program=$1
# x_open_menu; this test starts its X server itself.
. "$(dirname "$0")/../support/x_server.sh"

. "$(dirname "$0")/orca_session.sh"

orca_session_start
mkdir -p "$work/data"

# Three materials, already in the order a save gives them, so that nothing is rewritten.
for name in Aluminium Brass Copper; do
  printf '%-1664s' "$name"
done >"$work/data/VELSTROM.DAT"
cp "$work/data/VELSTROM.DAT" "$work/before.dat"

(cd "$work/data" && exec "$program") >"$work/app.log" 2>&1 9>&- &
app_group=$!
orca_session_track "$app_group"
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velstrom - Korvathen$' |
  head -n1) || fail "the main window did not appear"
xdotool windowfocus --sync "$window"

# Presses the key until Orca speaks the text (a control reached by Tab), at most 25 times.
press_until_said() {
  local key=$1 text=$2 since
  for _ in $(seq 25); do
    since=$(mark)
    xdotool key "$key"
    said_then() { said_since "$since" | grep -qF -- "$text"; }
    spoke_at_all() { [ "$(mark)" -gt "$since" ]; }
    wait_for 50 spoke_at_all || true
    if wait_for 5 said_then; then
      return 0
    fi
  done
  fail "pressing $key never reached \"$text\""
}
# Types the text key by key, each once Orca has echoed the one before: Qt hands every key to
# the screen reader first and waits for its answer.
type_heard() {
  local text=$1 i since
  for ((i = 0; i < ${#text}; i++)); do
    since=$(mark)
    xdotool type "${text:i:1}"
    expect_said "$since" "'${text:i:1} '" >/dev/null
  done
}
# One action by the keyboard, then what Orca must say.
act() {
  local text=$1
  shift
  local since
  since=$(mark)
  xdotool key "$@"
  expect_said "$since" "$text"
}

expect_said 0 "Material Name text"
# The whole value, its last letter too.
expect_said 0 "'Aluminium.'"

# Next and Prior tell the record they bring.
press_until_said shift+Tab "> Next push button"
act "Record 2 of 3: Brass" space
act "Record 3 of 3: Copper" space
press_until_said shift+Tab "Prior << push button"
act "Record 2 of 3: Brass" space

# The delete question is spoken as it opens; Esc answers Cancel.
press_until_said Tab "Delete push button"
act "Are you sure you wish to delete this record?" space
act "Delete push button" Escape

# About, from the Help menu: its letter once the menu is on the screen. A letter that comes
# before the menu is open goes to the form. Qt hands every key to the screen reader first and
# waits for its answer; a busy Orca can make Alt+H come to nothing, so it is pressed again
# while no menu shows.
menu_opened=false
for _ in 1 2 3; do
  if x_open_menu "$app_group" alt+h 15; then
    menu_opened=true
    break
  fi
done
$menu_opened || fail "Alt+H never opened the Help menu"
act "Korvathen Version 2.3" a
act "Delete push button" Return

# Find: the record found is told in the Find dialog; a missing text is said not found.
press_until_said shift+Tab "Find push button"
act "Find Text: text" space
type_heard "copper"
act "Record 3 of 3: Copper" Return
xdotool key ctrl+a
type_heard "zzz"
act "Sorry - not found!" Return
act "Find Material dialog" Return
act "Velstrom - Korvathen frame" Escape

# The Material Name notice, when Add finds the name box empty.
act "Material Name" alt+m
xdotool key ctrl+a BackSpace
press_until_said shift+Tab "Add push button"
act "You must specify a Material Name!" space
act "Material Name" Return

# A new record, and a save at the end that waits while another program holds the data file
# (as another copy of Velstrom does while it reads it): the window stays and says so.
type_heard "Zinc"
press_until_said shift+Tab "Add push button"
act "Record 4 of 4: Zinc" space
flock -x "$work/data/VELSTROM.DAT" sleep 120 </dev/null >/dev/null 2>&1 9>&- &
holder=$!
orca_session_track "$holder"
file_held() { ! flock -n "$work/data/VELSTROM.DAT" true; }
wait_for 50 file_held || fail "the data file could not be held"
act "Saving the records" Escape
since=$(mark)
kill -TERM -- "-$holder" 2>/dev/null || true
expect_said "$since" "The records are saved"
app_gone() { ! kill -0 "$app_group" 2>/dev/null; }
wait_for 100 app_gone || fail "the program did not end after its save"
[ "$(stat -c %s "$work/data/VELSTROM.DAT")" -eq $((4 * 1664)) ] ||
  fail "the four records were not saved"
echo "PASS: Orca spoke every question and notice, told each record, read values whole and told the save"
