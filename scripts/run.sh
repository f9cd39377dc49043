#!/usr/bin/env bash
# Builds and starts the Linux program.
set -euo pipefail
echo "run.sh: the Linux program is not built yet; only the core and its tests exist (scripts/test.sh)." >&2
exit 1
