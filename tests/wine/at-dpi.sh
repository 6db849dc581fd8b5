#!/usr/bin/env bash
# Runs a Windows test program in a Wine session of its own whose screen has the given DPI (the
# Display settings' scale: 96 is 100 %, 144 is 150 %, 192 is 200 %):
#   at-dpi.sh DPI PROGRAM [ARGUMENTS...]
# The program is told the DPI in VELSTROM_EXPECTED_DPI. The exit status is the program's.
set -uo pipefail
dpi=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-session.sh"

velstrom_wine_session_start || { echo "no Wine session" >&2; exit 1; }
# Each Wine process reads the DPI when it starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  </dev/null >/dev/null 2>&1 || { echo "setting LogPixels failed" >&2; exit 1; }
export VELSTROM_EXPECTED_DPI=$dpi
wine "$@"
