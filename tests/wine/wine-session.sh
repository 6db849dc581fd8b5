# A Wine session of a test's own, for tests that start programs as a user would: a new home
# (Wine links the prefix user's Documents and Desktop to it), an X server and a prefix.
# Sourced; velstrom_wine_session_start makes a temporary folder $work, sets HOME (inside it),
# DISPLAY and WINEPREFIX, and the session and the folder end with the script, however it ends.
. "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_server.sh"

session_prefix=
velstrom_wine_session_end() {
  [ -n "$session_prefix" ] && velstrom_wine_end "$session_prefix"
  x_server_stop
  session_prefix=
}

velstrom_wine_session_start() {
  work=$(mktemp -d)
  trap 'velstrom_wine_session_end; rm -rf "$work"' EXIT
  trap 'exit 143' TERM INT HUP
  # The home comes first: the prefix links Documents to the home it finds when it is made.
  export HOME="$work/home"
  mkdir -p "$HOME"
  # A screen of the size the test asks for in VELSTROM_WINE_SCREEN (WIDTHxHEIGHTxDEPTH).
  x_server_start /dev/null "${VELSTROM_WINE_SCREEN:-1280x1024x24}" || return 1
  session_prefix=$(velstrom_wine_make_fresh) || return 1
  velstrom_wine_env "$session_prefix"
}
