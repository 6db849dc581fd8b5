# A Wine session of a test's own, for tests that start programs as a user would: a new home
# (Wine links the prefix user's Documents and Desktop to it), an X server and a prefix.
# Sourced; velstrom_wine_session_start sets HOME, DISPLAY and WINEPREFIX and the session ends
# with the script (trap EXIT). Needs $work, a temporary folder that the caller removes.
. "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"

session_xvfb_pid=
session_prefix=
velstrom_wine_session_end() {
  [ -n "$session_prefix" ] && velstrom_wine_end "$session_prefix"
  if [ -n "$session_xvfb_pid" ]; then
    kill "$session_xvfb_pid" 2>/dev/null || true
    wait "$session_xvfb_pid" 2>/dev/null || true
  fi
  session_prefix=
  session_xvfb_pid=
}

velstrom_wine_session_start() {
  # The home comes first: the prefix links Documents to the home it finds when it is made.
  export HOME="$work/home"
  mkdir -p "$HOME"
  local display_pipe="$work/display" display_number
  mkfifo "$display_pipe"
  # -noreset: the server would otherwise reset whenever its last client leaves (wineboot, reg)
  # and a Wine process connecting just then would find no display.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_pipe" </dev/null \
    >/dev/null 2>&1 &
  session_xvfb_pid=$!
  read -r display_number <"$display_pipe"
  export DISPLAY=":$display_number"
  session_prefix=$(velstrom_wine_make_fresh) || return 1
  velstrom_wine_env "$session_prefix"
}
