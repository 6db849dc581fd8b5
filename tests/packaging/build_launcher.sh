#!/usr/bin/env bash
# The launcher of the build folder, which scripts/run starts: the installed launcher's rule for
# a first start, on the build's own program and sample. Without a display the program ends
# with its message and status 1, after the launcher has put the sample into the new folder.
# Usage: build_launcher.sh <build folder> <source folder>
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

launcher="$build/launcher/velstrom"
[ -x "$launcher" ] || fail "$launcher is not there or cannot be started"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY VELSTROM_HOME="$work/Velstrom" XDG_RUNTIME_DIR="$work" \
  "$launcher" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the program ended with $status: $(cat "$work/out")"
grep -q "Put the sample materials into $work/Velstrom/VELSTROM.DAT" "$work/out" ||
  fail "the launcher did not say where the sample went: $(cat "$work/out")"
grep -q "no display was found" "$work/out" || fail "the build's program did not start: $(cat "$work/out")"
cmp -s "$work/Velstrom/VELSTROM.DAT" "$build/sample/VELSTROM.DAT" || fail "VELSTROM.DAT is not the sample"
cmp -s "$work/Velstrom/VELSTROM-families.csv" "$build/sample/VELSTROM-families.csv" ||
  fail "VELSTROM-families.csv is not the sample's"
echo "the build folder's launcher set up the working folder and started the build's program"
