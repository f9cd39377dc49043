#!/usr/bin/env bash
# An install step for the Debian package's case file (tests/e2e/linux/test_package.py), whose test may not
# go to the network: makes the clean Debian root the test installs the package in, build/debian-root/
# bookworm (debootstrap's minimal system from $TAVILO_DEBIAN_MIRROR, else deb.debian.org; made once and
# kept), and installs in it what DEB depends on (by default the package of the project's version, in
# build/packages), so that the test's dpkg -i finds every dependency in place and fails where one is not.
# scripts/test-linux.sh runs it after scripts/package.sh deb; the test installs in a copy of the root.
#   scripts/debian-root.sh [DEB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
deb=${1:-$root/build/packages/tavilo-ptt_${version}_amd64.deb}
[[ -f $deb ]] || { echo "debian-root: no $deb (scripts/package.sh deb makes it)" >&2; exit 2; }
roots=$root/build/debian-root
base=$roots/bookworm
mirror=${TAVILO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
"$root/scripts/install-deps.sh" deb

if [[ ! -d $base ]]; then
  mkdir -p "$roots"
  making=$(mktemp -d "$roots/bookworm.XXXXXX")
  if ! debootstrap --variant=minbase bookworm "$making" "$mirror" >"$making.log" 2>&1; then
    tail -40 "$making.log" >&2
    rm -rf --one-file-system "$making" "$making.log"
    echo "debian-root: debootstrap failed" >&2
    exit 1
  fi
  rm -f "$making.log"
  mv "$making" "$base"
fi

in_root() { DEBIAN_FRONTEND=noninteractive chroot "$base" "$@" </dev/null; }
# apt-get satisfy takes the Depends field as it stands, versions and all. The package lists are fetched
# again only when the ones in the root cannot satisfy it: a first run, or a dependency new since.
depends=$(dpkg-deb -f "$deb" Depends)
if ! in_root apt-get satisfy -y -q --no-install-recommends "$depends" >"$roots/satisfy.log" 2>&1; then
  in_root apt-get update -q >"$roots/satisfy.log" 2>&1 || { cat "$roots/satisfy.log" >&2; exit 1; }
  in_root apt-get satisfy -y -q --no-install-recommends "$depends" >"$roots/satisfy.log" 2>&1 ||
    { cat "$roots/satisfy.log" >&2; echo "debian-root: the package's dependencies cannot be installed" >&2; exit 1; }
fi
rm -f "$roots/satisfy.log"
# The downloaded archives are not needed again: every copy of the root would carry them.
in_root apt-get clean
