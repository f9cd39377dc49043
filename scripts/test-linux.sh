#!/usr/bin/env bash
# The Linux program's tests: installs what is missing, builds the program as CI does (warnings as
# errors, ASan and UBSan) in build/linux-ci, starts a private Xvfb display at 96 DPI with openbox,
# and runs the Linux tests through ctest. Cleans up its display and window manager by process id.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" core linux linux-test

build="$root/build/linux-ci"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVILO_FRONTEND=qt -DTAVILO_TESTS=ON \
  -DTAVILO_WERROR=ON -DTAVILO_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody holds: Xvfb picks one and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { cat "$work/xvfb.log" >&2; echo "test-linux: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

# openbox with its stock configuration, whatever the user's own is, but a theme whose 4-pixel borders
# make any mistake in the frame width show in the window's widths.
ob="$work/openbox"
mkdir -p "$ob/config/openbox" "$ob/data/themes/TaviloWideBorder"
cp -r /usr/share/themes/Clearlooks/openbox-3 "$ob/data/themes/TaviloWideBorder/"
sed -i 's/^border\.width:.*/border.width: 4/' "$ob/data/themes/TaviloWideBorder/openbox-3/themerc"
sed 's|<name>Clearlooks</name>|<name>TaviloWideBorder</name>|' /etc/xdg/openbox/rc.xml >"$ob/config/openbox/rc.xml"
XDG_CONFIG_HOME="$ob/config" XDG_DATA_HOME="$ob/data" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "test-linux: openbox did not start" >&2; exit 1; }

export TAVILO_REQUIRE_DISPLAY=1
# D-Bus and fontconfig keep memory until exit that LeakSanitizer would report; nothing else is excused.
export LSAN_OPTIONS="suppressions=$root/tests/linux/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export XDG_RUNTIME_DIR="$work"
ctest --test-dir "$build" -R '^linux_' --output-on-failure -j "$(nproc)"
