#!/usr/bin/env bash
# The portable core alone: built with no front end, warnings as errors, under ASan and UBSan.
# TAVILO_STEP=build or test does only that half (scripts/test.sh builds every part before it tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/times.sh
source "$root/scripts/lib/times.sh"
step=${TAVILO_STEP:-all}
cd "$root"
if [[ $step != test ]]; then
  "$root/scripts/install-deps.sh" core
  began=$SECONDS
  cmake --preset core-only >/dev/null
  cmake --build --preset core-only -j "$(nproc)"
  times_add build-core-only $((SECONDS - began)) built
fi
[[ $step == build ]] && exit 0
began=$SECONDS
status=0
ctest --preset core-only -j "$(nproc)" "$@" || status=$?
times_add core_tests $((SECONDS - began)) "$([[ $status == 0 ]] && echo passed || echo FAILED)"
exit $status
