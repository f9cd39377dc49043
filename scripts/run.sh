#!/usr/bin/env bash
# The README's run command: installs what the Linux program needs, builds it optimised (release preset)
# and starts it. With --simulated-radio it also starts the simulated radio on a pseudo-terminal and maps
# COM1 to it, in a configuration directory of its own, so the user's real settings stay untouched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

simulated=0
for arg in "$@"; do
  case "$arg" in
    --simulated-radio) simulated=1 ;;
    -h | --help)
      echo "usage: scripts/run.sh [--simulated-radio]"
      exit 0
      ;;
    *)
      echo "run.sh: unknown option '$arg' (try --help)" >&2
      exit 2
      ;;
  esac
done

"$root/scripts/install-deps.sh" core linux
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavilo-ptt tavilo-ptt-send tavilo-radio-sim
bin="$root/build/release"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2
  exit 1
fi

if [[ $simulated -eq 0 ]]; then
  exec "$bin/tavilo-ptt"
fi

# The simulated radio's own settings, kept between runs; only its [Ports] line changes each time.
config="${XDG_STATE_HOME:-$HOME/.local/state}/tavilo-ptt/simulated-radio"
mkdir -p "$config"
log=$(mktemp)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -f "$log"
}
trap cleanup EXIT

"$bin/tavilo-radio-sim" >"$log" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$log" ]] && break; sleep 0.05; done
line=$(head -n 1 "$log")
[[ "$line" == /dev/* ]] || { echo "run.sh: the simulated radio did not start" >&2; exit 1; }

ini="$config/VELM.ini"
touch "$ini"
# Drop the old [Ports] section, keep [Com] and [Win], and point COM1 at the new pseudo-terminal.
awk '/^\[/{skip = ($0 == "[Ports]")} !skip' "$ini" >"$ini.new"
printf '[Ports]\nCOM1=%s\n' "$line" >>"$ini.new"
mv "$ini.new" "$ini"

echo "run.sh: simulated radio on $line (COM1), settings in $ini; what it receives:"
tail -n +2 -f "$log" &
pids+=($!)
XDG_CONFIG_HOME="$config" "$bin/tavilo-ptt"
