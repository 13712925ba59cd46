#!/usr/bin/env bash
# Re-makes the committed catalogue report, docs/catalogue/ (summary.md,
# levels.jsonl and the three pictures), from the shipped levels: the
# human-like bot's $RUNS runs (default 10) and the solver ($TRIES seeds,
# default 1) over every level, $JOBS levels at a time (default: every core).
# The lab's closing line on stderr gives the wall time; the files hold none,
# so the same levels and rules give the same files.
#
#   scripts/refresh-catalogue-report.sh
#   RUNS=1000 JOBS=15 scripts/refresh-catalogue-report.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
RUNS="${RUNS:-10}"
TRIES="${TRIES:-1}"
JOBS="${JOBS:-$(nproc)}"
LAB="$BUILD_DIR/tools/lab/sugarlane-lab"
cmake --build "$BUILD_DIR" --target sugarlane-lab >/dev/null

work="$(mktemp -d /tmp/catalogue-report.XXXXXX)"
trap 'rm -rf "$work"' EXIT
status=0
"$LAB" catalogue --runs "$RUNS" --solve --tries "$TRIES" --jobs "$JOBS" --out "$work/report" || status=$?
# 1: the report is written, but a level could not be played (the summary names it).
[ "$status" -le 1 ] || exit "$status"
mkdir -p docs/catalogue
cp "$work"/report/{summary.md,levels.jsonl,win-rate.png,stars.png,moves-left.png} docs/catalogue/
echo "refresh-catalogue-report: docs/catalogue/ made with $RUNS runs per level"
exit "$status"
