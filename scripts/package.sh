#!/usr/bin/env bash
# Builds the Debian package of Sugar Lane and checks it:
#   bash scripts/package.sh   -> build-package/sugarlane_VERSION_ARCH.deb, sugarlane-data_VERSION_all.deb
# The build uses Debian's compiler and linker flags (dpkg-buildflags), CPack's
# DEB generator computes the dependencies with dpkg-shlibdeps, and lintian
# must find no error. Then scripts/install-check.sh installs the package into
# a fresh root and plays it from there, headless and in a window on a virtual
# X server (DISPLAY_NUM, default :99), beside the build tree's game in build/
# (SKIP_INSTALL_CHECK=1 skips that).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Tools only a packager runs; the build and the tests do without them.
# The last five show the manual pages and start the installed game in a window for its picture.
source scripts/need-packages.sh
need_packages dpkg-dev fakeroot lintian file man-db xvfb xdotool x11-apps python3

BUILD_DIR="${BUILD_DIR:-build-package}"
JOBS="${JOBS:-$(nproc)}"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DSUGARLANE_WERROR=OFF -DSUGARLANE_BUILD_TESTS=OFF -DSUGARLANE_BUILD_BENCH=OFF "$@"
# The assets are made afresh (every generator's stamp goes with them), so no
# file a generator no longer writes is shipped and none is left out.
rm -rf "$BUILD_DIR/assets"
[ -d "$BUILD_DIR/tools" ] && find "$BUILD_DIR/tools" -name '*.stamp' -delete
cmake --build "$BUILD_DIR" -j "$JOBS"
rm -f "$BUILD_DIR"/sugarlane*.deb
(cd "$BUILD_DIR" && fakeroot cpack -G DEB >cpack.log) || { cat "$BUILD_DIR/cpack.log"; exit 1; }
debs=()
for deb in "$BUILD_DIR"/sugarlane*.deb; do debs+=("$(realpath "$deb")"); done
for deb in "${debs[@]}"; do
  echo "package: $deb"
  dpkg-deb --field "$deb" Package Architecture Section Installed-Size Depends Recommends
done
echo "package: lintian"
lintian --fail-on error --info "${debs[@]}"
# The dependencies resolve on this system (a dry run; nothing is installed).
apt-get install --simulate -q "${debs[@]}" | grep -E "^(Inst|Conf) sugarlane" ||
  { echo "package: apt cannot install the packages here"; exit 1; }

if [ "${SKIP_INSTALL_CHECK:-0}" != 1 ]; then
  # The build tree whose screenshot the installed game must match.
  BUILD_DIR=build bash scripts/build.sh >/dev/null
  WINDOW_CHECK=1 WINDOW_SHOT="${WINDOW_SHOT:-$PWD/$BUILD_DIR/installed-window.png}" \
    bash scripts/install-check.sh build "${debs[@]}"
fi
