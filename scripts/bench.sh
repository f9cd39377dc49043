#!/usr/bin/env bash
# The latency benchmark: builds the release program, starts a private Xvfb display with openbox, and
# prints request-to-line latency beside the floor, start-up time and resident memory.
# Extra arguments go to the benchmark (e.g. --count 2000 --spacing-us 10000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" core linux linux-test
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavilo-ptt ptt_latency_x11 reconfigure_qt >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody holds: Xvfb takes -displayfd and tells us which one it got.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

build/release/bench/ptt_latency_x11 --program build/release/tavilo-ptt "$@"
build/release/bench/reconfigure_qt 2000
