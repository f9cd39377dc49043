#!/usr/bin/env bash
# Every include points down: mainwindow above ptt, above serial, above settings, above common. A file
# may include its own subsystem's headers and those of the subsystems below it, never one above.
set -euo pipefail
root=$1
cd "$root"
layers=(common settings serial ptt mainwindow)
rank() {
  local i
  for i in "${!layers[@]}"; do [[ ${layers[$i]} == "$1" ]] && { echo "$i"; return; }; done
  echo -1
}
bad=0
checked=0
for layer in "${layers[@]}"; do
  own=$(rank "$layer")
  while IFS= read -r file; do
    checked=$((checked + 1))
    while IFS= read -r included; do
      [[ -n $included ]] || continue
      if (($(rank "${included%%/*}") > own)); then
        echo "$file includes $included, which is above $layer/"
        bad=1
      fi
    done < <(sed -n -E 's|^\s*#\s*include\s*"([a-z_]+/[^"]+)".*|\1|p' "$file")
  done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done
((checked > 0)) || { echo "no files found under $root"; exit 1; }
((bad == 0)) || { echo "an include points up (above)"; exit 1; }
echo "files checked: $checked"
