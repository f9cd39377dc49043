#!/usr/bin/env bash
# Packs the application icon's three images (16, 32 and 48 pixels) into the Windows icon file.
# Usage: make-ico.sh [OUTPUT]  (default: tavilo-ptt.ico beside this script)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
icons="$here/../icons"
out=${1:-$here/tavilo-ptt.ico}
convert "$icons/tavilo-ptt-16.png" "$icons/tavilo-ptt-32.png" "$icons/tavilo-ptt-48.png" "$out"
