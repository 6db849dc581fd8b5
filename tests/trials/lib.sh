# Shared by the trial scripts: builds the trial helper and gives each trial a fresh folder.
# VELSTROM_TRIAL_BUILD chooses the build folder (default build/trials at the top).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="${VELSTROM_TRIAL_BUILD:-$top/build/trials}"

build_trial_tool() {
  cmake -S "$top/tests/trials" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target velstrom_trial >/dev/null
  tool="$build/velstrom_trial"
}

# A scratch folder removed when the script ends, whatever way it ends.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velstrom-trial-XXXXXX")
cleanup_hooks=()
cleanup() {
  local hook
  for hook in "${cleanup_hooks[@]}"; do eval "$hook" || true; done
  chmod -R u+rwx "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Waits until FILE holds the line "ready" (written by the helper once its load is done).
wait_ready() {
  local file=$1 pid=$2
  until grep -q '^ready$' "$file" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.002
  done
}
