#!/usr/bin/env python3
"""Kill trials on saved progress: plays the game headless through its real
screens with random touches (sugarlane-touchsoak), SIGKILLs it at a random
moment, and checks what the next start would find in the settings store:

  - the store opens: SQLite's integrity check passes on the file as the
    kill left it (a left-over journal is rolled back as at a start);
  - the damaged-store path is never taken (no settings.db.damaged-* file);
  - progress never goes backwards from one trial to the next: the highest
    open level and every level's stars and best score only grow.

All trials share one data folder, so each one continues the progress of the
last. Prints one line per fault and a summary; exit status 1 on any fault.

    tools/killtrial/killtrial.py [--trials N] [--seed N] [--soak PATH]
        [--levels DIR] [--max-seconds S]
"""
import argparse
import glob
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

PROGRESS_KEYS = ("AvailableLevelIndex",)


def read_progress(path):
    """(integrity verdict, {key: value}) of the store as a start would see it."""
    if not os.path.exists(path):
        return "absent", {}
    db = sqlite3.connect(path)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        rows = dict(db.execute("SELECT key, ival FROM settings WHERE kind IN (0, 1)").fetchall())
    except sqlite3.DatabaseError as e:
        return f"error: {e}", {}
    finally:
        db.close()
    return verdict, rows


def went_back(before, after):
    """Keys whose progress value fell."""
    fallen = []
    for key, old in before.items():
        if key in PROGRESS_KEYS or key.startswith("LS") or key.startswith("LH"):
            if after.get(key, 0) < old:
                fallen.append(f"{key} {old} -> {after.get(key, 0)}")
    return fallen


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--trials", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--soak", default=os.path.join(root, "build/tools/touchsoak/sugarlane-touchsoak"))
    ap.add_argument("--levels", default=os.path.join(root, "content/levels"))
    ap.add_argument("--max-seconds", type=float, default=2.0, help="latest kill after the start")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="sugarlane-killtrial-")
    store = os.path.join(data, "sugarlane", "settings.db")
    env = dict(os.environ, XDG_DATA_HOME=data, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    faults = 0
    finished_before_kill = 0
    best = {}
    started = time.time()
    for trial in range(args.trials):
        level = rng.randint(1, 30)
        seed = rng.randint(1, 1 << 30)
        command = [args.soak, str(level), "--levels", args.levels, "--seed", str(seed), "--frames", "1000000"]
        proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.05, args.max_seconds))
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        else:
            finished_before_kill += 1
        proc.wait()
        verdict, progress = read_progress(store)
        damaged = glob.glob(store + ".damaged-*")
        problems = []
        if verdict not in ("ok", "absent"):
            problems.append(f"store does not open cleanly: {verdict}")
        if damaged:
            problems.append(f"damaged-store path taken: {damaged}")
        problems += [f"progress went back: {f}" for f in went_back(best, progress)]
        for p in problems:
            faults += 1
            print(f"killtrial: trial {trial} (level {level}, seed {seed}): {p}")
        for key, value in progress.items():
            best[key] = max(best.get(key, value), value)
    elapsed = time.time() - started
    levels = sum(1 for k, v in best.items() if k.startswith("LS") and v > 0)
    print(f"killtrial: {args.trials} trials in {elapsed:.0f} s, {faults} fault(s); "
          f"{finished_before_kill} ended before the kill; store keys {len(best)}, "
          f"levels with stars {levels}, highest open level {best.get('AvailableLevelIndex', 1)}; data in {data}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
