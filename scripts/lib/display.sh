# shellcheck shell=bash
# Sourced by the scripts that need a desktop: a private Xvfb display at 96 DPI with openbox on it.
# start_display WORK_DIR [--no-window-manager] appends the process ids it started to the caller's array
# `pids` (the caller's clean-up ends them) and exports DISPLAY. Without a window manager the display is
# Wine's, which draws the Windows frames itself.

start_display() {
  local work=$1 manager=${2:-openbox}
  # A display number nobody holds: Xvfb picks one and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  # Both may take long on a machine busy with other tests: up to a minute each.
  for _ in $(seq 1200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  [[ -s "$work/display" ]] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  [[ $manager == --no-window-manager ]] && return 0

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
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
    { cat "$work/openbox.log" >&2; echo "openbox did not start on $DISPLAY" >&2; return 1; }
}
