#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine for ctest: in $WINEPREFIX when the caller set one up
# (scripts/test-windows.sh does), else in a throw-away prefix that is removed afterwards; in one of the
# run's slots when there are any (scripts/lib/slots.sh), for at most TAVILO_TEST_SECONDS (default 300).
set -uo pipefail
lib=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)
# shellcheck source=../../scripts/lib/slots.sh
source "$lib/slots.sh"
# shellcheck source=../../scripts/lib/wine.sh
source "$lib/wine.sh"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [[ -z "${WINEPREFIX:-}" ]]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavilo-wine-run.XXXXXX")
  trap 'wine_prefix_stop; rm -rf "$scratch"' EXIT
  # COM1 to COM4 lead nowhere in it, and no other COM port is made.
  wine_prefix_create "$scratch"
  wine_prefix_start "$scratch" || exit 1
fi
# ctest lists the test cases of a program at its start, bounded by a few seconds: that takes no slot.
# A test's own run is bounded here, once it has a slot; ctest's limit also covers the wait for one.
if [[ " $* " == *" --gtest_list_tests "* ]]; then
  wine "$@" </dev/null
else
  in_slot timeout --kill-after=10 "${TAVILO_TEST_SECONDS:-300}" wine "$@" </dev/null
fi
