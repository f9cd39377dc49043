#!/usr/bin/env bash
# Takes the read-me's screenshots (docs/screenshots/) of both programs, collapsed, expanded and
# transmitting: the release Linux program on a private Xvfb display with openbox, and the Windows program
# under Wine on the same display, in a fresh prefix. Add --no-wine to leave the Windows program out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine=1
[[ ${1:-} == --no-wine ]] && wine=0
groups=(core linux linux-test)
[[ $wine == 1 ]] && groups+=(windows)
"$root/scripts/install-deps.sh" "${groups[@]}"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavilo-ptt tavilo-ptt-send >/dev/null
if [[ $wine == 1 ]]; then
  cmake --preset mingw >/dev/null
  cmake --build --preset mingw -j "$(nproc)" --target tavilo-ptt tavilo-ptt-send >/dev/null
fi

# shellcheck source=lib/session.sh
source "$root/scripts/lib/session.sh"
session_start screenshots "$wine"

wine_args=()
if [[ $wine == 1 ]]; then
  wine_args=(build/mingw/tavilo-ptt.exe build/mingw/tavilo-ptt-send.exe "$work/com1")
fi
python3 tools/screenshots.py docs/screenshots build/release/tavilo-ptt build/release/tavilo-ptt-send "${wine_args[@]}"
