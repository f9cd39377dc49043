#!/usr/bin/env bash
# The Linux program's tests: installs what is missing, builds the program as CI does (warnings as
# errors, ASan and UBSan) in build/linux-ci, starts a private Xvfb display at 96 DPI with openbox,
# and runs the Linux tests through ctest. Cleans up its display and window manager by process id.
# Arguments go to ctest, e.g. scripts/test-linux.sh -R linux_e2e_serial (a -R of yours takes the place
# of ours); TAVILO_E2E_CASES=words narrows a folder to the cases whose names contain one of the words.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" core linux linux-test

build="$root/build/linux-ci"
# The benchmarks are built too, so that a change of the core's interfaces cannot leave them behind.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVILO_FRONTEND=qt -DTAVILO_TESTS=ON \
  -DTAVILO_BENCH=ON -DTAVILO_WERROR=ON -DTAVILO_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=lib/display.sh
source "$root/scripts/lib/display.sh"
start_display "$work" || { echo "test-linux: no display" >&2; exit 1; }

export TAVILO_REQUIRE_DISPLAY=1
# The behaviour cases of tests/e2e drive the Linux program (tests/e2e/linux/driver.py).
export TAVILO_E2E_DRIVER=linux TAVILO_E2E_REQUIRED=1
# D-Bus and fontconfig keep memory until exit that LeakSanitizer would report; nothing else is excused.
export LSAN_OPTIONS="suppressions=$root/tests/linux/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export XDG_RUNTIME_DIR="$work"
ctest --test-dir "$build" -R '^linux_' --output-on-failure -j "$(nproc)" "$@"
