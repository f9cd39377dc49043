# shellcheck shell=bash
# Sourced by the scripts that run the Windows program: a fresh Wine prefix under WORK_DIR whose COM1 is
# the link WORK_DIR/com1, which the caller points at its pseudo-terminal.
#   wine_prefix_create WORK_DIR   boots the prefix and maps COM1; more `wine_quiet wine reg add` may follow
#   wine_prefix_start WORK_DIR    restarts Wine's services so they read the mapping, keeps the server up
#   wine_prefix_stop              ends the prefix's server and every Windows process in it
# Wine's background processes keep inherited pipes open, so all their output goes to WORK_DIR/wine.log.

wine_quiet() { "$@" </dev/null >>"$WINE_LOG" 2>&1; }

wine_prefix_create() {
  local work=$1
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINE_LOG=$work/wine.log
  wine_quiet timeout 300 wineboot -i
  wine_quiet wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$work/com1" /f
}

wine_prefix_start() {
  local work=$1
  # The port mapping is read when Wine's services start. A server kept running makes each later Wine
  # call fast.
  wine_quiet wineserver -k
  wine_quiet timeout 30 wineserver -w
  wine_quiet wineserver -p
  wine_quiet wine reg query 'HKLM\Software\Wine\Ports'
  [[ $(readlink "$WINEPREFIX/dosdevices/com1") == "$work/com1" ]] || { echo "Wine: COM1 is not mapped" >&2; return 1; }
}

wine_prefix_stop() {
  [[ -n "${WINEPREFIX:-}" && -d "$WINEPREFIX" ]] || return 0
  wineserver -k >/dev/null 2>&1
  timeout 30 wineserver -w >/dev/null 2>&1
  return 0
}
