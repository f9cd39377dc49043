#!/usr/bin/env bash
# The latency benchmark: builds the release programs, starts a private Xvfb display with openbox, and
# prints request-to-line latency beside the floor, start-up time and resident memory, for the Linux
# program and (unless --no-wine) the Windows program under Wine beside a bare Win32 client, then the
# settings-field keystroke, and a rigctl client's transmit requests through the radio-sharing port beside
# Debian's rigctld.
# Other arguments go to the benchmark (e.g. --count 2000 --spacing-us 10000 --wine-toggles 2000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine=1
args=()
for a in "$@"; do
  if [[ $a == --no-wine ]]; then wine=0; else args+=("$a"); fi
done
groups=(core linux linux-test hamlib)
[[ $wine == 1 ]] && groups+=(windows)
"$root/scripts/install-deps.sh" "${groups[@]}"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavilo-ptt ptt_latency_x11 reconfigure_qt rigctl_latency >/dev/null
if [[ $wine == 1 ]]; then
  cmake --preset mingw -B build/mingw-bench -DTAVILO_TESTS=OFF -DTAVILO_BENCH=ON >/dev/null
  cmake --build build/mingw-bench -j "$(nproc)" --target tavilo-ptt ptt_sender_win bare_client_win >/dev/null
fi

# shellcheck source=lib/session.sh
source "$root/scripts/lib/session.sh"
session_start bench "$wine"

wine_args=()
if [[ $wine == 1 ]]; then
  # COM1 is a link the benchmark points at the pty of whichever it starts next:
  # the program, then the bare client.
  wine_args=(--wine-program "wine build/mingw-bench/tavilo-ptt.exe </dev/null >>$work/wine.log 2>&1"
             --wine-bare-client "wine build/mingw-bench/bench/bare_client_win.exe </dev/null 2>>$work/wine.log"
             --wine-com1 "$work/com1"
             --wine-sender "wine build/mingw-bench/bench/ptt_sender_win.exe 2>>$work/wine.log")
fi

build/release/bench/ptt_latency_x11 --program build/release/tavilo-ptt "${wine_args[@]}" "${args[@]}"
build/release/bench/reconfigure_qt 2000
# The radio-sharing port: a rigctl client's T 1/T 0 through this program and through rigctld.
build/release/bench/rigctl_latency --program build/release/tavilo-ptt
