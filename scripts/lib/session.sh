# shellcheck shell=bash
# Sourced by the scripts that run the release programs outside the tests (the benchmark, the
# screenshots): a scratch folder, a private display with openbox, and with Wine a fresh prefix whose COM1
# is the link $work/com1; all of it ended and removed when the script exits.
#   session_start NAME WINE   sets `work`; WINE is 1 for the Wine prefix, 0 for none

session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine.sh
source "$session_dir/wine.sh"
# shellcheck source=display.sh
source "$session_dir/display.sh"

session_cleanup() {
  wine_prefix_stop
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

session_start() {
  local name=$1 with_wine=$2
  work=$(mktemp -d)
  pids=()
  trap session_cleanup EXIT
  start_display "$work" || { echo "$name: no display" >&2; exit 1; }
  if [[ $with_wine == 1 ]]; then
    wine_prefix_create "$work"
    wine_prefix_start "$work"
  fi
}
