#!/usr/bin/env bash
# Installs the Debian 12 packages a build needs, by group (core when none is named):
#   install-deps.sh [core] [linux] [linux-test] [windows] [fuzz] [hamlib] [installer] [deb] [icons]
# Packages already present are skipped, so a second run costs only the dpkg query.
set -euo pipefail

declare -A groups=(
  [core]="cmake g++ make libgtest-dev googletest python3"
  [linux]="qt6-base-dev qt6-serialport-dev libx11-dev libxcb1-dev libgl-dev fonts-urw-base35"
  [linux-test]="xvfb openbox xdotool x11-utils imagemagick python3 strace"
  [windows]="g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xdotool x11-utils imagemagick zip python3"
  [fuzz]="clang libclang-rt-14-dev"
  # Debian's rigctl and rigctld: the reference client and server of the radio-sharing protocol.
  [hamlib]="libhamlib-utils"
  # scripts/package.sh and the packages' tests: the Windows installer's compiler; the Debian package's
  # tools and checkers, and debootstrap for a clean Debian root to install it in (scripts/debian-root.sh).
  [installer]="nsis"
  [deb]="dpkg-dev fakeroot file help2man man-db lintian appstream desktop-file-utils debootstrap imagemagick"
  # tools/make-icons.sh: the icon drawn once as SVG, rendered at each size, packed for Windows.
  [icons]="librsvg2-bin imagemagick"
)

wanted=()
for g in "${@:-core}"; do
  [[ -n "${groups[$g]:-}" ]] || { echo "install-deps: unknown group '$g'" >&2; exit 2; }
  wanted+=(${groups[$g]})
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
