#!/usr/bin/env bash
# Builds a Debug tree with AddressSanitizer and UBSan ($ASAN_BUILD_DIR, default
# build-asan/) and runs every test under it. Extra arguments go to ctest
# (e.g. -R LabTest). Leaks inside system libraries are silenced by
# scripts/lsan.supp; every other report fails the test that caused it.
#   scripts/asan.sh [CTEST ARGS...]
# Soak mode: on the same tree, every level of the catalogue (whatever
# content/levels holds, or each --levels DIR), several seeds, through the lab
# (random swaps, with the lab soak's checks: moves never negative, score and
# stars never fall, targets never fall, one move per played swap) and through
# the touch soak (the whole game, random touches), all cores; a faulty run's
# input journal and stderr are kept in $BUILD_DIR/soak-faults; one summary line.
#   scripts/asan.sh soak [--seeds N] [--swaps N] [--frames N] [--jobs J] [--levels DIR ...]
set -euo pipefail
cd "$(dirname "$0")/.."
SOAK=0
if [ "${1:-}" = soak ]; then
  SOAK=1; shift
  SEEDS=3 SWAPS=300 FRAMES=6000 SOAK_JOBS="$(nproc)" LEVEL_DIRS=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --seeds) SEEDS="$2"; shift 2 ;;
      --swaps) SWAPS="$2"; shift 2 ;;
      --frames) FRAMES="$2"; shift 2 ;;
      --jobs) SOAK_JOBS="$2"; shift 2 ;;
      --levels) LEVEL_DIRS+=("$2"); shift 2 ;;
      *) echo "asan.sh soak: unknown option $1" >&2; exit 2 ;;
    esac
  done
  [ ${#LEVEL_DIRS[@]} -gt 0 ] || LEVEL_DIRS=(content/levels)
fi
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
if [ "$SOAK" -eq 0 ]; then
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
  exit
fi

FAULTS="$BUILD_DIR/soak-faults"
rm -rf "$FAULTS"
mkdir -p "$FAULTS"
levels_args=()
for d in "${LEVEL_DIRS[@]}"; do levels_args+=(--levels "$d"); done
started=$(date +%s)
lab_status=0 touch_status=0
python3 tools/lab/soak.py --lab "$BUILD_DIR/tools/lab/sugarlane-lab" "${levels_args[@]}" --seeds "$SEEDS" \
  --swaps "$SWAPS" --jobs "$SOAK_JOBS" --fault-dir "$FAULTS" 2>&1 | tee "$FAULTS/lab.log" | tail -1 || true
grep -q " 0 runs with faults" "$FAULTS/lab.log" || lab_status=1
python3 tools/touchsoak/soak.py --soak "$BUILD_DIR/tools/touchsoak/sugarlane-touchsoak" "${levels_args[@]}" \
  --seeds "$SEEDS" --frames "$FRAMES" --jobs "$SOAK_JOBS" --fault-dir "$FAULTS" 2>&1 | tee "$FAULTS/touch.log" | tail -1 || true
grep -q " 0 runs with faults" "$FAULTS/touch.log" || touch_status=1
count=0
for d in "${LEVEL_DIRS[@]}"; do count=$((count + $(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$d/ld.json"))); done
verdict="no fault"
[ $((lab_status + touch_status)) -eq 0 ] || verdict="FAULTS (logs and journals in $FAULTS)"
echo "asan soak: $count levels x $SEEDS seeds, lab ($SWAPS swaps a run) and touch soak ($FRAMES frames a run)," \
     "ASan+UBSan, $SOAK_JOBS jobs, $(( ($(date +%s) - started) / 60 )) min: $verdict"
[ "$verdict" = "no fault" ]
