#!/usr/bin/env bash
# The core names no platform: no Windows, Qt or X11 header in any file of its folders (each program's
# own files live in windows/ and linux/).
set -euo pipefail
root=$1
cd "$root"
core=$(find common ptt serial settings mainwindow -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
[[ -n "$core" ]] || { echo "no core files found under $root"; exit 1; }
if grep -n -E '#\s*include\s*[<"](windows\.h|winuser\.h|Q[A-Za-z]+|Qt[A-Za-z]+/|X11/|xcb/)' $core; then
  echo "the core includes a platform header (above)"
  exit 1
fi
echo "core files checked: $(echo "$core" | wc -l)"
