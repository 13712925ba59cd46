#!/usr/bin/env bash
# Installs what building, running and testing Sugar Lane needs on Debian.
# Does nothing when every package is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev rapidjson-dev libtinyxml2-dev zlib1g-dev
  # tools/soundgen encodes the music (Vorbis) and the effects (MP3)
  libvorbis-dev libmp3lame-dev
  libcairo2-dev libpango1.0-dev libjpeg62-turbo-dev libfontconfig-dev
  fonts-dejavu-core
  # the desktop bridge opens the rating page with xdg-open
  xdg-utils
  # tests/host/manual_pages.sh renders the manual pages
  groff-base
  # tests/host/desktop_files.sh validates the desktop entry and the AppStream entry
  desktop-file-utils appstream
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the phone bridge's JNI round trip test: a JDK (javac, a JVM, jni.h), found through default-java
  default-jdk-headless
  # the lab's catalogue runs its shards on many machines with GNU parallel (tools/lab/catalogue-parallel.sh)
  parallel
  # tools/killtrial/killtrial.py, run as a test, and the lab's soak scripts
  python3
  # scripts/fuzz.sh: clang with libFuzzer and the sanitizers, llvm-symbolizer for the reports
  clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
