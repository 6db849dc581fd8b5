#!/usr/bin/env bash
# The Debian package on this machine, as an administrator and a student meet it: the package
# made from this build passes lintian, installs with apt-get, starts from its menu entry's
# command for a user with a new home (window up, sample materials in ~/Velstrom), closes, and
# purges without leaving a file of its own behind. It installs into the system, so it runs only
# as root, and one at a time on the machine.
# Usage: debian_package.sh <build folder> <source folder>
set -euo pipefail
build=$(realpath "$1")
. "$(dirname "$0")/session.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
need_tools cpack apt-get dpkg lintian Xvfb xdotool flock
if grep -q '^VELSTROM_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
  echo "SKIP: a sanitizer build is not one to package"
  exit 77
fi

# One run of this test on the machine at a time; each apt-get waits for any other apt-get.
exec 9>/tmp/velstrom-package-test.lock
flock 9
apt() {
  flock /tmp/apt.lock env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}
if dpkg-query -W -f='${Status}' velstrom 2>/dev/null | grep -q 'installed'; then
  echo "SKIP: a velstrom package is already installed here; it is not this test's to remove"
  exit 77
fi

mkdir "$work/dist"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/cpack") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed"
debs=("$work"/dist/velstrom_*_amd64.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package"
deb=${debs[0]#"$work/"}
lintian --fail-on error "$work/$deb" >"$work/lintian.log" 2>&1 || fail "lintian reports errors"
echo "built ./$deb; lintian reports no error"

# From here on the package is removed again whatever happens.
extra_cleanup="apt purge -y -qq velstrom >/dev/null 2>&1 || true"
(cd "$work" && apt install -y -qq --no-install-recommends "./$deb") >"$work/apt-install.log" 2>&1 ||
  fail "apt-get install ./$deb failed"
files=$(dpkg -L velstrom) || fail "dpkg does not list the installed package"
for needed in /usr/bin/velstrom /usr/bin/velstrom-data /usr/lib/velstrom/velstrom \
  /usr/lib/velstrom/winhlp32.EXE /usr/share/velstrom/velstrom.hlp /usr/share/velstrom/VELSTROM.DAT \
  /usr/share/velstrom/VELSTROM-families.csv \
  /usr/share/applications/velstrom.desktop; do
  echo "$files" | grep -qx "$needed" || fail "the package does not hold $needed"
done
[ ! -e /usr/bin/winhlp32.EXE ] || fail "the help viewer is on the PATH"
echo "installed: $(echo "$files" | wc -l) paths"

# The menu entry's command, as a desktop starts it: its words, without field codes, found on the
# PATH, in a session with a new home and nothing else of ours.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/velstrom.desktop | head -n1)
read -r -a command <<<"${exec_line//%[fFuUick]/}"
start_x_server
home="$work/home"
mkdir "$home"
(cd / && exec env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" \
  "${command[@]}") >"$work/app.log" 2>&1 &
app_pid=$!
started_pids+=("$app_pid")
main_window=$(x_wait_for_window "$app_pid" "Velstrom - Korvathen") || fail "the main window did not appear"
[ "$(readlink "/proc/$app_pid/exe")" = /usr/lib/velstrom/velstrom ] ||
  fail "the menu entry started $(readlink "/proc/$app_pid/exe")"
[ "$(readlink "/proc/$app_pid/cwd")" = "$home/Velstrom" ] ||
  fail "the program works in $(readlink "/proc/$app_pid/cwd")"
cmp /usr/share/velstrom/VELSTROM.DAT "$home/Velstrom/VELSTROM.DAT" ||
  fail "the new home did not get the sample materials"
echo "started '$exec_line' from the menu entry: window $main_window, sample materials in ~/Velstrom"
press_in "$main_window" Escape
x_wait_for_end "$app_pid" || fail "the program did not end after Esc"
wait "$app_pid" || fail "the program ended with an error"

apt purge -y -qq velstrom >"$work/apt-purge.log" 2>&1 || fail "apt-get purge velstrom failed"
extra_cleanup=""
if dpkg -L velstrom >/dev/null 2>&1; then
  fail "dpkg still lists the package's files"
fi
left=""
while IFS= read -r path; do
  # Folders that other packages share (/usr, /usr/share/man/man1, ...) stay, and should.
  if [ -e "$path" ] && ! [ -d "$path" ]; then
    left+="$path "
  fi
done <<<"$files"
for folder in /usr/lib/velstrom /usr/share/velstrom /usr/share/doc/velstrom; do
  [ ! -e "$folder" ] || left+="$folder "
done
[ -z "$left" ] || fail "left behind after the purge: $left"
echo "PASS: installed, started from the menu entry, closed, purged without a trace"
