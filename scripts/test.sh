#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the core's unit tests, the fuzzers for
# a bounded time, and the Linux and Windows programs' tests. The four parts build side by side, then test
# side by side, each group of tests in a session of its own and at most as many groups at once as the
# machine has cores (lib/slots.sh). Each part's output is printed when it ends, then the time of each step
# and group. Fails when any test fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/slots.sh
source "$here/lib/slots.sh"
# shellcheck source=lib/times.sh
source "$here/lib/times.sh"
# shellcheck source=lib/devices.sh
source "$here/lib/devices.sh"
parts=(test-core.sh test-fuzz.sh test-linux.sh test-windows.sh)
work=$(mktemp -d)
# The parts running in the background, each in a process group of its own (set -m) led by the id
# recorded here: a run that is ended stops them and all they started, by those ids, before it goes.
set -m
jobs_running=()
stop_parts() {
  local p
  for p in "${jobs_running[@]}"; do kill -TERM -- "-$p" 2>/dev/null || true; done
  for p in "${jobs_running[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_parts EXIT
trap 'exit 143' TERM INT HUP
started=$SECONDS
times_init "$work/times"
slots_init "$work/slots"
# Once for every part's sessions, which mask this machine's serial devices where they can.
devices_probe

# Once, before anything runs: installs side by side would fight over dpkg's lock.
"$here/install-deps.sh" core fuzz linux linux-test windows installer deb hamlib
times_add install $((SECONDS - started)) "up to date"

status=0
declare -A failed=()
# Runs STEP of every part not failed yet, side by side; prints each part's output once it has ended.
run_parts() {
  local step=$1 part pid code
  local -A running=()
  for part in "${parts[@]}"; do
    [[ -n ${failed[$part]:-} ]] && continue
    TAVILO_STEP=$step "$here/$part" >"$work/$part.$step.log" 2>&1 &
    running[$!]=$part
  done
  jobs_running=("${!running[@]}")
  while ((${#running[@]})); do
    code=0
    wait -n -p pid "${!running[@]}" || code=$?
    part=${running[$pid]}
    unset "running[$pid]"
    jobs_running=("${!running[@]}")
    echo "=== $part ($step)"
    cat "$work/$part.$step.log"
    if ((code)); then
      echo "=== $part ($step) FAILED"
      failed[$part]=1
      status=1
    fi
  done
}
run_parts build
run_parts test

times_print
echo "=== the whole run: $((SECONDS - started)) s"
exit $status
