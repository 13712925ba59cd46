#!/usr/bin/env bash
# The catalogue report on a Slurm cluster: a job array of SHARDS tasks, one
# shard each on the cores Slurm gives the task, and a merge job that starts
# when every task has ended. Prints both job ids.
#
# Usage: [CPUS=N] [SBATCH_ARGS="..."] [LAB=PROGRAM] [WAIT=1] \
#          tools/lab/catalogue-slurm.sh OUT SHARDS CATALOGUE-OPTION...
#   CPUS         cores per task (default 16)
#   SBATCH_ARGS  more sbatch options for both jobs (--partition, --time, --account ...)
#   LAB          the lab program (default: build/tools/lab/sugarlane-lab of this folder)
#   WAIT         1: return only once the merge job has ended, with its exit status
#   CATALOGUE-OPTION  what catalogue takes besides --shard, --jobs and --out
#               (--runs N, --seed S, --solve, --levels DIR)
#
# The nodes must see this folder (a cluster's shared file system). Shards
# land in OUT.shards/K with their logs in OUT.shards/slurm-K.log; the merged
# report in OUT. The merge refuses to join when a shard is missing, so it
# waits for the tasks to end (afterany) rather than to succeed: a shard whose
# level could not be played still writes its lines (exit 1), and the summary
# lists that level.
#
# A task stopped at its --time loses its whole shard: give the catalogue a
# --level-timeout well inside it, so a level that runs too long is reported
# as timed out and the rest of the shard is kept.
#
# e.g. CPUS=32 SBATCH_ARGS="--partition=short --time=1:00:00" \
#        tools/lab/catalogue-slurm.sh report 16 --runs 1000 --solve --level-timeout 900
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: [CPUS=N] [SBATCH_ARGS=...] $0 OUT SHARDS CATALOGUE-OPTION..." >&2
  exit 2
fi
out=$(realpath -m "$1") shards=$2
shift 2
lab=$(realpath -m "${LAB:-build/tools/lab/sugarlane-lab}")
read -r -a extra <<<"${SBATCH_ARGS:-}"
options=$(printf ' %q' "$@")

rm -rf "$out.shards"
mkdir -p "$out.shards"
array=$(sbatch --parsable "${extra[@]}" --job-name=sugarlane-catalogue --array="1-$shards" \
  --cpus-per-task="${CPUS:-16}" --output="$out.shards/slurm-%a.log" --chdir="$PWD" \
  --wrap="$(printf %q "$lab") catalogue --jobs \$SLURM_CPUS_PER_TASK$options --shard \$SLURM_ARRAY_TASK_ID/$shards --out $(printf %q "$out.shards")/\$SLURM_ARRAY_TASK_ID")
array=${array%%;*}
echo "catalogue shards: job $array (array 1-$shards)"
wait=()
[ "${WAIT:-0}" = 1 ] && wait=(--wait)
status=0
merge=$(sbatch --parsable "${wait[@]}" "${extra[@]}" --job-name=sugarlane-catalogue-merge --dependency="afterany:$array" \
  --output="$out.shards/slurm-merge.log" --chdir="$PWD" \
  --wrap="$(printf %q "$lab") catalogue merge $(printf %q "$out.shards")/[0-9]* --out $(printf %q "$out")") || status=$?
echo "catalogue merge: job ${merge%%;*}${wait:+, ended with exit status $status}"
exit $status
