#!/usr/bin/env bash
# Runs the catalogue's two shard recipes on the real engines, on this machine,
# and checks each merged report against one run without shards, byte for byte:
#   - tools/lab/catalogue-slurm.sh on a one-node Slurm cluster (slurmctld,
#     slurmd and munge from Debian's packages);
#   - tools/lab/catalogue-parallel.sh with GNU parallel over SSH to an sshd
#     on 127.0.0.1, its shards brought back with --return.
# Every daemon runs on its own configuration, keys and free ports in a
# temporary folder, and is stopped at the end: the machine's own Slurm, munge
# and ssh set-up are neither read nor changed. Where the kernel allows a
# mount namespace, the sshd sees its own empty copy of the run's folder, as a
# host without a shared file system would, so the shards reach the report only
# through --return.
#
# Usage: scripts/check-catalogue-engines.sh [--no-install] [LAB]
#   --no-install  do not install the daemons' packages; skip when they are missing
#   LAB           the lab program (default build/tools/lab/sugarlane-lab, built if missing)
# Prints one line per engine. Exit status 0 both gave the report of one run,
# 1 a recipe failed or gave another report, 77 nothing failed but an engine
# could not be started here (not root, a package missing, a daemon that
# would not start).
set -uo pipefail
cd "$(dirname "$0")/.."
SRC=$PWD
readonly SKIP=77

install=1
if [ "${1:-}" = "--no-install" ]; then install=0; shift; fi
skip() { echo "catalogue engines: SKIP: $*"; exit $SKIP; }

[ "$(id -u)" -eq 0 ] || skip "needs root (munged, slurmd and sshd run here as root)"
PACKAGES=(slurmctld slurmd slurm-client munge openssh-server rsync parallel python3)
PROGRAMS=(slurmctld slurmd sbatch sinfo munged /usr/sbin/sshd ssh-keygen rsync parallel python3 unshare)
if [ $install -eq 1 ]; then
  source scripts/need-packages.sh
  need_packages "${PACKAGES[@]}" || { echo "catalogue engines: FAIL: cannot install ${PACKAGES[*]}"; exit 1; }
fi
for program in "${PROGRAMS[@]}"; do
  command -v "$program" >/dev/null || skip "$program is not installed (${PACKAGES[*]}; this script installs them without --no-install)"
done

LAB=${1:-build/tools/lab/sugarlane-lab}
if [ ! -x "$LAB" ] && [ $# -eq 0 ]; then bash scripts/build.sh >/dev/null || exit 1; fi
LAB=$(realpath "$LAB")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/sugarlane-engines.XXXXXX") || exit 1
chmod 755 "$WORK"
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM

# Ports nothing listens on now (asked of the kernel, then released).
free_ports() {
  python3 -c 'import socket
s = [socket.socket() for _ in range('"$1"')]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))'
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for ((tenth = 0; tenth < seconds * 10; tenth++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# A daemon has ended once its process is gone or a zombie (an init that
# reaps late leaves those a while).
ended() { [ ! -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

stop_pid_file() {
  local pid
  [ -f "$1" ] && pid=$(cat "$1") && [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  wait_for 10 ended "$pid" || kill -9 "$pid" 2>/dev/null
  rm -f "$1"
}

# A slice of the shipped levels, every 70th (30 levels, early and late),
# with their boards and plan lines.
python3 - "$SRC/content/levels" "$WORK/slice" <<'PY' || { echo "catalogue engines: FAIL: cannot make the slice"; exit 1; }
import json, os, sys
source, slice_dir = sys.argv[1], sys.argv[2]
keep = set(range(1, 2101, 70))
os.makedirs(slice_dir)
for name in ("ld.json", "md.json"):
    with open(os.path.join(source, name)) as f:
        groups = [g for g in json.load(f) if g.get("gid") in keep]
    with open(os.path.join(slice_dir, name), "w") as f:
        json.dump(groups, f)
with open(os.path.join(source, "plan.jsonl")) as f, open(os.path.join(slice_dir, "plan.jsonl"), "w") as out:
    out.writelines(line for line in f if json.loads(line).get("level") in keep)
PY
OPTIONS=(--runs 3 --seed 5 --level-timeout 120 --levels "$WORK/slice")
"$LAB" catalogue "${OPTIONS[@]}" --jobs 2 --out "$WORK/whole" 2>"$WORK/whole.log" ||
  { echo "catalogue engines: FAIL: the run without shards"; cat "$WORK/whole.log"; exit 1; }
[ "$(wc -l <"$WORK/whole/levels.jsonl")" -ge 20 ] || { echo "catalogue engines: FAIL: the slice holds too few levels"; exit 1; }

failed=0 skipped=0
# The outcome of one engine: its line, and the logs when it failed.
report() {
  local engine=$1 outcome=$2 detail=$3
  shift 3
  echo "$engine: $outcome: $detail ($SECONDS s)"
  case $outcome in
    FAIL)
      failed=1
      for log; do [ -s "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }; done
      ;;
    SKIP) skipped=1 ;;
  esac
}

# ------------------------------------------------------------ Slurm

SLURM="$WORK/slurm"
stop_slurm() {
  # A job left over (the recipe timed out) is cancelled while the controller runs.
  [ -f "$SLURM/run/slurmctld.pid" ] && SLURM_CONF="$SLURM/slurm.conf" scancel --quiet --user=root 2>/dev/null
  stop_pid_file "$SLURM/run/slurmd.pid"
  stop_pid_file "$SLURM/run/slurmctld.pid"
  [ -S "$SLURM/run/munge.sock" ] && munged --stop --socket="$SLURM/run/munge.sock" >/dev/null 2>&1
  stop_pid_file "$SLURM/run/munged.pid"
}

start_slurm() {
  mkdir -p "$SLURM"/{key,run,state,spool,log} && chmod 700 "$SLURM/key" && chmod 755 "$SLURM" "$SLURM/run" || return 1
  head -c 1024 /dev/urandom >"$SLURM/key/munge.key" && chmod 400 "$SLURM/key/munge.key" || return 1
  munged --key-file="$SLURM/key/munge.key" --socket="$SLURM/run/munge.sock" --pid-file="$SLURM/run/munged.pid" \
    --log-file="$SLURM/log/munged.log" --seed-file="$SLURM/key/munged.seed" || return 1
  local node cpus ports
  node=$(hostname -s) cpus=$(($(nproc) < 2 ? $(nproc) : 2))
  read -r -a ports <<<"$(free_ports 2)"
  # No cgroups: processes are tracked by their parents and tasks get no
  # binding, which a container allows.
  cat >"$SLURM/slurm.conf" <<EOF
ClusterName=sugarlane-check
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$SLURM/run/munge.sock
StateSaveLocation=$SLURM/state
SlurmdSpoolDir=$SLURM/spool
SlurmctldPidFile=$SLURM/run/slurmctld.pid
SlurmdPidFile=$SLURM/run/slurmd.pid
SlurmctldLogFile=$SLURM/log/slurmctld.log
SlurmdLogFile=$SLURM/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SwitchType=switch/none
MpiDefault=none
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=check Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF="$SLURM/slurm.conf"
  slurmctld -f "$SLURM_CONF" && slurmd -f "$SLURM_CONF" -N "$node" || return 1
  wait_for 30 bash -c '[ "$(sinfo -h -N -o %T)" = idle ]'
}

check_slurm() {
  SECONDS=0
  local engine="Slurm $(slurmctld -V 2>/dev/null | cut -d' ' -f2) (job array of 3 and a merge job)"
  if ! start_slurm; then
    report "$engine" SKIP "the daemons did not start here" "$SLURM/log/munged.log" "$SLURM/log/slurmctld.log" "$SLURM/log/slurmd.log"
    return
  fi
  mkdir -p "$WORK/slurm-run"
  (cd "$WORK/slurm-run" && WAIT=1 CPUS=1 LAB="$LAB" timeout 180 bash "$SRC/tools/lab/catalogue-slurm.sh" report 3 "${OPTIONS[@]}") \
    >"$WORK/slurm-recipe.log" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    report "$engine" FAIL "the recipe ended with exit status $status" "$WORK/slurm-recipe.log" "$WORK"/slurm-run/report.shards/slurm-*.log "$SLURM/log/slurmctld.log"
  elif ! diff -r "$WORK/whole" "$WORK/slurm-run/report" >"$WORK/slurm-diff.log"; then
    report "$engine" FAIL "the merged report differs from the run without shards" "$WORK/slurm-diff.log"
  else
    report "$engine" OK "the merged report equals the run without shards"
  fi
}

# ------------------------------------------------------------ GNU parallel over SSH

SSHD="$WORK/ssh"
made_run_sshd=0
stop_sshd() {
  stop_pid_file "$SSHD/sshd.pid"
  if [ $made_run_sshd -eq 1 ]; then rmdir /run/sshd 2>/dev/null; made_run_sshd=0; fi
}

# The sshd in a mount namespace of its own when the kernel allows one: there
# the run's folder is an empty one (as on a host without a shared file
# system), and /run a fresh tmpfs for its privilege separation folder.
# Otherwise it runs beside us and needs /run/sshd, made as its package's
# service makes it and removed after.
start_sshd() {
  mkdir -p "$SSHD" "$WORK/ssh-run" "$WORK/ssh-remote" && chmod 700 "$SSHD" || return 1
  ssh-keygen -q -t ed25519 -N '' -f "$SSHD/host_key" && ssh-keygen -q -t ed25519 -N '' -f "$SSHD/user_key" || return 1
  cp "$SSHD/user_key.pub" "$SSHD/authorized_keys"
  local port
  port=$(free_ports 1)
  cat >"$SSHD/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $SSHD/host_key
PidFile $SSHD/sshd.pid
AuthorizedKeysFile $SSHD/authorized_keys
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
EOF
  cat >"$SSHD/ssh_config" <<EOF
Host 127.0.0.1
  Port $port
  IdentityFile $SSHD/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $SSHD/known_hosts
  StrictHostKeyChecking accept-new
  BatchMode yes
  LogLevel ERROR
EOF
  apart=0
  if unshare -m sh -c "mount --make-rprivate / && mount --bind '$WORK/ssh-remote' '$WORK/ssh-run' &&
       mount -t tmpfs -o mode=755 tmpfs /run && mkdir /run/sshd &&
       exec /usr/sbin/sshd -f '$SSHD/sshd_config' -E '$SSHD/sshd.log'" 2>"$SSHD/unshare.log"; then
    apart=1
  else
    [ -d /run/sshd ] || { mkdir /run/sshd && made_run_sshd=1; } || return 1
    /usr/sbin/sshd -f "$SSHD/sshd_config" -E "$SSHD/sshd.log" || return 1
  fi
  wait_for 10 ssh -F "$SSHD/ssh_config" "$(id -un)@127.0.0.1" true
}

check_parallel() {
  SECONDS=0
  local engine="GNU parallel $(parallel --version 2>/dev/null | head -n 1 | cut -d' ' -f3) over SSH (3 shards, --return)"
  if ! start_sshd; then
    report "$engine" SKIP "sshd did not start here" "$SSHD/sshd.log"
    return
  fi
  (cd "$WORK/ssh-run" && PARALLEL_SSH="ssh -F $SSHD/ssh_config" HOSTS="$(id -un)@127.0.0.1" LAB="$LAB" \
    timeout 180 bash "$SRC/tools/lab/catalogue-parallel.sh" report 3 "${OPTIONS[@]}" --jobs 1) >"$WORK/parallel-recipe.log" 2>&1
  local status=$?
  # What the report was made from locally, seen before the namespace goes.
  local where="one file system: the shards are written in place"
  [ $apart -eq 1 ] && where="the host writes its shards in a folder of its own, brought back by --return"
  if [ $status -ne 0 ]; then
    report "$engine" FAIL "the recipe ended with exit status $status" "$WORK/parallel-recipe.log" "$SSHD/sshd.log"
  elif [ $apart -eq 1 ] && [ ! -f "$WORK/ssh-remote/report.shards/3/shard.json" ]; then
    report "$engine" FAIL "the host's own folder holds no shard: the shards did not run over SSH" "$WORK/parallel-recipe.log"
  elif ! diff -r "$WORK/whole" "$WORK/ssh-run/report" >"$WORK/parallel-diff.log"; then
    report "$engine" FAIL "the merged report differs from the run without shards" "$WORK/parallel-diff.log"
  else
    report "$engine" OK "the merged report equals the run without shards ($where)"
  fi
}

# Whatever ends the script, the daemons it started end with it.
cleanup() {
  stop_slurm
  stop_sshd
  rm -rf "$WORK"
}
trap cleanup EXIT
check_slurm
stop_slurm
check_parallel
stop_sshd
[ $failed -eq 0 ] || exit 1
[ $skipped -eq 0 ] || exit $SKIP
exit 0
