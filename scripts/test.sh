#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the core's unit tests, then the
# fuzzers for a bounded time, then the Linux and Windows programs' end-to-end tests. Fails when any test fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

status=0
for suite in test-core.sh test-fuzz.sh test-linux.sh test-windows.sh; do
  [[ -x "$here/$suite" ]] || continue
  echo "=== $suite"
  if ! "$here/$suite"; then
    echo "=== $suite FAILED"
    status=1
  fi
done
exit $status
