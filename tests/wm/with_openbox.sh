#!/usr/bin/env sh
# Runs a test program under a virtual X server with a real window manager (openbox), as a user's
# desktop has one; exits 77 (skipped) when Xvfb or openbox is not installed.
# Usage: with_openbox.sh <test program> [arguments]
set -eu
for tool in Xvfb openbox xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

. "$(dirname "$0")/../support/x_server.sh"

work=$(mktemp -d)
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  x_server_stop
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The server must not reset while openbox starts: each xprop below is its only client then.
x_server_start "$work/xvfb.log" || exit 1

# A configuration of our own, so that the user's openbox settings play no part.
mkdir -p "$work/config/openbox"
cp /etc/xdg/openbox/rc.xml "$work/config/openbox/rc.xml" 2>/dev/null || true
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has named itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "FAIL: openbox did not start" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb "$@"
