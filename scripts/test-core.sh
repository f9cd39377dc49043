#!/usr/bin/env bash
# The portable core alone: built with no front end, warnings as errors, under ASan and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" core
cd "$root"
cmake --preset core-only >/dev/null
cmake --build --preset core-only -j "$(nproc)"
ctest --preset core-only -j "$(nproc)"
