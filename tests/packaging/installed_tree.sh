#!/usr/bin/env bash
# The tree that `cmake --install` lays out: every file in its place and nothing else (no help
# viewer on the PATH), a desktop entry and metainfo that the desktop's own validators accept and
# that agree with the tree, manual pages that render without a warning, and icons of the sizes
# their folders say.
# Usage: installed_tree.sh <build folder> <source folder>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
. "$(dirname "$0")/session.sh"
need_tools desktop-file-validate appstreamcli man identify

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed"

expected="bin/velstrom
bin/velstrom-data
lib/velstrom/velstrom
lib/velstrom/winhlp32.EXE
share/applications/velstrom.desktop
share/doc/velstrom/changelog.Debian.gz
share/doc/velstrom/copyright
share/icons/hicolor/128x128/apps/velstrom.png
share/icons/hicolor/16x16/apps/velstrom.png
share/icons/hicolor/24x24/apps/velstrom.png
share/icons/hicolor/256x256/apps/velstrom.png
share/icons/hicolor/32x32/apps/velstrom.png
share/icons/hicolor/48x48/apps/velstrom.png
share/icons/hicolor/64x64/apps/velstrom.png
share/icons/hicolor/scalable/apps/velstrom.svg
share/man/man1/velstrom-data.1.gz
share/man/man1/velstrom.1.gz
share/metainfo/org.example.velstrom.metainfo.xml
share/velstrom/VELSTROM-families.csv
share/velstrom/VELSTROM.DAT
share/velstrom/velstrom.hlp"
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$(echo "$expected" | LC_ALL=C sort)" ] ||
  fail "the installed files differ from the layout:
$(diff <(echo "$expected" | LC_ALL=C sort) <(echo "$actual") || true)"
for program in bin/velstrom bin/velstrom-data lib/velstrom/velstrom lib/velstrom/winhlp32.EXE; do
  [ -x "$prefix/$program" ] || fail "$program is not executable"
done
cmp "$source/helpviewer/velstrom.hlp" "$prefix/share/velstrom/velstrom.hlp" ||
  fail "the installed guide is not the shipped one"
cmp "$build/sample/VELSTROM.DAT" "$prefix/share/velstrom/VELSTROM.DAT" ||
  fail "the installed sample data is not the built one"
cmp "$source/sample/VELSTROM-families.csv" "$prefix/share/velstrom/VELSTROM-families.csv" ||
  fail "the installed families of the sample are not the shipped ones"
echo "layout: $(echo "$actual" | wc -l) files in their places"

# The desktop entry: valid, in the menu's sections, starting the launcher on the PATH.
desktop="$prefix/share/applications/velstrom.desktop"
desktop-file-validate "$desktop" >"$work/desktop-validate.log" 2>&1 ||
  fail "desktop-file-validate refuses the desktop entry"
[ "$(sed -n 's/^Categories=//p' "$desktop")" = "Education;Science;Engineering;" ] ||
  fail "the desktop entry's categories are $(sed -n 's/^Categories=//p' "$desktop")"
[ "$(sed -n 's/^Exec=//p' "$desktop")" = "velstrom" ] || fail "the desktop entry starts something else"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "velstrom" ] || fail "the desktop entry shows another icon"
echo "desktop entry: valid"

# The metainfo: valid, naming the desktop entry and the release, with the screenshot of the
# README at its real size.
metainfo="$prefix/share/metainfo/org.example.velstrom.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/metainfo-validate.log" 2>&1 ||
  fail "appstreamcli refuses the metainfo"
appstreamcli validate-tree --no-net "$prefix" >"$work/tree-validate.log" 2>&1 ||
  fail "appstreamcli refuses the installed tree"
grep -q '<launchable type="desktop-id">velstrom.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the desktop entry"
grep -q '<release version="2.3"' "$metainfo" || fail "the metainfo lacks the release 2.3"
screenshot=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\(docs/[^<]*\)</image>.*|\1x\2 \3|p' "$metainfo")
[ -n "$screenshot" ] || fail "the metainfo has no screenshot from docs/"
[ "$(identify -format '%wx%h' "$source/${screenshot#* }")" = "${screenshot%% *}" ] ||
  fail "the screenshot ${screenshot#* } is not ${screenshot%% *}"
echo "metainfo: valid, screenshot ${screenshot#* } at ${screenshot%% *}"

# The manual pages: found under their names, rendered without a warning.
for page in velstrom velstrom-data; do
  file="$prefix/share/man/man1/$page.1.gz"
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$work/man-$page.log") ||
    fail "man cannot show $page(1)"
  [ ! -s "$work/man-$page.log" ] || fail "man warns about $page(1)"
  echo "$rendered" | grep -A1 '^NAME' | grep -q "^ *$page - " || fail "$page(1) names another program"
done
echo "manual pages: velstrom(1), velstrom-data(1) render cleanly"

# The icons: each PNG the size of its folder, the Windows icon holding the sizes Windows shows.
for png in "$prefix"/share/icons/hicolor/*x*/apps/velstrom.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(identify -format '%wx%h' "$png")" = "$size" ] || fail "the $size icon is $(identify -format '%wx%h' "$png")"
done
ico_sizes=$(identify -format '%w ' "$source/platform/win32/resources/velstrom.ico")
[ "$ico_sizes" = "16 24 32 48 256 " ] || fail "velstrom.ico holds the sizes $ico_sizes"
echo "PASS: installed tree, desktop entry, metainfo, manual pages and icons"
