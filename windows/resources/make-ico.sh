#!/usr/bin/env bash
# Packs each icon's three images (16, 32 and 48 pixels) into a Windows icon file: the application icon
# (green) and the transmit icon (red) the window shows while transmitting, and each with the amber mark
# the window shows while the radio disagrees or does not answer, and the grey one it shows while no port
# is open.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
icons="$here/../../resources/icons"
for name in tavilo-ptt tavilo-ptt-transmit tavilo-ptt-unconfirmed tavilo-ptt-transmit-unconfirmed tavilo-ptt-noport; do
  convert "$icons/$name-16.png" "$icons/$name-32.png" "$icons/$name-48.png" "$here/$name.ico"
done
