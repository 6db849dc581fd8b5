#!/bin/sh
# A packager's build: `cmake -S <source> -B <folder>` with the default generator (Unix
# Makefiles) and no options, in a folder that does not exist yet. Configures it, then builds
# the step that installs the report page's libraries with npm into a folder it makes itself,
# the one a fresh build folder lacks. (The whole build with Makefiles is what the Ninja build
# of the suite already compiles; only the custom steps depend on the generator.)
# Usage: configure_and_build_npm_step.sh <source folder>
set -eu
source_folder=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CMAKE_GENERATOR
if ! cmake -S "$source_folder" -B "$work/build" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "FAIL: a plain configure in a fresh folder failed" >&2
    exit 1
fi
if ! grep -qx "CMAKE_GENERATOR:INTERNAL=Unix Makefiles" "$work/build/CMakeCache.txt"; then
    echo "FAIL: the default generator here is not Unix Makefiles" >&2
    exit 1
fi
cmake --build "$work/build" --target velstrom_report_assets
test -s "$work/build/tools/report_assets.cpp"
echo "a fresh Makefiles build folder ran the npm step"
