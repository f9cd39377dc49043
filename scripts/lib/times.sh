# shellcheck shell=bash
# Sourced by the test scripts: each step's and each group's time in one file for the run
# (TAVILO_TIMES), printed as a table when the run ends.
#   times_init FILE               starts the file unless a run already has one (then times_owner=1); exports it
#   times_add NAME SECONDS WHAT   one line: a step or a group of tests, and how it ended
#   times_print                   the table, slowest first

times_init() {
  [[ -n ${TAVILO_TIMES:-} ]] && return 0
  export TAVILO_TIMES=$1
  # shellcheck disable=SC2034  # read by the script that sourced this one, never by its children
  times_owner=1
  : >"$TAVILO_TIMES"
}

times_add() {
  [[ -n ${TAVILO_TIMES:-} ]] || return 0
  printf '%s %s %s\n' "$1" "$2" "${*:3}" >>"$TAVILO_TIMES"
}

times_print() {
  [[ -s ${TAVILO_TIMES:-} ]] || return 0
  echo "=== time of each step and group (seconds)"
  sort -k2,2nr "$TAVILO_TIMES" | while read -r name seconds what; do
    printf '  %-40s %6s  %s\n' "$name" "$seconds" "$what"
  done
}
