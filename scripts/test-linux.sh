#!/usr/bin/env bash
# The Linux program's tests: installs what is missing, builds the program as CI does (warnings as
# errors, ASan and UBSan) in build/linux-ci and its Debian package (scripts/package.sh deb), and runs
# the Linux tests through ctest, side by side: each folder of behaviour cases and the in-process tests in a session of its own (scripts/lib/test-session.sh:
# a private Xvfb display at 96 DPI with openbox, a scratch folder, the device guard), at most as many at
# once as the machine has cores.
# Arguments go to ctest, e.g. scripts/test-linux.sh -R linux_e2e_serial (a -R of yours takes the place
# of ours); TAVILO_E2E_CASES=words narrows a folder to the cases whose names contain one of the words.
# TAVILO_STEP=build or test does only that half (scripts/test.sh builds every part before it tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/slots.sh
source "$root/scripts/lib/slots.sh"
# shellcheck source=lib/times.sh
source "$root/scripts/lib/times.sh"
# shellcheck source=lib/devices.sh
source "$root/scripts/lib/devices.sh"
step=${TAVILO_STEP:-all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times_init "$work/times"

build="$root/build/linux-ci"
if [[ $step != test ]]; then
  "$root/scripts/install-deps.sh" core linux linux-test deb hamlib
  began=$SECONDS
  # The benchmarks are built too, so that a change of the core's interfaces cannot leave them behind.
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVILO_FRONTEND=qt -DTAVILO_TESTS=ON \
    -DTAVILO_BENCH=ON -DTAVILO_WERROR=ON -DTAVILO_SANITIZE=ON >/dev/null
  cmake --build "$build" -j "$(nproc)"
  times_add build-linux-ci $((SECONDS - began)) built
  # The Debian package, as users get it, for its case file (tests/e2e/linux/test_package.py).
  began=$SECONDS
  "$root/scripts/package.sh" deb >/dev/null
  times_add package-deb $((SECONDS - began)) built
  # The clean Debian root that case file installs the package in, with the package's dependencies: made
  # here, where downloads are allowed, for its test goes to no network.
  began=$SECONDS
  "$root/scripts/debian-root.sh"
  times_add debian-root $((SECONDS - began)) "up to date"
fi
[[ $step == build ]] && exit 0

slots_init "$work/slots"
# Once for the run's sessions, which mask this machine's serial devices where they can.
devices_probe
export TAVILO_REQUIRE_DISPLAY=1
# The behaviour cases of tests/e2e drive the Linux program (tests/e2e/linux/driver.py).
export TAVILO_E2E_DRIVER=linux TAVILO_E2E_REQUIRED=1
# D-Bus and fontconfig keep memory until exit that LeakSanitizer would report; nothing else is excused.
export LSAN_OPTIONS="suppressions=$root/tests/linux/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
began=$SECONDS
status=0
ctest --test-dir "$build" -R '^linux_' --output-on-failure -j "$(nproc)" "$@" || status=$?
times_add ctest-linux $((SECONDS - began)) "$([[ $status == 0 ]] && echo passed || echo FAILED)"
[[ ${times_owner:-} == 1 ]] && times_print
exit $status
