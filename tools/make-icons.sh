#!/usr/bin/env bash
# Renders the application icon, a lit lamp drawn once in resources/icons/tavilo-ptt.svg, at each size the
# desktop asks for: green (receive, the program's own icon), and red at the sizes the window shows while
# the radio transmits; then packs the Windows icon files (windows/resources/make-ico.sh). One drawing,
# two colours.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/resources/icons
"$root/scripts/install-deps.sh" icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -e 's/#1e9e1e/#d41e1e/; s/#0a3a0a/#3a0a0a/; s/#b8ffb8/#ffb8b8/' "$out/tavilo-ptt.svg" >"$work/transmit.svg"
for s in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$s" -h "$s" -o "$out/tavilo-ptt-$s.png" "$out/tavilo-ptt.svg"
done
for s in 16 32 48; do
  rsvg-convert -w "$s" -h "$s" -o "$out/tavilo-ptt-transmit-$s.png" "$work/transmit.svg"
done
"$root/windows/resources/make-ico.sh"
