#!/usr/bin/env python3
"""Kill trials on saved progress: plays the game headless through its real
screens with random touches (sugarlane-touchsoak), kills it with SIGKILL, and
checks what the next start would find in the settings store.

Half the trials aim the kill at a flush of the store: the program kills
itself in its Nth flush at the Kth write or sync under it (before the first
write, between writes of the page and its journal, at a sync, or right after
the flush ended). The others are killed from outside at a random moment.
Every flush is logged by the program before it writes (the values the flush
is to leave in the file) and after it ends, so after each kill:

  - the store opens: SQLite's integrity check passes on the file as the
    kill left it (a left-over journal is rolled back as at a start);
  - the damaged-store path is never taken (no settings.db.damaged-* file);
  - nothing flushed is lost: the file holds exactly the values of the last
    flush that ended written, or those of the flush the kill fell in (its
    transaction is all or nothing), or, with no flush in the trial, what the
    trial started from;
  - progress never goes backwards from one trial to the next: the highest
    open level and every level's stars and best score only grow.

All trials share one data folder, so each one continues the progress of the
last. Every run is recorded (sugarlane-touchsoak --record); the journal of a
trial with a fault is kept next to the report, and `sugarlane --replay FILE`
shows the run up to the kill. Prints one line per fault and a summary; exit
status 1 on any fault.

    tools/killtrial/killtrial.py [--trials N] [--seed N] [--soak PATH]
        [--levels DIR] [--max-seconds S] [--faults DIR]
"""
import argparse
import glob
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

PROGRESS_KEYS = ("AvailableLevelIndex",)


def read_store(path):
    """(integrity verdict, {key: value}) of the store as a start would see it.
    Integers and switches are numbers, bytes are hex, as in the flush log."""
    if not os.path.exists(path):
        return "absent", {}
    db = sqlite3.connect(path)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        values = {}
        for key, kind, ival, blob in db.execute("SELECT key, kind, ival, blob FROM settings"):
            values[key] = (blob or b"").hex() if kind == 2 else ival
    except sqlite3.DatabaseError as e:
        return f"error: {e}", {}
    finally:
        db.close()
    return verdict, values


def read_flush_log(path):
    """(values of the last flush that ended written or None, values of a flush
    begun and not ended or None, flushes begun)."""
    last_written, open_flush, begun = None, None, 0
    pending = {}
    if not os.path.exists(path):
        return None, None, 0
    with open(path) as f:
        for line in f:
            try:
                entry = json.loads(line)
            except ValueError:
                continue  # a line the kill cut short: its flush never began writing
            n = entry["flush"]
            if "values" in entry:
                pending[n] = entry["values"]
                begun = max(begun, n)
            elif entry.get("end"):
                values = pending.pop(n, None)
                if entry.get("written") and values is not None:
                    last_written = values
    if pending:
        open_flush = pending[max(pending)]
    return last_written, open_flush, begun


def went_back(before, after):
    """Keys whose progress value fell."""
    fallen = []
    for key, old in before.items():
        if key in PROGRESS_KEYS or key.startswith("LS") or key.startswith("LH"):
            if not isinstance(old, int):
                continue
            now = after.get(key, 0)
            if not isinstance(now, int) or now < old:
                fallen.append(f"{key} {old} -> {now}")
    return fallen


def difference(want, got):
    keys = sorted(set(want) | set(got))
    return ", ".join(f"{k}: {want.get(k)} -> {got.get(k)}" for k in keys if want.get(k) != got.get(k))[:400]


def run_trial(args, rng, env, work, trial):
    level = rng.randint(1, 30)
    seed = rng.randint(1, 1 << 30)
    journal = os.path.join(work, "trial.jsonl")
    flush_log = os.path.join(work, "flushes.jsonl")
    for path in (journal, flush_log):
        if os.path.exists(path):
            os.remove(path)
    command = [args.soak, str(level), "--levels", args.levels, "--seed", str(seed), "--frames", "1000000",
               "--record", journal, "--flush-log", flush_log]
    aim = None
    if trial % 2 == 0:
        # A run flushes about once a second of play (at start, then as it buys,
        # changes switches and ends levels): the early flushes are the ones met.
        aim = (rng.choice([1, 1, 1, 2, 2, 3]), rng.choice([0, 1, 2, 3, 4, 5, 6, 8, 10, 1000]))
        command += ["--kill-in-flush", f"{aim[0]},{aim[1]}"]
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        # An aimed trial whose flush never comes is killed from outside at the end.
        proc.wait(timeout=args.max_seconds if aim else rng.uniform(0.05, args.max_seconds))
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGKILL)
    err = proc.communicate()[1].decode(errors="replace")
    killed = proc.returncode == -signal.SIGKILL
    return dict(level=level, seed=seed, aim=aim, killed=killed, code=proc.returncode, stderr=err,
                journal=journal, flush_log=flush_log, command=command)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--trials", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--soak", default=os.path.join(root, "build/tools/touchsoak/sugarlane-touchsoak"))
    ap.add_argument("--levels", default=os.path.join(root, "content/levels"))
    ap.add_argument("--max-seconds", type=float, default=2.0, help="latest kill after the start")
    ap.add_argument("--faults", help="folder for the journals of faulty trials (default: in the data folder)")
    ap.add_argument("--keep", action="store_true", help="keep the data folder")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="sugarlane-killtrial-")
    faults_dir = args.faults or os.path.join(data, "faults")
    store = os.path.join(data, "sugarlane", "settings.db")
    env = dict(os.environ, XDG_DATA_HOME=data, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    faults = 0
    counts = dict(aimed=0, in_flush=0, after_flush=0, finished=0, flushes=0)
    best = {}
    before = {}
    started = time.time()
    for trial in range(args.trials):
        t = run_trial(args, rng, env, data, trial)
        verdict, values = read_store(store)
        last_written, open_flush, begun = read_flush_log(t["flush_log"])
        counts["flushes"] += begun
        counts["aimed"] += t["aim"] is not None
        counts["in_flush"] += open_flush is not None
        counts["finished"] += not t["killed"]
        if t["aim"] and t["killed"] and open_flush is None and begun >= t["aim"][0]:
            counts["after_flush"] += 1
        problems = []
        if verdict not in ("ok", "absent"):
            problems.append(f"store does not open cleanly: {verdict}")
        if glob.glob(store + ".damaged-*"):
            problems.append("damaged-store path taken")
        if not t["killed"] and t["code"] != 0:
            problems.append(f"exit {t['code']} before the kill: {t['stderr'].strip()[-300:]}")
        allowed = [v for v in (last_written if last_written is not None else before, open_flush) if v is not None]
        if verdict in ("ok", "absent") and values not in allowed:
            problems.append("flushed values lost: " + difference(allowed[0], values))
        problems += [f"progress went back: {f}" for f in went_back(best, values)]
        if problems:
            os.makedirs(faults_dir, exist_ok=True)
            kept = os.path.join(faults_dir, f"trial-{trial}.jsonl")
            shutil.copyfile(t["journal"], kept)
            shutil.copyfile(t["flush_log"], kept.replace(".jsonl", ".flushes.jsonl")) if os.path.exists(t["flush_log"]) else None
        for p in problems:
            faults += 1
            print(f"killtrial: trial {trial} (level {t['level']}, seed {t['seed']}, kill in flush {t['aim']}): {p}")
            print(f"    replay: sugarlane --replay {kept}")
        for key, value in values.items():
            if isinstance(value, int):
                best[key] = max(best.get(key, value), value)
        before = values
    elapsed = time.time() - started
    levels = sum(1 for k, v in best.items() if k.startswith("LS") and v > 0)
    print(f"killtrial: {args.trials} trials in {elapsed:.0f} s, {faults} fault(s); {counts['aimed']} aimed at a flush "
          f"({counts['in_flush']} killed inside a flush, {counts['after_flush']} right after one), "
          f"{counts['flushes']} flushes begun, {counts['finished']} ended before the kill; store keys {len(best)}, "
          f"levels with stars {levels}, highest open level {best.get('AvailableLevelIndex', 1)}")
    if not args.keep and not faults:
        shutil.rmtree(data, ignore_errors=True)
    else:
        print(f"killtrial: data in {data}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
