#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine for ctest: in $WINEPREFIX when the caller set one up
# (scripts/test-windows.sh does), else in a throw-away prefix that is removed afterwards.
set -uo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [[ -z "${WINEPREFIX:-}" ]]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavilo-wine-run.XXXXXX")
  export WINEPREFIX=$scratch/prefix
  trap 'wineserver -k >/dev/null 2>&1; rm -rf "$scratch"' EXIT
  # Wine's background processes keep inherited pipes open; give them files instead.
  wineboot -i >"$scratch/wineboot.log" 2>&1 </dev/null
fi
wine "$@" </dev/null
