#!/usr/bin/env bash
# Re-solves the shipped levels after a deliberate change to the rules or to
# the levels, and rewrites their proofs (content/levels/proofs.jsonl), which
# CI replays. Run it in the same commit as the change.
#
#   scripts/refresh-proofs.sh          re-solve the levels whose proof no longer
#                                      holds (or that have none), keep the others
#   scripts/refresh-proofs.sh --all    re-solve every level
#   scripts/refresh-proofs.sh 12 40    re-solve these levels
#
# The solver tries seeds 1 to $TRIES (default 8) per level and keeps the first
# it wins; it runs on $JOBS cores at once (default: all). The file is sorted
# by level, so the same levels and rules give the same file on any machine.
# Levels no seed wins keep a line with "won": false and are listed at the end:
# they are for the level designer.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
TRIES="${TRIES:-8}"
LEVELS_DIR="${LEVELS_DIR:-content/levels}"
PROOFS="$LEVELS_DIR/proofs.jsonl"
LAB="$BUILD_DIR/tools/lab/sugarlane-lab"
cmake --build "$BUILD_DIR" --target sugarlane-lab >/dev/null

work="$(mktemp -d /tmp/refresh-proofs.XXXXXX)"
trap 'rm -rf "$work"' EXIT
all_levels() { grep -o '"gid": *[0-9]*' "$LEVELS_DIR/ld.json" | grep -o '[0-9]*$' | sort -n | uniq; }

if [ "${1:-}" = "--all" ]; then
  all_levels >"$work/todo"
elif [ $# -gt 0 ]; then
  printf '%s\n' "$@" >"$work/todo"
elif [ ! -s "$PROOFS" ]; then
  all_levels >"$work/todo"
else
  # The levels whose proof fails, over every core.
  seq 1 "$JOBS" | xargs -P "$JOBS" -I{} sh -c '"$1" proofs "$2" --levels "$3" --part {}/"$4" >"$5/check-{}.txt" || true' \
    sh "$LAB" "$PROOFS" "$LEVELS_DIR" "$JOBS" "$work"
  cat "$work"/check-*.txt | sed -n 's/^level \([0-9]*\): .*/\1/p' | sort -n | uniq >"$work/todo"
  # A part without its summary line could not read the file: solve everything.
  if [ "$(cat "$work"/check-*.txt | grep -c '^proofs: ')" -ne "$JOBS" ]; then
    echo "refresh-proofs: $PROOFS cannot be read as proofs; re-solving every level" >&2
    all_levels >"$work/todo"
    : >"$PROOFS"
  fi
fi
echo "refresh-proofs: solving $(wc -l <"$work/todo") level(s) on $JOBS cores, seeds 1 to $TRIES" >&2

mkdir -p "$work/solved"
xargs -P "$JOBS" -I{} sh -c '"$1" solve {} --tries "$2" --levels "$3" >"$4/solved/{}.jsonl"' \
  sh "$LAB" "$TRIES" "$LEVELS_DIR" "$work" <"$work/todo"

# Kept lines of levels not re-solved (and still in the catalogue), then the new ones, by level.
all_levels >"$work/levels"
touch "$PROOFS"
while IFS= read -r line; do
  level="$(printf '%s' "$line" | sed -n 's/^{"level":\([0-9]*\),.*/\1/p')"
  [ -n "$level" ] || continue
  grep -qx "$level" "$work/todo" && continue
  grep -qx "$level" "$work/levels" || continue
  printf '%s\n' "$line" >"$work/solved/$level.jsonl"
done <"$PROOFS"
for level in $(all_levels); do
  [ -f "$work/solved/$level.jsonl" ] && cat "$work/solved/$level.jsonl"
done >"$work/proofs.jsonl"
mv "$work/proofs.jsonl" "$PROOFS"

lost="$(grep '"won":false' "$PROOFS" | sed -n 's/^{"level":\([0-9]*\),.*/\1/p' | tr '\n' ' ' || true)"
echo "refresh-proofs: $(wc -l <"$PROOFS") proofs in $PROOFS" >&2
[ -z "$lost" ] || echo "refresh-proofs: no seed from 1 to $TRIES wins level(s) $lost" >&2
