#!/usr/bin/env bash
# Redraws the application icon, a lit lamp, in its three sizes with ImageMagick: green (receive, the
# program's own icon) and red (transmit, which the window shows while the lamp is red). One drawing,
# two colours.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/resources/icons
draw() {  # NAME FILL OUTLINE HIGHLIGHT
  local name=$1 fill=$2 outline=$3 highlight=$4
  for s in 16 32 48; do
    c=$(echo "$s/2" | bc -l); r=$(echo "$s*0.42" | bc -l)
    hx=$(echo "$s*0.38" | bc -l); hr=$(echo "$s*0.10" | bc -l); w=$(( s >= 32 ? 2 : 1 ))
    convert -size "${s}x${s}" xc:none \
      -fill "$fill" -stroke "$outline" -strokewidth "$w" -draw "circle $c,$c $c,$(echo "$c-$r" | bc -l)" \
      -stroke none -fill "$highlight" -draw "circle $hx,$hx $hx,$(echo "$hx-$hr" | bc -l)" \
      -define png:exclude-chunks=date,time "$out/$name-$s.png"
  done
}
draw tavilo-ptt '#1e9e1e' '#0a3a0a' '#b8ffb8'
draw tavilo-ptt-transmit '#d41e1e' '#3a0a0a' '#ffb8b8'
