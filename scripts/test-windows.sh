#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 and tests it under Wine: the core's and the Windows parts'
# unit tests cross-built and the host link in one session, each folder of the behaviour cases of
# tests/e2e in a session of its own (scripts/lib/test-session.sh: a private Xvfb display, a copy of one
# booted Wine prefix whose COM1 to COM4 lead to the folder's pseudo-terminals, the device guard), side by
# side, at most as many at once as the machine has cores. Everything it starts is stopped on exit.
# Arguments go to ctest, e.g. scripts/test-windows.sh -R windows_e2e_serial; TAVILO_E2E_CASES=words
# narrows a folder to the cases whose names contain one of the words.
# TAVILO_STEP=build or test does only that half (scripts/test.sh builds every part before it tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/slots.sh
source "$root/scripts/lib/slots.sh"
# shellcheck source=lib/times.sh
source "$root/scripts/lib/times.sh"
# shellcheck source=lib/devices.sh
source "$root/scripts/lib/devices.sh"
# shellcheck source=lib/wine.sh
source "$root/scripts/lib/wine.sh"
step=${TAVILO_STEP:-all}
work=$(mktemp -d "${TMPDIR:-/tmp}/tavilo-wine.XXXXXX")
trap 'rm -rf "$work"' EXIT
times_init "$work/times"
cd "$root"

if [[ $step != test ]]; then
  "$root/scripts/install-deps.sh" core windows installer hamlib
  began=$SECONDS
  cmake --preset mingw >/dev/null
  cmake --build --preset mingw -j "$(nproc)"
  times_add build-mingw $((SECONDS - began)) built
fi
[[ $step == build ]] && exit 0

slots_init "$work/slots"
# Once for the run's sessions, which mask this machine's serial devices where they can.
devices_probe
# The prefix each session copies, booted once; its server has ended when this returns.
began=$SECONDS
mkdir "$work/template"
(wine_test_template "$work/template")
times_add wine-template $((SECONDS - began)) booted
export TAVILO_WINE_TEMPLATE=$work/template TAVILO_WINE_REQUIRED=1
# The behaviour cases of tests/e2e drive the Windows program (tests/e2e/windows/driver.py).
export TAVILO_E2E_DRIVER=windows TAVILO_E2E_REQUIRED=1

# The unit tests and the host link run in this session (tests/windows/wine-run.sh takes a slot for each
# and bounds its run); each case file of the behaviour cases starts a session of its own.
began=$SECONDS
status=0
"$root/scripts/lib/test-session.sh" --no-slot windows windows 3600 \
  ctest --preset mingw --timeout 7200 -j "$(nproc)" "$@" || status=$?
times_add ctest-windows $((SECONDS - began)) "$([[ $status == 0 ]] && echo passed || echo FAILED)"
[[ ${times_owner:-} == 1 ]] && times_print
exit $status
