#!/bin/sh
# The program without Node.js and npm: a configure with -DBUILD_TESTING=OFF on a system where
# neither can be found succeeds, says that the data tool is left out, and what it builds (the
# default target, the program among it) runs no npm or node step. (Ninja's dry run lists the
# steps without running them: the compile itself is the one the suite's own build does.)
# Usage: build_without_npm.sh <source folder>
set -eu
source_folder=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The folders that hold node and npm, under every name they have on the PATH or in CMake's own
# list (/bin is /usr/bin on a merged system), kept from every search of the configure. The
# compiler and Ninja are in the same folders, so they are named to it.
ignored=""
for tool in node nodejs npm; do
    found=$(command -v "$tool" || true)
    [ -n "$found" ] || continue
    real=$(readlink -f "$(dirname "$found")")
    for folder in $(echo "$PATH" | tr ':' ' ') /bin /usr/bin /usr/local/bin /sbin /usr/sbin; do
        [ "$(readlink -f "$folder" 2>/dev/null)" = "$real" ] && ignored="$ignored${ignored:+;}$folder"
    done
done
[ -n "$ignored" ] || { echo "SKIP: there is no node or npm to hide"; exit 77; }
if ! cmake -S "$source_folder" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_IGNORE_PATH="$ignored" \
        -DCMAKE_MAKE_PROGRAM="$(command -v ninja)" -DCMAKE_CXX_COMPILER="$(command -v c++)" \
        >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "FAIL: the configure without npm failed" >&2
    exit 1
fi
if grep -q "VELSTROM_N[OP][DM]E*:FILEPATH=/" "$work/build/CMakeCache.txt"; then
    echo "FAIL: the configure found node or npm although they were hidden" >&2
    exit 1
fi
grep -q "velstrom-data and the sample data file are not built" "$work/configure.log" || {
    echo "FAIL: the configure did not say that the data tool is left out" >&2
    exit 1
}
ninja -C "$work/build" -t targets all | grep -q "^app/velstrom:" || {
    echo "FAIL: the program is not among the targets" >&2
    exit 1
}
ninja -C "$work/build" -n all >"$work/steps.log"
if grep -Ei "npm|node" "$work/steps.log"; then
    echo "FAIL: building the program runs an npm or node step" >&2
    exit 1
fi
echo "the program builds without Node.js and npm"
