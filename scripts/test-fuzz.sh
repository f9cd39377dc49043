#!/usr/bin/env bash
# Fuzzes the line-settings parser, the stored-value conversions, the settings file reader, the reader
# of the radio's answers and the radio-sharing protocol (a client's lines and the replies), each for FUZZ_SECONDS (default 60), starting from the committed seed corpus.
# A crash, sanitizer report or failed invariant fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" core fuzz
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
seconds=${FUZZ_SECONDS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in line_settings stored_values ini_text radio_answers rigctl; do
  mkdir -p "$work/$target"
  echo "fuzzing $target for ${seconds}s"
  # New inputs go to a scratch folder; the committed corpus is only read.
  # A client's line may be up to 512 bytes: its fuzzer gets inputs that can pass the limit.
  max_len=256
  [[ $target == rigctl ]] && max_len=2048
  if ! "build/fuzz/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$work/" "$work/$target" "tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    tail -40 "$work/$target.log"
    for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-*; do [[ -e $a ]] && { echo "input: $a"; od -c "$a" | head; }; done
    echo "fuzzing $target FAILED"
    exit 1
  fi
  grep -E 'stat::number_of_executed_units|Done' "$work/$target.log" | tail -2
done
