#!/usr/bin/env bash
# Run by devices.sh in a mount namespace of its own: binds an empty read-only file over each serial
# device of this machine (tests/common/device_guard.py --devices: /dev/ttyS0, /dev/ttyUSB0...) and an
# empty read-only folder over /dev/serial, then execs COMMAND, which keeps this process id. Only this
# namespace sees the masks; they go with its last process.
#   mask-devices.sh COMMAND...
set -uo pipefail
lib=$(cd "$(dirname "$0")" && pwd)
# The mounts keep the file and the folder after their names are removed.
blank=$(mktemp "${TMPDIR:-/tmp}/tavilo-no-device.XXXXXX") || exit 1
empty=$(mktemp -d "${TMPDIR:-/tmp}/tavilo-no-devices.XXXXXX") || exit 1
unmasked=()
while IFS= read -r device; do
  source=$blank
  [[ -d $device && ! -L $device ]] && source=$empty
  mount --bind -o ro "$source" "$device" 2>/dev/null || unmasked+=("$device")
done < <(python3 "$lib/../../tests/common/device_guard.py" --devices)
rm -f "$blank"
rmdir "$empty"
((${#unmasked[@]})) &&
  echo "mask-devices: ${unmasked[*]} could not be masked; only the device guard reports one held" >&2
export TAVILO_DEVICES_MASKED=1
exec "$@"
