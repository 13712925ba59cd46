#!/usr/bin/env bash
# Builds a Debug tree with AddressSanitizer and UBSan ($ASAN_BUILD_DIR, default
# build-asan/) and runs every test under it. Extra arguments go to ctest
# (e.g. -R LabTest). Leaks inside system libraries are silenced by
# scripts/lsan.supp; every other report fails the test that caused it.
#   scripts/asan.sh [CTEST ARGS...]
# The soak of random play over every level runs on the same tree:
#   tools/lab/soak.py --lab build-asan/tools/lab/sugarlane-lab --levels content/levels
# and so does the random-touch run of the whole game (one level, one seed):
#   build-asan/tools/touchsoak/sugarlane-touchsoak LEVEL --levels content/levels --seed N --frames 20000
# (export the LSAN_OPTIONS and ASAN_OPTIONS below when running them by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${ASAN_BUILD_DIR:-build-asan}"
JOBS="${JOBS:-6}"
SAN="-fsanitize=address,undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUGARLANE_WERROR=ON -DSUGARLANE_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_EXE_LINKER_FLAGS="$SAN" -DCMAKE_SHARED_LINKER_FLAGS="$SAN"
fi
cmake --build "$BUILD_DIR" -j "$JOBS"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# Full malloc stacks, so that the suppressions can name our frame above an unloaded library.
export ASAN_OPTIONS="fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
