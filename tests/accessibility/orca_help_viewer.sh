#!/usr/bin/env bash
# The help viewer through a real screen reader, driven from the keyboard: Orca on a private
# session bus (see orca_session.sh). Opening the help says the text's name and the line at the
# caret, the title, then the first line of the text under it, and nothing long (the guide is
# some 15,000 characters); Down and Page Down say the line they reach; a say-all reads on from
# the caret; the contents are a tree named "Contents" whose plain topics are not called
# expanded or collapsed; coming back to the text says the line at the caret alone; Enter on a
# topic takes the caret to its title, which is said with the topic's first line, and reading
# goes on from the title.
# Usage: orca_help_viewer.sh <help viewer executable> <help file>
set -euo pipefail
viewer=$(realpath "$1")
guide=$(realpath "$2")
. "$(dirname "$0")/orca_session.sh"

orca_session_start

# Every utterance since the mark, each on one line: an utterance of many lines is joined.
utterances_since() {
  local since=$1
  tr -d '\r' <"$work/speech.log" | awk -v since="$since" '
    function done() { if (inside && n > since) print text; inside = 0 }
    /SPEECH OUTPUT: / { done(); n++; inside = 1; text = $0; sub(/.*SPEECH OUTPUT: /, "", text) }
    !/SPEECH OUTPUT: / && inside { text = text " " $0 }
    inside && /\{.established.: / { sub(/ ?\{.established.:.*/, "", text); done() }
    END { done() }'
}
# What Orca read since the mark, without the echo of the keys pressed ('page down ', with a
# space before the closing quote).
read_since() { utterances_since "$1" | grep -v " '$" || true; }
# Waits for Orca to read something since the mark; prints the first such utterance.
first_read_since() {
  local since=$1
  read_something() { [ -n "$(read_since "$since")" ]; }
  wait_for 200 read_something || fail "Orca read nothing after the key"
  read_since "$since" | head -n1 | sed "s/^'//; s/'$//"
}
# Presses the key until Orca reads something (a busy Orca can swallow a key), at most 5 times;
# prints what it read first.
press_and_read() {
  local key=$1 since
  for _ in 1 2 3 4 5; do
    since=$(mark)
    xdotool key "$key"
    read_something_now() { [ -n "$(read_since "$since")" ]; }
    if wait_for 50 read_something_now; then
      first_read_since "$since"
      return 0
    fi
  done
  fail "pressing $key made Orca read nothing"
}
# Waits up to 20 s for an utterance with the text $2 that is followed by one with the text $3,
# after the mark $1: the name of the control, then what it reads.
expect_said_then() {
  local since=$1 first=$2 then=$3
  said_in_turn() { utterances_since "$since" | grep -A1 -F -- "$first" | tail -n +2 | grep -qF -- "$then"; }
  wait_for 200 said_in_turn || fail "Orca did not say \"$then\" after \"$first\""
  echo "said: $first, then $then"
}
# Presses the key until Orca says the text after it (a busy Orca can swallow a key), at most
# 5 times.
press_until_said() {
  local key=$1 text=$2 since
  for _ in 1 2 3 4 5; do
    since=$(mark)
    xdotool key "$key"
    said_then() { said_since "$since" | grep -qF -- "$text"; }
    if wait_for 50 said_then; then
      echo "said: $text"
      return 0
    fi
  done
  fail "pressing $key never made Orca say \"$text\""
}
# The longest utterance since the mark, in characters.
longest_since() { utterances_since "$1" | awk '{ if (length($0) > max) max = length($0) } END { print max + 0 }'; }
# The guide's first paragraph as one line, the way it wraps on the screen aside.
first_paragraph=$(awk 'NR > 2 && /^$/ { exit } NR > 2 { printf "%s ", $0 }' "$guide")
in_first_paragraph() { [ -n "$1" ] && [[ "$first_paragraph" == *"$1"* ]]; }

mkdir -p "$work/data"
(cd "$work/data" && exec "$viewer" velstrom.hlp) >"$work/app.log" 2>&1 9>&- &
orca_session_track $!
opened=$(mark)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velstrom Help$' | head -n1) ||
  fail "the help window did not appear"
xdotool windowfocus --sync "$window"

# Opening: the text by its name, then the title at the caret, then the first line of the text
# under it; never the guide whole.
expect_said_then "$opened" "Help text read only text" "'Velstrom Help.'"
expect_said_then "$opened" "'Velstrom Help.'" "'Velstrom is a small database"
longest=$(longest_since "$opened")
[ "$longest" -lt 200 ] || fail "opening the help said $longest characters at once"
echo "longest utterance on opening: $longest characters"

# Down says the first line of the text under the title, and the next Down the line after it.
line1=$(press_and_read Down)
[[ "$line1" == "Velstrom is a small database"* ]] || fail "Down said \"$line1\", not the first line"
echo "Down said: $line1"
line2=$(press_and_read Down)
if ! in_first_paragraph "$line2" || [ "$line2" = "$line1" ]; then
  fail "the second Down said \"$line2\", not the next line of the text"
fi
echo "Down said: $line2"
# Page Down says the line the caret lands on, somewhere further on.
since=$(mark)
page=$(press_and_read Next)
if in_first_paragraph "$page"; then
  fail "Page Down said \"$page\", still in the first paragraph"
fi
echo "Page Down said: $page"
longest=$(longest_since "$since")
[ "$longest" -lt 200 ] || fail "Page Down said $longest characters at once"

# Back to the top; Shift+Tab goes to the contents, a tree named so, which names its current
# topic: the first, which holds the others and is open.
press_and_read ctrl+Home >/dev/null
since=$(mark)
press_until_said shift+Tab "Contents tree"
expect_said_then "$since" "Contents tree" "Velstrom Help expanded"
# Back in the text by Tab: the line at the caret alone; the first line is told only on
# opening and after Enter on a topic. (Orca speaks one focus at once: what it adds to the line
# is written with it.)
since=$(mark)
press_until_said Tab "Help text read only text"
expect_said_then "$since" "Help text read only text" "'Velstrom Help.'"
after_title=$(utterances_since "$since" | grep -A1 -F "'Velstrom Help.'" | sed -n 2p)
if [[ "$after_title" == *"Velstrom is a small database"* ]]; then
  fail "coming back to the text told its first line again"
fi
since=$(mark)
press_until_said shift+Tab "Contents tree"
expect_said_then "$since" "Contents tree" "Velstrom Help expanded"
# A plain topic is neither open nor closed.
for expected in "The main window" "The fields and their units"; do
  since=$(mark)
  topic=$(press_and_read Down)
  [[ "$topic" == "$expected"* ]] || fail "Down in the contents said \"$topic\", not $expected"
  if utterances_since "$since" | grep -qiE "expanded|collapsed"; then
    fail "the plain topic \"$expected\" was said to be expanded or collapsed"
  fi
  echo "topic: $topic"
done

# Enter takes the caret to the topic's title in the text, and reading goes on from there.
since=$(mark)
press_until_said Return "Help text read only text"
expect_said_then "$since" "Help text read only text" "'The fields and their units.'"
expect_said_then "$since" "'The fields and their units.'" "'Every field is plain text"
line=$(press_and_read Down)
[[ "$line" == "Every field is plain text"* ]] || fail "Down after the title said \"$line\""
echo "Down said: $line"

# Say-all (the keypad's plus) reads on from the caret: the next lines of the topic.
since=$(mark)
xdotool key KP_Add
expect_said "$since" "Velstrom stores exactly what you type"
expect_said "$since" "What to enter"
echo "PASS: Orca read the help line by line from the caret, and the contents as a tree"
