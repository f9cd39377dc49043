#!/usr/bin/env bash
# Runs one group of tests in a session of its own, so that groups run side by side: a mount namespace in
# which this machine's serial devices are masked (devices.sh), a scratch folder (its TMPDIR and
# XDG_RUNTIME_DIR), a private X display, the device guard (guard.sh), and for `linux` openbox on
# the display, for `windows` a Wine prefix whose COM1 to COM4 are the links com1 to com4 in the scratch
# folder ($TAVILO_WINE_PORTS): a copy of $TAVILO_WINE_TEMPLATE when the run made one (scripts/test-windows.sh
# does), else booted here. It waits for one of the run's slots (slots.sh), ends COMMAND after SECONDS,
# stops what it started by process id and prefix, and adds the group's time to the run's (times.sh).
# With --no-slot it is a session that holds others (scripts/test-windows.sh's, for the tests in process):
# it takes no slot and adds no time.
#   test-session.sh [--no-slot] NAME linux|windows SECONDS COMMAND...
# Exit code: COMMAND's; 1 too when a process of the session held a serial device of this machine.
set -uo pipefail
lib=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=devices.sh
source "$lib/devices.sh"
# First of all, so that everything the session starts (the guard, the display, Wine's server, which opens
# the ports for the programs, and COMMAND) sees the masks.
devices_enter "$0" "$@"
# shellcheck source=slots.sh
source "$lib/slots.sh"
# shellcheck source=times.sh
source "$lib/times.sh"
# shellcheck source=guard.sh
source "$lib/guard.sh"
# shellcheck source=display.sh
source "$lib/display.sh"
# shellcheck source=wine.sh
source "$lib/wine.sh"

work=""
pids=()
command_pid=""
# Run at the session's end (and at an early exit); a guard that saw a device sets the caller's status.
cleanup() {
  set +e
  # COMMAND still running: the session was ended. timeout passes the TERM on, and kills after 30 s.
  if [[ -n ${command_pid:-} ]]; then
    kill "$command_pid" 2>/dev/null
    wait "$command_pid" 2>/dev/null
    command_pid=""
  fi
  # Only a prefix of this session's: a session inside another inherits that one's.
  [[ -n $work && ${WINEPREFIX:-} == "$work"/* ]] && wine_prefix_stop
  guard_stop || status=1
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  pids=()
  [[ -n $work ]] && rm -rf "$work"
  work=""
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

prepare() {
  local name=$1 platform=$2
  work=$(mktemp -d "${TMPDIR:-/tmp}/tavilo-$name.XXXXXX") || return 1
  # A program the tests run as another user reaches its folders in here.
  chmod 755 "$work"
  mkdir -m 755 "$work/tmp"
  mkdir -m 700 "$work/runtime"
  export TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/runtime
  guard_start "$work" || return 1
  case $platform in
    linux)
      start_display "$work" || return 1
      ;;
    windows)
      start_display "$work" --no-window-manager || return 1
      if [[ -n ${TAVILO_WINE_TEMPLATE:-} ]]; then
        wine_prefix_copy "$TAVILO_WINE_TEMPLATE" "$work"
      else
        wine_test_template "$work"
      fi
      wine_prefix_start "$work" || return 1
      export TAVILO_WINE_PORTS=$work
      ;;
    *)
      echo "test-session: no platform '$platform' (linux or windows)" >&2
      return 1
      ;;
  esac
}

session() {
  local name=$1 platform=$2 seconds=$3 began=$SECONDS
  shift 3
  local waited="" status=0
  [[ $((began - queued)) -gt 0 ]] && waited=", after $((began - queued)) s waiting for a slot"
  if prepare "$name" "$platform"; then
    # In the background, for a TERM to the session to end it at once: timeout puts COMMAND in a process
    # group of its own, which no signal to the session's group reaches, so cleanup ends it by its id.
    timeout --kill-after=30 "$seconds" "$@" <&0 &
    command_pid=$!
    wait "$command_pid" || status=$?
    command_pid=""
    [[ $status -eq 124 ]] && echo "test-session: $name ran longer than $seconds s and was ended" >&2
  else
    echo "test-session: the session for $name could not be prepared" >&2
    status=1
  fi
  cleanup
  local outcome=passed
  [[ $status -eq 77 ]] && outcome=skipped
  [[ $status -ne 0 && $status -ne 77 ]] && outcome="FAILED (exit code $status)"
  [[ $take_slot == 1 ]] && times_add "$name" $((SECONDS - began)) "$outcome$waited"
  return $status
}

take_slot=1
[[ ${1:-} == --no-slot ]] && { take_slot=0; shift; }
[[ $# -ge 4 ]] || { echo "usage: $0 [--no-slot] NAME linux|windows SECONDS COMMAND..." >&2; exit 2; }
queued=$SECONDS
if [[ $take_slot == 1 ]]; then
  in_slot session "$@"
else
  session "$@"
fi
