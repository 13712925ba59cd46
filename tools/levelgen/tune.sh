#!/usr/bin/env bash
# Sets the move budgets and star thresholds of levels FIRST..LAST from the
# human-like bot's runs and writes them into tools/levelgen/tuning.json (the
# other levels keep their rows). Afterwards regenerate the catalogue with
#   cmake --build build --target sugarlane_levels
# and commit the table with the files it gives.
#
#   tools/levelgen/tune.sh [FIRST [LAST]]
#   environment: BUILD (default ./build), RUNS (runs per level, 80),
#                JOBS (parallel bots, 8), PROBE (the probe budget, 60),
#                LEVELS (a list of levels to tune instead of FIRST..LAST)
#
# Two passes, each RUNS seeded runs of every level:
#  1. probe (seeds 1..RUNS): every level gets PROBE moves; the swaps each
#     winning run needed give the budget under which the level's true rate
#     most likely lies in its band (levelgen tune --probe);
#  2. check (seeds 1001..1000+RUNS, runs the probe never saw): the levels at
#     those budgets; on a level of one board the probe's runs that won within
#     the budget count too (levelgen tune --check --seen). A level the runs
#     find likely outside its band gets a step of moves towards it; the
#     check's winning scores give the stars and the table records the runs
#     and wins counted.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
BUILD=${BUILD:-$root/build}
RUNS=${RUNS:-80}
JOBS=${JOBS:-8}
PROBE=${PROBE:-60}
first=${1:-1}
last=${2:-2100}
gen=$BUILD/tools/levelgen/sugarlane-levelgen
lab=$BUILD/tools/lab/sugarlane-lab
for tool in "$gen" "$lab"; do
  [ -x "$tool" ] || { echo "tune: $tool is missing: build first" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/sugarlane-tune.XXXXXX")
trap 'rm -rf "$work"' EXIT

# rate_all DIR LIST OUT FIRST_SEED: one line per run of each level in LIST
# into OUT, seeds FIRST_SEED.., a hundred levels per bot process, each
# process writing a file of its own so that lines never interleave.
rate_all() {
  local dir=$1 list=$2 out=$3 base=$4
  rm -rf "$dir.runs" && mkdir -p "$dir.runs"
  for ((s = base; s < base + RUNS; s++)); do
    xargs -n 100 echo "$s" <"$list"
  done | LAB=$lab DIR=$dir xargs -P "$JOBS" -L 1 sh -c \
    'seed=$1; shift; "$LAB" rate "$@" --runs 1 --seed "$seed" --levels "$DIR" > "$DIR.runs/$seed-$1.jsonl"' sh
  cat "$dir.runs"/*.jsonl > "$out"
}

if [ -n "${LEVELS:-}" ]; then
  printf '%s\n' $LEVELS > "$work/levels"
else
  seq "$first" "$last" > "$work/levels"
fi
cp "$here/tuning.json" "$work/table.json"
# A level the probe finds too hard (or too quick) is designed again with
# more (less) relief and probed again, twice at most.
todo=$work/levels
: >"$work/seen.jsonl"
for round in 1 2 3; do
  echo "tune: probe round $round, $(wc -l <"$todo") levels, $RUNS runs each at $PROBE moves" >&2
  rm -rf "$work/probe"
  "$gen" "$here/curriculum.json" "$work/probe" --tuning "$work/table.json" --probe-moves "$PROBE"
  rate_all "$work/probe" "$todo" "$work/probe.jsonl" 1
  redesign=()
  [ "$round" -lt 3 ] && redesign=(--redesigned "$work/redesigned.$round")  # the last round only measures
  "$gen" tune --plan "$work/probe/plan.jsonl" --table "$work/table.json" --levels "$work/probe" \
    --probe "$work/probe.jsonl" --probe-moves "$PROBE" "${redesign[@]}" > "$work/next.json"
  mv "$work/next.json" "$work/table.json"
  # The probe runs of each level's latest design, for the check to count.
  awk 'NR == FNR { redo[$0]; next }
       { match($0, /"level":[0-9]+/); if (!(substr($0, RSTART + 8, RLENGTH - 8) in redo)) print }' \
    "$todo" "$work/seen.jsonl" >"$work/seen.next"
  cat "$work/probe.jsonl" >>"$work/seen.next"
  mv "$work/seen.next" "$work/seen.jsonl"
  todo=$work/redesigned.$round
  [ -s "$todo" ] || break
done

# The check: every level at its budget on seeds of its own; a level likely
# outside its band gets a step of moves towards it and is checked again,
# four times at most.
todo=$work/levels
for round in 1 2 3 4 5; do
  echo "tune: check round $round, $(wc -l <"$todo") levels" >&2
  rm -rf "$work/check"
  "$gen" "$here/curriculum.json" "$work/check" --tuning "$work/table.json"
  rate_all "$work/check" "$todo" "$work/check.jsonl" 1001
  # The last round: a level no run won is designed easier and tuned again.
  recheck=(--redesigned "$work/unwon")
  [ "$round" -lt 5 ] && recheck+=(--recheck "$work/recheck.$round")
  "$gen" tune --plan "$work/check/plan.jsonl" --table "$work/table.json" --levels "$work/check" --check "$work/check.jsonl" \
    --seen "$work/seen.jsonl" "${recheck[@]}" > "$work/next.json"
  mv "$work/next.json" "$work/table.json"
  todo=$work/recheck.$round
  [ -s "$todo" ] || break
done
mv "$work/table.json" "$here/tuning.json"
if [ -s "$work/unwon" ] && [ -z "${TUNE_AGAIN:-}" ]; then
  echo "tune: no run won $(tr '\n' ' ' <"$work/unwon"); tuning them again with more relief" >&2
  LEVELS="$(cat "$work/unwon")" TUNE_AGAIN=1 "$0"
fi
echo "tune: wrote $here/tuning.json ($(grep -c '"short": true' "$here/tuning.json" || true) levels short of their band at $PROBE moves)" >&2
