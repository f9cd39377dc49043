# shellcheck shell=bash
# Sourced by the scripts that run the Windows program: a Wine prefix in WORK_DIR/prefix whose COM1 to COM4
# are the links WORK_DIR/com1 to com4, which the caller points at its pseudo-terminals, and which has no
# other COM port: Wine gives this machine's serial devices (/dev/ttyS0, /dev/ttyUSB0...) the numbers after
# the mapped ones, and a real port may have a radio on it.
#   wine_prefix_create WORK_DIR         boots a fresh prefix (about 7 s); more `wine_quiet wine reg add` may follow
#   wine_prefix_copy TEMPLATE WORK_DIR  copies the prefix of TEMPLATE, one made by wine_prefix_create whose
#                                       server has ended and that stays as it is (a tenth of a second)
#   wine_prefix_start WORK_DIR          starts the prefix's server and services, which read the port map, and
#                                       checks that COM1 to COM4 lead to the links and nothing else is mapped
#   wine_prefix_stop                    ends the prefix's server and every Windows process in it
# Each prefix has a server of its own, so several run side by side. Wine's background processes keep
# inherited pipes open, so all their output goes to WORK_DIR/wine.log.

wine_quiet() { "$@" </dev/null >>"$WINE_LOG" 2>&1; }

wine_prefix_env() {
  export WINEPREFIX=$1/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINE_LOG=$1/wine.log
}

wine_prefix_create() {
  local work=$1 n
  wine_prefix_env "$work"
  wine_quiet timeout 300 wineboot -i
  # Relative to the prefix's dosdevices folder, so that a copy of the prefix leads to the links beside it.
  for n in 1 2 3 4; do
    wine_quiet wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "../../com$n" /f
  done
  # A program that crashes prints its backtrace and ends: no dialog waits on a display nobody watches.
  wine_quiet wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
}

wine_prefix_copy() {
  local template=$1 work=$2
  # Some 700 MB of DLLs and programs that Wine only reads are hard links; every other file (the
  # registry, .ini and .inf files...) is a copy of its own, as Wine rewrites those.
  cp -al "$template/prefix" "$work/prefix"
  find "$work/prefix" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.nls' -o -iname '*.sys' \
    -o -iname '*.drv' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb' -o -iname '*.ds' \
    -o -iname '*.msstyles' -o -iname '*.com' -o -iname '*.ax' \) \
    -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
  wine_prefix_env "$work"
}

wine_prefix_start() {
  local work=$1 n link
  # The port map is read when Wine's services start. Where Wine would place a detected device (COM5 and
  # on) stands a folder, which it cannot replace with a link, so that port is never made.
  wine_quiet wineserver -k || true
  wine_quiet timeout 30 wineserver -w || true
  for link in "$WINEPREFIX"/dosdevices/com*; do
    [[ -L $link ]] && rm -f "$link"
  done
  (cd "$WINEPREFIX/dosdevices" && mkdir -p com{5..256})
  # A server kept running makes each later Wine call fast.
  wine_quiet wineserver -p
  wine_quiet wine reg query 'HKLM\Software\Wine\Ports'
  for n in 1 2 3 4; do
    [[ $(readlink -f "$WINEPREFIX/dosdevices/com$n") == "$(readlink -f "$work")/com$n" ]] ||
      { echo "Wine: COM$n is not mapped to $work/com$n" >&2; return 1; }
  done
  for link in "$WINEPREFIX"/dosdevices/com*; do
    [[ ! -L $link || $link == */com[1-4] ]] || { echo "Wine: $link leads to $(readlink "$link")" >&2; return 1; }
  done
}

wine_prefix_stop() {
  [[ -n "${WINEPREFIX:-}" && -d "$WINEPREFIX" ]] || return 0
  wineserver -k >/dev/null 2>&1
  timeout 30 wineserver -w >/dev/null 2>&1
  return 0
}

# The prefix the tests copy: booted once, Wine drawing the Windows frames itself (the tests' displays have
# no window manager), its server ended so that a copy is whole.
wine_test_template() {
  local work=$1
  wine_prefix_create "$work"
  wine_quiet wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f
  wine_prefix_stop
}
