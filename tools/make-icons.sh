#!/usr/bin/env bash
# Redraws the application icon, a lit lamp, in its three sizes with ImageMagick: green (receive, the
# program's own icon) and red (transmit, which the window shows while the lamp is red). One drawing,
# two colours; and each with an amber mark at its lower right (the "unconfirmed" icons), which the window
# shows while "Confirm with the radio" finds that the radio disagrees or does not answer.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/resources/icons
draw() {  # NAME FILL OUTLINE HIGHLIGHT [mark]
  local name=$1 fill=$2 outline=$3 highlight=$4 mark=${5:-}
  for s in 16 32 48; do
    c=$(echo "$s/2" | bc -l); r=$(echo "$s*0.42" | bc -l)
    hx=$(echo "$s*0.38" | bc -l); hr=$(echo "$s*0.10" | bc -l); w=$(( s >= 32 ? 2 : 1 ))
    local marking=()
    if [[ -n $mark ]]; then
      # An amber disc with a dark exclamation mark, over the lamp's lower right quarter.
      mc=$(echo "$s*0.72" | bc -l); mr=$(echo "$s*0.27" | bc -l)
      top=$(echo "$mc-$mr*0.6" | bc -l); bottom=$(echo "$mc+$mr*0.05" | bc -l)
      dot=$(echo "$mc+$mr*0.45" | bc -l); dr=$(echo "$s*0.035+0.4" | bc -l)
      marking=(-fill '#ffb400' -stroke '#4a3000' -strokewidth "$w" -draw "circle $mc,$mc $mc,$(echo "$mc-$mr" | bc -l)"
               -stroke '#2a1a00' -strokewidth "$w" -draw "line $mc,$top $mc,$bottom"
               -stroke none -fill '#2a1a00' -draw "circle $mc,$dot $mc,$(echo "$dot-$dr" | bc -l)")
    fi
    convert -size "${s}x${s}" xc:none \
      -fill "$fill" -stroke "$outline" -strokewidth "$w" -draw "circle $c,$c $c,$(echo "$c-$r" | bc -l)" \
      -stroke none -fill "$highlight" -draw "circle $hx,$hx $hx,$(echo "$hx-$hr" | bc -l)" \
      "${marking[@]}" \
      -define png:exclude-chunks=date,time "$out/$name-$s.png"
  done
}
draw tavilo-ptt '#1e9e1e' '#0a3a0a' '#b8ffb8'
draw tavilo-ptt-transmit '#d41e1e' '#3a0a0a' '#ffb8b8'
draw tavilo-ptt-unconfirmed '#1e9e1e' '#0a3a0a' '#b8ffb8' mark
draw tavilo-ptt-transmit-unconfirmed '#d41e1e' '#3a0a0a' '#ffb8b8' mark
