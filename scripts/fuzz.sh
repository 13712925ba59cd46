#!/usr/bin/env bash
# Fuzzes the parsers and the board with libFuzzer, AddressSanitizer and UBSan.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]
#
# Builds every fuzz/<name>_fuzz.cpp (or only the NAMEs given, e.g. "plist")
# in a separate clang tree ($FUZZ_BUILD_DIR, default build-fuzz/) and runs
# the targets side by side, each for SECONDS of wall time (default 60) with
# $FUZZ_WORKERS libFuzzer workers (default 1), so the whole run takes about
# SECONDS. The committed corpus fuzz/corpus/<name>/ seeds the run; the grown
# corpus stays in build-fuzz/corpus/<name>/ for the next run, crashes go to
# build-fuzz/artifacts/<name>/ and each target's log (executions, coverage)
# to build-fuzz/logs/<name>.log. Replay a crash in the normal build with
#   build/fuzz/<name>_fuzz build-fuzz/artifacts/<name>/crash-...
# Exit status is non-zero when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

SECONDS_EACH="${1:-60}"
shift || true
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${JOBS:-6}"
CC_BIN="${FUZZ_CC:-clang-14}"
CXX_BIN="${FUZZ_CXX:-clang++-14}"

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for f in fuzz/*_fuzz.cpp; do
    [ -e "$f" ] || continue
    b="$(basename "$f" .cpp)"
    names+=("${b%_fuzz}")
  done
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in fuzz/"
  exit 0
fi

# Every UB check halts, except pointer-overflow, which stays recoverable so that
# fuzz/ubsan.supp can silence the one known report inside RapidJSON.
SAN="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"
SAN="$SAN -fsanitize-recover=pointer-overflow -fno-omit-frame-pointer"
if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$CC_BIN" -DCMAKE_CXX_COMPILER="$CXX_BIN" \
    -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN -Wno-unknown-warning-option" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DSUGARLANE_FUZZ=ON -DSUGARLANE_BUILD_TESTS=OFF -DSUGARLANE_BUILD_BENCH=OFF \
    -DSUGARLANE_WERROR=OFF
fi

targets=()
for n in "${names[@]}"; do targets+=("${n}_fuzz"); done
# The board target plays on the generated pictures and layouts.
for n in "${names[@]}"; do
  if [ "$n" = board ]; then targets+=(sugarlane_assets); fi
done
cmake --build "$FUZZ_BUILD_DIR" -j "$JOBS" --target "${targets[@]}"

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
# fontconfig's caches (the board target loads fonts) live until exit: scripts/lsan.supp.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/fuzz/ubsan.supp}"
WORKERS="${FUZZ_WORKERS:-1}"
mkdir -p "$FUZZ_BUILD_DIR/logs"
pids=()
for n in "${names[@]}"; do
  work="$FUZZ_BUILD_DIR/corpus/$n"
  artifacts="$FUZZ_BUILD_DIR/artifacts/$n"
  mkdir -p "$work" "$artifacts" "fuzz/corpus/$n"
  echo "fuzz: $n for ${SECONDS_EACH}s with $WORKERS worker(s), log in $FUZZ_BUILD_DIR/logs/$n.log"
  parallel=()
  if [ "$WORKERS" -gt 1 ]; then parallel=(-fork="$WORKERS" -ignore_crashes=0); fi
  "$FUZZ_BUILD_DIR/fuzz/${n}_fuzz" -max_total_time="$SECONDS_EACH" -timeout=20 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "${parallel[@]}" \
      "$work" "fuzz/corpus/$n" >"$FUZZ_BUILD_DIR/logs/$n.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!names[@]}"; do
  n="${names[$i]}"
  if ! wait "${pids[$i]}"; then failed+=("$n"); fi
  # The last status line carries the executions and the coverage reached.
  summary="$(grep -E '^#[0-9]+' "$FUZZ_BUILD_DIR/logs/$n.log" | tail -1 || true)"
  echo "fuzz: $n: ${summary:-no status line}"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found in: ${failed[*]} (see $FUZZ_BUILD_DIR/artifacts/)"
  exit 1
fi
echo "fuzz: no faults in: ${names[*]}"
