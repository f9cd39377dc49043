#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 and tests it under Wine on a private Xvfb display: the
# core's unit tests cross-built, and the behaviour cases of tests/e2e against pseudo-terminals on COM1 to
# COM4. Everything it starts is stopped on exit.
# Arguments go to ctest, e.g. scripts/test-windows.sh -R windows_e2e_serial; TAVILO_E2E_CASES=words
# narrows a folder to the cases whose names contain one of the words.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" core windows
cd "$root"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$(nproc)"

work=$(mktemp -d "${TMPDIR:-/tmp}/tavilo-wine.XXXXXX")
xvfb_pid=""
# shellcheck source=lib/wine.sh
source "$root/scripts/lib/wine.sh"
cleanup() {
  set +e
  wine_prefix_stop
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: a number nobody holds, tried from a random start so parallel runs differ.
display=""
start=$((300 + RANDOM % 500))
for n in $(seq "$start" $((start + 40))); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X$n ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$xvfb_pid" 2>/dev/null && [[ -e /tmp/.X11-unix/X$n ]]; then
    display=":$n"
    break
  fi
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[[ -n "$display" ]] || { echo "test-windows: no free X display" >&2; exit 1; }
export DISPLAY=$display

wine_prefix_create "$work"
# COM1 to COM4 are links in $work that each test points at its own pseudo-terminals; a port whose link
# is missing leads nowhere. Wine draws the Windows frame itself (no window manager on this display).
for n in 2 3 4; do
  wine_quiet wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$work/com$n" /f
done
wine_quiet wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f
wine_prefix_start "$work" || exit 1

export TAVILO_WINE_COM1=$work/com1 TAVILO_WINE_REQUIRED=1
# The behaviour cases of tests/e2e drive the Windows program (tests/e2e/windows/driver.py).
export TAVILO_E2E_DRIVER=windows TAVILO_E2E_REQUIRED=1 TAVILO_WINE_PORTS=$work
ctest --preset mingw --timeout 300 -j "$(nproc)" "$@"
