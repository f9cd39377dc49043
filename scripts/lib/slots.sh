# shellcheck shell=bash
# Sourced by the test scripts: as many slots as the machine has cores, shared by every test script of one
# run, so that the groups of tests that run side by side never outnumber the cores.
#   slots_init DIR   makes the slots in DIR unless a run already has them (TAVILO_SLOTS); exports them
#   in_slot CMD...   runs CMD once a slot is free and holds the slot until CMD ends; at once without slots
# A slot is a file held with flock; the lock goes with the shell's descriptor, which CMD does not inherit,
# so a process CMD leaves behind (a Wine server, say) never keeps a slot.

slots_init() {
  [[ -n ${TAVILO_SLOTS:-} && -d $TAVILO_SLOTS ]] && return 0
  local dir=$1 i
  mkdir -p "$dir"
  TAVILO_SLOT_COUNT=$(nproc)
  for ((i = 1; i <= TAVILO_SLOT_COUNT; i++)); do : >"$dir/$i"; done
  export TAVILO_SLOTS=$dir TAVILO_SLOT_COUNT
}

in_slot() {
  if [[ -z ${TAVILO_SLOTS:-} ]]; then
    "$@"
    return
  fi
  local i slot ran
  while :; do
    for ((i = 1; i <= TAVILO_SLOT_COUNT; i++)); do
      exec {slot}>>"$TAVILO_SLOTS/$i"
      if flock --nonblock "$slot"; then
        ran=0
        "$@" {slot}>&- || ran=$?
        exec {slot}>&-
        return $ran
      fi
      exec {slot}>&-
    done
    sleep 0.2
  done
}
