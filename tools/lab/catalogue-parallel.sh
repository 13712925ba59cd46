#!/usr/bin/env bash
# The catalogue report on many machines: GNU parallel runs its shards over
# SSH, one shard per host at a time (each on every core of its host), brings
# each shard's folder back and merges them into OUT.
#
# Usage: [HOSTS=LIST | HOSTS_FILE=FILE] [LAB=PROGRAM] \
#          tools/lab/catalogue-parallel.sh OUT SHARDS CATALOGUE-OPTION...
#   HOSTS       GNU parallel's --sshlogin list, e.g. "alpha,beta,user@gamma"
#               (default ":", this machine alone)
#   HOSTS_FILE  an --sshloginfile instead, one host a line
#   LAB         the lab program (default build/tools/lab/sugarlane-lab), the
#               same path on every host
#   SHARDS      how many slices; a few per host even out hosts of unequal speed
#   CATALOGUE-OPTION  what catalogue takes besides --shard and --out
#               (--runs N, --seed S, --solve, --levels DIR, --jobs J)
#
# Every host runs the command in this folder (or the same path below its home
# folder): a shared file system, or the same checkout built at the same path.
# Shards land in OUT.shards/K; the merged report in OUT. Exit status: that of
# the merge, or 1 when a shard failed although the merge succeeded.
#
# e.g. HOSTS=alpha,beta tools/lab/catalogue-parallel.sh report 8 --runs 1000 --solve
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: [HOSTS=LIST | HOSTS_FILE=FILE] $0 OUT SHARDS CATALOGUE-OPTION..." >&2
  exit 2
fi
out=$1 shards=$2
shift 2
lab=${LAB:-build/tools/lab/sugarlane-lab}
if [ -n "${HOSTS_FILE:-}" ]; then logins=(--sshloginfile "$HOSTS_FILE"); else logins=(--sshlogin "${HOSTS:-:}"); fi
# --return brings a shard's folder back from a remote host; ":" alone has none.
back=(--return "$out.shards/{}")
[ -z "${HOSTS_FILE:-}" ] && [ "${HOSTS:-:}" = ":" ] && back=()

rm -rf "$out.shards"
mkdir -p "$out.shards"
status=0
# --jobs 1: one shard at a time per host, each on every core of its host.
parallel --will-cite --jobs 1 "${logins[@]}" --workdir . "${back[@]}" \
  "$lab" catalogue "$@" --shard "{}/$shards" --out "$out.shards/{}" ::: $(seq 1 "$shards") || status=1
# The shards that came back; the merge names any that did not.
shopt -s nullglob
"$lab" catalogue merge "$out.shards"/* --out "$out"
exit $status
