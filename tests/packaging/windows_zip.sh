#!/usr/bin/env bash
# The Windows zip as CPack makes it from the install rules of this (cross-compiled) build: one
# folder Velstrom with exactly the shipped files, the README with Windows line ends, the
# programs stripped of their debugging symbols.
# Usage: windows_zip.sh <build folder>
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/cpack") \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
zip_file="$work/dist/velstrom-win32.zip"
[ -f "$zip_file" ] || fail "cpack made no dist/velstrom-win32.zip: $(ls -R "$work/dist" 2>&1)"

expected="Velstrom/README.txt
Velstrom/VELSTROM-families.csv
Velstrom/VELSTROM.DAT
Velstrom/velstrom-data.exe
Velstrom/velstrom.exe
Velstrom/velstrom.hlp
Velstrom/winhlp32.EXE"
actual=$(cmake -E tar tf "$zip_file" | grep -v '/$' | LC_ALL=C sort)
[ "$actual" = "$(echo "$expected" | LC_ALL=C sort)" ] ||
  fail "the zip holds:
$actual"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip_file")
folder="$work/unpacked/Velstrom"
# Every line of the README ends in CR LF, and it is the source's text otherwise.
[ "$(grep -c $'\r$' "$folder/README.txt")" = "$(wc -l <"$folder/README.txt")" ] ||
  fail "README.txt has lines without CR LF"
# The source's text with the project's version in the installer's name.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "the build's cache names no project version"
cmp -s <(tr -d '\r' <"$folder/README.txt") \
  <(sed "s/@PROJECT_VERSION@/$version/g" "$(dirname "$0")/../../packaging/windows/README.txt") ||
  fail "README.txt is not the text of packaging/windows/README.txt"
grep -q "velstrom-$version.0.msi" "$folder/README.txt" || fail "README.txt names another installer"
cmp -s "$folder/velstrom.hlp" "$(dirname "$0")/../../helpviewer/velstrom.hlp" ||
  fail "velstrom.hlp is not the guide"
for program in velstrom.exe velstrom-data.exe winhlp32.EXE; do
  if i686-w64-mingw32-objdump -h "$folder/$program" | grep -q '\.debug_info'; then
    fail "$program keeps its debugging symbols"
  fi
done
echo "the zip holds the folder Velstrom with the shipped files"
