#!/usr/bin/env bash
# Redraws the application icon (a lit green lamp) in its three sizes with ImageMagick.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/resources/icons
for s in 16 32 48; do
  c=$(echo "$s/2" | bc -l); r=$(echo "$s*0.42" | bc -l)
  hx=$(echo "$s*0.38" | bc -l); hr=$(echo "$s*0.10" | bc -l); w=$(( s >= 32 ? 2 : 1 ))
  convert -size "${s}x${s}" xc:none \
    -fill '#1e9e1e' -stroke '#0a3a0a' -strokewidth "$w" -draw "circle $c,$c $c,$(echo "$c-$r" | bc -l)" \
    -stroke none -fill '#b8ffb8' -draw "circle $hx,$hx $hx,$(echo "$hx-$hr" | bc -l)" \
    "$out/tavilo-ptt-$s.png"
done
