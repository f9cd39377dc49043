#!/usr/bin/env bash
# Builds the packages for users into build/packages/: the Debian package of the Linux program
# (tavilo-ptt_<version>_amd64.deb, CPack's DEB generator, built with Debian's hardening flags in
# build/package-linux) and, for Windows, the installer (tavilo-ptt-<version>-win64-setup.exe, CPack's NSIS
# generator) and the zip (tavilo-ptt-<version>-win64.zip), both from the mingw build in build/mingw. The
# version is the project's, from the top CMakeLists.txt.
#   scripts/package.sh [deb] [windows]    (both when none is named)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/packages
wanted=("$@")
[[ ${#wanted[@]} -gt 0 ]] || wanted=(deb windows)
mkdir -p "$out"

deb() {
  "$root/scripts/install-deps.sh" core linux deb
  local build=$root/build/package-linux
  # Debian's flags for a package, every hardening among them (position-independent, read-only
  # relocations bound at start).
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVILO_FRONTEND=qt -DTAVILO_TESTS=OFF \
    -DTAVILO_BENCH=OFF -DTAVILO_MANPAGES=ON \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  rm -rf "$build/cpack"
  (cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
  cp "$build"/cpack/tavilo-ptt_*.deb "$out/"
}

windows() {
  "$root/scripts/install-deps.sh" core windows installer
  (cd "$root" && cmake --preset mingw >/dev/null && cmake --build --preset mingw -j "$(nproc)")
  local build=$root/build/mingw
  rm -rf "$build/cpack"
  (cd "$build" && cpack -G "NSIS;ZIP" -B "$build/cpack" >/dev/null)
  cp "$build"/cpack/tavilo-ptt-*-win64-setup.exe "$build"/cpack/tavilo-ptt-*-win64.zip "$out/"
}

for w in "${wanted[@]}"; do
  case $w in
    deb) deb ;;
    windows) windows ;;
    *) echo "package.sh: no package '$w' (deb or windows)" >&2; exit 2 ;;
  esac
done
echo "package.sh: the packages are in $out:"
ls -1 "$out"
