#!/usr/bin/env bash
# Renders the application icon, a lit lamp drawn once in resources/icons/tavilo-ptt.svg, at each size the
# desktop asks for: green (receive, the program's own icon); red at the sizes the window shows while the
# radio transmits; and both with an amber mark at the lower right (the "unconfirmed" icons), which the
# window shows while "Confirm with the radio" finds that the radio disagrees or does not answer; and grey
# (the "noport" icon), which the window shows while no port is open. Then packs the Windows icon files
# (windows/resources/make-ico.sh). One drawing, three colours, one mark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/resources/icons
"$root/scripts/install-deps.sh" icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lamp=$out/tavilo-ptt.svg
sed -e 's/#1e9e1e/#d41e1e/; s/#0a3a0a/#3a0a0a/; s/#b8ffb8/#ffb8b8/' "$lamp" >"$work/tavilo-ptt-transmit.svg"
# An unlit lamp: no port is open, so nothing reaches the radio; it carries no mark.
sed -e 's/#1e9e1e/#8c8c8c/; s/#0a3a0a/#333333/; s/#b8ffb8/#d9d9d9/' "$lamp" >"$work/tavilo-ptt-noport.svg"
# The mark: an amber disc with a dark exclamation mark over the lamp's lower right quarter, drawn last.
mark='  <circle cx="34.56" cy="34.56" r="12.96" fill="#ffb400" stroke="#4a3000" stroke-width="2"/>
  <line x1="34.56" y1="26.78" x2="34.56" y2="35.21" stroke="#2a1a00" stroke-width="2.5" stroke-linecap="round"/>
  <circle cx="34.56" cy="40.39" r="2.08" fill="#2a1a00"/>'
for colour in tavilo-ptt tavilo-ptt-transmit; do
  source=$lamp
  [[ $colour == tavilo-ptt ]] || source=$work/$colour.svg
  awk -v mark="$mark" '/^<\/svg>/ { print mark } { print }' "$source" >"$work/$colour-unconfirmed.svg"
done
for s in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$s" -h "$s" -o "$out/tavilo-ptt-$s.png" "$lamp"
done
for name in tavilo-ptt-transmit tavilo-ptt-unconfirmed tavilo-ptt-transmit-unconfirmed tavilo-ptt-noport; do
  for s in 16 32 48; do
    rsvg-convert -w "$s" -h "$s" -o "$out/$name-$s.png" "$work/$name.svg"
  done
done
"$root/windows/resources/make-ico.sh"
