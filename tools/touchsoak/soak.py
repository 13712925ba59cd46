#!/usr/bin/env python3
"""Random-touch soak of the whole game over a level catalogue.

Runs sugarlane-touchsoak on every level of one or more catalogues with
several seeds, in parallel, each run recorded (--record). A run is faulty
when it does not exit 0 or a sanitizer speaks on its stderr (build the touch
soak with ASan/UBSan, scripts/asan.sh soak does). The journal and the stderr
of each faulty run are kept in --fault-dir; `sugarlane --replay JOURNAL`
shows the run in a window. Prints a summary line; exit status 1 on any fault.

  tools/touchsoak/soak.py --soak build-asan/tools/touchsoak/sugarlane-touchsoak \\
      --levels content/levels --seeds 3 --frames 6000 --jobs 8 --fault-dir soak-faults
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer",
                   "AddressSanitizer:DEADLYSIGNAL")
CLOCK = "1773144000"


def run_one(soak, levels, level, seed, frames, timeout, work, fault_dir):
    journal = os.path.join(work, f"{os.path.basename(os.path.normpath(levels))}-{level}-{seed}.jsonl")
    data = tempfile.mkdtemp(prefix="touchsoak-", dir=work)
    command = [soak, str(level), "--levels", levels, "--seed", str(seed), "--frames", str(frames), "--now", CLOCK,
               "--record", journal]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=data)
    faults = []
    try:
        p = subprocess.run(command, capture_output=True, text=True, timeout=timeout, env=env)
        stderr, code = p.stderr, p.returncode
    except subprocess.TimeoutExpired as e:
        stderr, code = (e.stderr or b"").decode(errors="replace") if isinstance(e.stderr, bytes) else (e.stderr or ""), None
        faults.append(f"timed out after {timeout} s")
    if code not in (0, None):
        faults.append(f"exit {code}: {stderr.strip()[-300:]}")
    for mark in SANITIZER_MARKS:
        if mark in stderr:
            at = stderr.index(mark)
            faults.append("sanitizer: " + stderr[max(0, at - 200):at + 1500])
            break
    if faults and fault_dir:
        name = os.path.basename(journal)
        kept = os.path.join(fault_dir, name)
        if os.path.exists(journal):
            shutil.copyfile(journal, kept)
        with open(kept.replace(".jsonl", ".stderr"), "w") as f:
            f.write(" ".join(command) + "\n" + stderr)
        faults.append(f"journal {kept} (watch: sugarlane --replay {kept})")
    shutil.rmtree(data, ignore_errors=True)
    if os.path.exists(journal):
        os.remove(journal)
    return dict(level=level, seed=seed, levels=levels, faults=faults)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--soak", required=True)
    ap.add_argument("--levels", action="append", required=True, help="folder with ld.json and md.json (repeatable)")
    ap.add_argument("--seeds", type=int, default=3)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--frames", type=int, default=6000, help="frames of game time each run")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--timeout", type=float, default=900)
    ap.add_argument("--fault-dir", help="keep the journal and stderr of each faulty run here")
    a = ap.parse_args()
    if a.fault_dir:
        os.makedirs(a.fault_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="sugarlane-touchsoak-")
    todo = []
    for levels in a.levels:
        with open(os.path.join(levels, "ld.json")) as f:
            gids = sorted(g["gid"] for g in json.load(f))
        todo += [(os.path.abspath(levels), level, seed) for level in gids for seed in range(a.first_seed, a.first_seed + a.seeds)]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = [pool.submit(run_one, a.soak, lv, level, seed, a.frames, a.timeout, work, a.fault_dir) for lv, level, seed in todo]
        for fut in concurrent.futures.as_completed(futures):
            r = fut.result()
            if r["faults"]:
                failed += 1
                print(f"FAULT touch soak level {r['level']} seed {r['seed']} ({r['levels']}):", file=sys.stderr)
                for fault in r["faults"]:
                    print("   ", fault[:2000], file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)
    levels = len({(lv, level) for lv, level, _ in todo})
    print(f"touch soak: {levels} levels x {a.seeds} seeds = {len(todo)} runs of {a.frames} frames, {failed} runs with faults")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
