# shellcheck shell=bash
# Sourced by the scripts that start the programs under test: tests/common/device_guard.py over everything
# started after guard_start, which exports the marker those processes inherit.
#   guard_start WORK_DIR   starts the guard (its process id goes to the caller's array `pids`)
#   guard_stop             ends it; fails, saying what held which device, when a process held a serial
#                          device of this machine
# TAVILO_DEVICE_GUARD_FORBID names one more path to treat as a serial device (for the guard's own test).
guard_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

guard_start() {
  guard_report=$1/devices-held
  export TAVILO_DEVICE_GUARD=$1
  local extra=()
  [[ -n ${TAVILO_DEVICE_GUARD_FORBID:-} ]] && extra=(--forbid "$TAVILO_DEVICE_GUARD_FORBID")
  python3 "$guard_lib/../../tests/common/device_guard.py" "TAVILO_DEVICE_GUARD=$1" "$guard_report" "${extra[@]}" &
  guard_pid=$!
  pids+=("$guard_pid")
  for _ in $(seq 100); do [[ -e $guard_report.ready ]] && return 0; sleep 0.05; done
  echo "the device guard did not start" >&2
  return 1
}

guard_stop() {
  [[ -n ${guard_pid:-} ]] || return 0
  local status=0
  kill "$guard_pid" 2>/dev/null
  wait "$guard_pid" 2>/dev/null || status=$?
  guard_pid=""
  if [[ $status -ne 0 ]]; then
    echo "DEVICE GUARD: the guard failed (exit code $status); what the tests held open is unknown" >&2
    return 1
  fi
  [[ -s $guard_report ]] || return 0
  {
    echo "DEVICE GUARD: a process of these tests held a serial device of this machine; the tests may"
    echo "open their own pseudo-terminals only (map every COM port to one, or to a path that does not exist):"
    sed 's/^/  /' "$guard_report"
  } >&2
  return 1
}
