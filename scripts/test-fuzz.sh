#!/usr/bin/env bash
# Fuzzes the line-settings parser, the stored-value conversions, the settings file reader, the reader of
# the radio's answers, the radio-sharing protocol (a client's lines and the replies) and its server (clients
# and the radio in any order), each for
# FUZZ_SECONDS (default 60), starting from the committed seed corpus, all side by side (each in one of the run's slots, see
# lib/slots.sh). A crash, sanitizer report or failed invariant fails the run.
# TAVILO_STEP=build or test does only that half (scripts/test.sh builds every part before it tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/slots.sh
source "$root/scripts/lib/slots.sh"
# shellcheck source=lib/times.sh
source "$root/scripts/lib/times.sh"
step=${TAVILO_STEP:-all}
cd "$root"
if [[ $step != test ]]; then
  "$root/scripts/install-deps.sh" core fuzz
  began=$SECONDS
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$(nproc)"
  times_add build-fuzz $((SECONDS - began)) built
fi
[[ $step == build ]] && exit 0
seconds=${FUZZ_SECONDS:-60}
work=$(mktemp -d)
# The fuzzers run in the background, each in a process group of its own (set -m) led by the id recorded
# in running until it is waited for: a run that is ended stops them, by those ids, before it goes.
set -m
declare -A running=()
stop_fuzzers() {
  local p
  for p in "${!running[@]}"; do kill -TERM -- "-$p" 2>/dev/null || true; done
  for p in "${!running[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_fuzzers EXIT
trap 'exit 143' TERM INT HUP
slots_init "$work/slots"
targets=(line_settings stored_values ini_text radio_answers rigctl rigctl_server)

fuzz() {
  local target=$1 began=$SECONDS
  local out="$work/$target"
  mkdir -p "$out/corpus"
  # New inputs go to a scratch folder; the committed corpus is only read.
  # A client's line may be up to 512 bytes: its fuzzer gets inputs that can pass the limit.
  local max_len=256
  [[ $target == rigctl || $target == rigctl_server ]] && max_len=2048
  if "build/fuzz/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$out/" "$out/corpus" "tests/fuzz/corpus/$target" >"$out/log" 2>&1; then
    grep -E 'stat::number_of_executed_units|Done' "$out/log" | tail -2 >"$out/summary"
    times_add "fuzz_$target" $((SECONDS - began)) passed
    return 0
  fi
  {
    tail -40 "$out/log"
    for a in "$out"/crash-* "$out"/leak-* "$out"/timeout-*; do [[ -e $a ]] && { echo "input: $a"; od -c "$a" | head; }; done
  } >"$out/summary"
  times_add "fuzz_$target" $((SECONDS - began)) FAILED
  return 1
}

pids=()
for target in "${targets[@]}"; do
  in_slot fuzz "$target" &
  pids+=($!)
  running[$!]=1
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  code=0
  wait "${pids[$i]}" || code=$?
  unset "running[${pids[$i]}]"
  if ((code == 0)); then
    echo "fuzzing $target for ${seconds}s: passed"
  else
    echo "fuzzing $target FAILED"
    status=1
  fi
  cat "$work/$target/summary"
done
exit $status
