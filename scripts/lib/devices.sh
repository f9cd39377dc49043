# shellcheck shell=bash
# Sourced by the scripts that start the programs under test: keeps this machine's serial devices out of
# their reach. The device guard (guard.sh) sees a device only while a process holds it; an open, a command
# and a close between two of its looks would reach a radio unseen. So a test session runs in a mount
# namespace of its own where each serial device is masked (mask-devices.sh): an open of one gets an empty
# read-only file, which is no terminal, and the port's set-up fails as on a port that leads nowhere.
# Pseudo-terminals (/dev/ptmx, /dev/pts), /dev/tty, the display's and Wine's files and the tests' links are
# as they were.
#   devices_probe         whether this machine lets a script make a mount namespace (a container may not);
#                         when not, says so once on stderr. Exports the answer, TAVILO_DEVICE_MASK=on or off,
#                         so that the sessions of a run that probed ask no more.
#   devices_enter CMD...  execs CMD (which keeps the caller's process id) in a namespace whose serial devices
#                         are masked; returns at once where there can be none, or when the caller runs in
#                         one already: the caller goes on as it is, and there the guard alone watches.
devices_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

devices_probe() {
  [[ -n ${TAVILO_DEVICE_MASK:-} ]] && return 0
  local said
  if said=$(unshare --mount --propagation private true 2>&1); then
    TAVILO_DEVICE_MASK=on
  else
    TAVILO_DEVICE_MASK=off
    echo "devices: no mount namespace can be made here (${said:-unshare failed}); this machine's serial" \
      "devices are not masked, and only the device guard reports one that a test holds" >&2
  fi
  export TAVILO_DEVICE_MASK
}

devices_enter() {
  devices_probe
  # TAVILO_DEVICES_MASKED is set by mask-devices.sh: a namespace inside it would mask the same devices again.
  if [[ $TAVILO_DEVICE_MASK == on && -z ${TAVILO_DEVICES_MASKED:-} ]]; then
    exec unshare --mount --propagation private -- "$devices_lib/mask-devices.sh" "$@"
  fi
}
