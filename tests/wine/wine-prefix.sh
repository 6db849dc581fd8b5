# Shell functions for a private 32-bit Wine prefix in a temporary folder. Sourced by
# run-under-wine and wine-prefix; everything here touches only the prefix it is given.

velstrom_wine_env() {
  export WINEPREFIX="$1" WINEARCH=win32 WINEDEBUG=-all
  # No Mono and no Gecko: they take minutes to install and no test needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# Makes the prefix in the (empty) folder $1 and leaves its wineserver running. Returns non-zero,
# naming the step on stderr, when a step fails.
velstrom_wine_make() {
  velstrom_wine_env "$1"
  # The prefix links the Windows user's Documents and Desktop to the home it finds when it is
  # made, and a program's side files go there: a prefix that the test run shares gets a home
  # inside itself, so that no run writes into the home of whoever runs the tests. (A session
  # of a test's own sets a home of its own before.)
  if [ "${VELSTROM_WINE_OWN_HOME:-0}" = 1 ]; then
    export HOME="$1/home"
    mkdir -p "$HOME"
  fi
  # The first Wine process starts wineserver and winedevice, which keep every inherited
  # descriptor open: started from ctest or a pipe they would hold its output open and the run
  # would never end. So the server is started first, persistent, with nothing attached.
  wineserver -p </dev/null >/dev/null 2>&1 || { echo "wineserver -p failed in $1" >&2; return 1; }
  wine wineboot -i </dev/null >/dev/null 2>&1 || { echo "wineboot -i failed in $1" >&2; return 1; }
  # Without a window manager each window that is hidden stalls for 2 s unless Wine manages
  # its windows itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 ||
    { echo "setting Managed=N failed in $1" >&2; return 1; }
  wine wineboot -u </dev/null >/dev/null 2>&1 || { echo "wineboot -u failed in $1" >&2; return 1; }
}

# Makes a prefix in a new temporary folder and prints its path. A new folder can get the inode
# of one just removed, and Wine names its server's socket folder after that inode, so a server
# of the old prefix that has not quite ended yet makes the new one fail at once. A failed
# folder is therefore kept until a new one has worked, so that its inode cannot come back.
velstrom_wine_make_fresh() {
  local failed=() prefix attempt
  for attempt in 1 2 3; do
    prefix=$(velstrom_wine_new_folder)
    if velstrom_wine_make "$prefix"; then
      for old in "${failed[@]}"; do velstrom_wine_end "$old"; done
      echo "$prefix"
      return 0
    fi
    failed+=("$prefix")
  done
  for old in "${failed[@]}"; do velstrom_wine_end "$old"; done
  echo "no Wine prefix could be made after $attempt tries" >&2
  return 1
}

# Ends the prefix's wineserver (and with it every Wine process of that prefix) and removes it.
velstrom_wine_end() {
  local prefix="$1"
  case "$prefix" in
    */velstrom-wine-*) ;;
    *) return 0 ;; # not one of ours
  esac
  [ -d "$prefix" ] || return 0
  WINEPREFIX="$prefix" wineserver -k </dev/null >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" wineserver -w </dev/null >/dev/null 2>&1 || true
  rm -rf "$prefix"
}

velstrom_wine_new_folder() {
  mktemp -d "${TMPDIR:-/tmp}/velstrom-wine-XXXXXX"
}
