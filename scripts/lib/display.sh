# shellcheck shell=bash
# Sourced by the scripts that need a desktop: a private Xvfb display at 96 DPI with openbox on it.
# start_display WORK_DIR [--no-window-manager] appends the process ids it started to the caller's array
# `pids` (the caller's clean-up ends them) and exports DISPLAY. Without a window manager the display is
# Wine's, which draws the Windows frames itself.

start_display() {
  local work=$1 manager=${2:-openbox} attempt
  # A display whose manager does not come up is given up and another started: on a machine busy with
  # dozens of sessions starting at once, openbox has been seen refused by a server that had just said
  # it listens, and what the server and the manager said is printed each time.
  for attempt in 1 2 3; do
    local before=${#pids[@]}
    display_server "$work" || return 1
    [[ $manager == --no-window-manager ]] && return 0
    display_manager "$work" && return 0
    echo "display.sh: attempt $attempt: openbox did not start on $DISPLAY; the server said:" >&2
    cat "$work/xvfb.log" >&2
    local p
    for p in "${pids[@]:$before}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    pids=("${pids[@]:0:$before}")
  done
  return 1
}

display_server() {
  local work=$1
  # A display number nobody holds, drawn from a wide range rather than the lowest free one: sessions side
  # by side start and end displays all the time, and a number given up a moment ago is not taken again
  # while the server that had it may still be going. Xvfb writes the number to fd 3 once it listens;
  # one that cannot take its number ends at once, and another is tried. -noreset: by default the server
  # resets when its last client leaves, and a client that connects meanwhile is refused; the first
  # xprop below may well leave before openbox has connected on a busy machine.
  local xvfb_pid=""
  for _ in $(seq 20); do
    local n=$((1000 + (RANDOM * 32768 + RANDOM) % 30000))
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    : >"$work/display"
    Xvfb ":$n" -displayfd 3 -noreset -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # It may take long on a machine busy with other tests: up to a minute.
    for _ in $(seq 1200); do
      [[ -s "$work/display" ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    [[ -s "$work/display" ]] && break
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  [[ -n $xvfb_pid ]] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; return 1; }
  pids+=("$xvfb_pid")
  DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  export DISPLAY
}

display_manager() {
  local work=$1
  # openbox with its stock configuration, whatever the user's own is, but a theme whose 4-pixel borders
  # make any mistake in the frame width show in the window's widths.
  local ob="$work/openbox"
  mkdir -p "$ob/config/openbox" "$ob/data/themes/TaviloWideBorder"
  cp -r /usr/share/themes/Clearlooks/openbox-3 "$ob/data/themes/TaviloWideBorder/"
  sed -i 's/^border\.width:.*/border.width: 4/' "$ob/data/themes/TaviloWideBorder/openbox-3/themerc"
  sed 's|<name>Clearlooks</name>|<name>TaviloWideBorder</name>|' /etc/xdg/openbox/rc.xml >"$ob/config/openbox/rc.xml"
  XDG_CONFIG_HOME="$ob/config" XDG_DATA_HOME="$ob/data" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  local manager_pid=$!
  pids+=("$manager_pid")
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$manager_pid" 2>/dev/null || break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 | grep -q 'window id' || { cat "$work/openbox.log" >&2; return 1; }
}
