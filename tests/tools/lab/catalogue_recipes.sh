#!/usr/bin/env bash
# The shipped recipes for running the catalogue's shards on other engines
# give the report of one run, byte for byte: GNU parallel with two shards on
# this machine (sshlogin ":"), and the Slurm job array through a stand-in
# sbatch that runs each task here at once.
# Usage: catalogue_recipes.sh SOURCE_DIR SUGARLANE_LAB WORK_DIR
set -uo pipefail
SRC="$1" LAB="$2" WORK="$3"
FIXTURE="$SRC/tests/game/fixtures/bots"
OPTIONS=(--runs 3 --seed 4 --solve --levels "$FIXTURE")
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1
fail=0

"$LAB" catalogue "${OPTIONS[@]}" --jobs 2 --out whole 2>whole.log || { echo "FAIL: the run without shards"; cat whole.log; exit 1; }

command -v parallel >/dev/null || { echo "FAIL: GNU parallel is not installed (scripts/setup.sh installs it)"; exit 1; }
if HOSTS=: LAB="$LAB" bash "$SRC/tools/lab/catalogue-parallel.sh" viaparallel 2 "${OPTIONS[@]}" --jobs 1 >parallel.log 2>&1; then
  diff -r whole viaparallel || { echo "FAIL: GNU parallel's two shards merged differ from the run without shards"; fail=1; }
  [ -f viaparallel.shards/2/shard.json ] || { echo "FAIL: no shard 2/2 folder"; fail=1; }
else
  echo "FAIL: the GNU parallel recipe failed:"; cat parallel.log; fail=1
fi

# A stand-in sbatch: runs the wrapped command in --chdir at once, an array's
# tasks one after another with the variables Slurm sets, and prints a job id.
mkdir -p bin
cat >bin/sbatch <<'SBATCH'
#!/usr/bin/env bash
array="" wrap="" cpus=1 dir=$PWD
for arg; do
  case $arg in
    --array=*) array=${arg#*=} ;; --wrap=*) wrap=${arg#*=} ;;
    --cpus-per-task=*) cpus=${arg#*=} ;; --chdir=*) dir=${arg#*=} ;;
  esac
done
cd "$dir" || exit 1
if [ -n "$array" ]; then
  for ((task = ${array%-*}; task <= ${array#*-}; task++)); do
    SLURM_ARRAY_TASK_ID=$task SLURM_CPUS_PER_TASK=$cpus sh -c "$wrap" >/dev/null 2>&1
  done
else
  sh -c "$wrap" >/dev/null 2>&1 || exit 1
fi
echo $((1000 + RANDOM))
SBATCH
chmod +x bin/sbatch
if PATH="$WORK/bin:$PATH" CPUS=1 LAB="$LAB" bash "$SRC/tools/lab/catalogue-slurm.sh" viaslurm 3 "${OPTIONS[@]}" >slurm.log 2>&1; then
  diff -r whole viaslurm || { echo "FAIL: the Slurm array's three shards merged differ from the run without shards"; fail=1; }
else
  echo "FAIL: the Slurm recipe failed:"; cat slurm.log; fail=1
fi
[ $fail -eq 0 ] && echo "catalogue recipes: GNU parallel (2 shards) and Slurm (3 shards) give the report of one run"
exit $fail
