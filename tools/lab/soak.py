#!/usr/bin/env python3
"""Random-play soak of the level lab.

Plays every level of one or more level catalogues with many seeds, each run a
long list of random swaps (every cell, every direction with a neighbour on the
grid, shuffled) given to one `sugarlane-lab play ... --json`, and checks what
the lab prints:

  * the lab exits 0 (exit 3, "did not come to rest", only where allowed);
  * nothing on stderr comes from a sanitizer (build the lab with ASan/UBSan);
  * every line is a JSON object with the documented keys;
  * moves never negative; score and stars never decrease; once ended, the
    level stays ended and later swaps are skipped;
  * a swap that was refused or undone (result <= 0) uses no move, a swap that
    was played (result >= 1) uses exactly one, while the board stays the same
    and the level does not end;
  * on one board a target's required count stays and its collected count never
    falls; cake items (N0D...) are only dropped while a cake target is open, so
    their collected count never passes the required one.

Not a CI test: it runs for minutes. Typical use, from the repository root:

  tools/lab/soak.py --lab build-asan/tools/lab/sugarlane-lab \\
      --levels tests/game/fixtures/board --levels tests/game/fixtures/levels \\
      --levels content/levels --seeds 20 --swaps 300 --jobs 6

Exit status 0 when every run passed, 1 otherwise (each fault printed with the
command that replays it; with --fault-dir the faulty run is played again with
--record, and `sugarlane --replay` of that journal shows it in a window).
"""

import argparse
import concurrent.futures
import json
import os
import random
import shlex
import subprocess
import sys

REQUIRED_KEYS = ("level", "board", "score", "moves", "state", "ended", "won", "stars", "bonus", "targets", "cells")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer",
                   "AddressSanitizer:DEADLYSIGNAL")
# (catalogue folder name, level) pairs that may never come to rest by design:
#   board 6: a column whose only spawn is the colour of the two candies below;
#   levels 8: column 0 spawns only N6 (its drop rule skips the "0" item), so
#            once a blast empties that column the N6 fall and match for ever.
ENDLESS = {("board", 6), ("levels", 8)}
FAULT_DIR = None  # --fault-dir: the whole stderr of each faulty run is kept there


def all_swaps():
    steps = {1: (0, 1), 2: (0, -1), 3: (-1, 0), 4: (1, 0)}
    out = []
    for r in range(9):
        for c in range(9):
            for d, (dc, dr) in steps.items():
                if 0 <= c + dc <= 8 and 0 <= r + dr <= 8:
                    out.append((c, r, d))
    return out


def swap_list(rng, count):
    pool = all_swaps()
    out = []
    while len(out) < count:
        rng.shuffle(pool)
        out.extend(pool)
    return out[:count]


def check_lines(lines):
    """Returns (faults, swaps played, ended, won)."""
    faults = []
    prev = None
    played = 0
    for n, line in enumerate(lines):
        try:
            s = json.loads(line)
        except ValueError as e:
            faults.append(f"line {n}: not JSON ({e}): {line[:120]}")
            return faults, played, False, False
        if not isinstance(s, dict) or any(k not in s for k in REQUIRED_KEYS):
            faults.append(f"line {n}: missing keys: {line[:120]}")
            return faults, played, False, False
        swap = s.get("swap")
        if n > 0 and swap is None:
            faults.append(f"line {n}: a state after a swap without its swap")
        if swap is not None and not swap.get("skipped"):
            played += 1
            if swap.get("result") not in (-2, -1, 0, 1, 2, 3):
                faults.append(f"line {n}: swap result {swap.get('result')}")
        if s["moves"] < 0:
            faults.append(f"line {n}: moves {s['moves']}")
        if not 0 <= s["stars"] <= 3:
            faults.append(f"line {n}: stars {s['stars']}")
        if s["won"] and not s["ended"]:
            faults.append(f"line {n}: won but not ended")
        for cell in s["cells"]:
            if not (0 <= cell["col"] <= 8 and 0 <= cell["row"] <= 8) or not all(cell["layers"].values()):
                faults.append(f"line {n}: bad cell {cell}")
        for t in s["targets"]:
            if t["collected"] < 0 or t["required"] < 0:
                faults.append(f"line {n}: target {t}")
            if t["type"].startswith("N0D") and t["collected"] > t["required"]:
                faults.append(f"line {n}: cake target over-counted {t}")
        if prev is not None:
            if s["score"] < prev["score"]:
                faults.append(f"line {n}: score fell {prev['score']} -> {s['score']}")
            if s["stars"] < prev["stars"]:
                faults.append(f"line {n}: stars fell {prev['stars']} -> {s['stars']}")
            if prev["ended"] and not (s["ended"] and swap and swap.get("skipped")):
                faults.append(f"line {n}: a swap was played after the end")
            same_board = s["board"] == prev["board"]
            if same_board and not s["ended"] and swap and not swap.get("skipped"):
                used = prev["moves"] - s["moves"]
                want = 1 if swap["result"] >= 1 else 0
                # Dirt hiding the moves gift (O8.H1.B2 .. O8.H3.B2) adds five moves when dug out.
                gifts = lambda state: sum(1 for c in state["cells"] for v in c["layers"].values() if v.startswith("O8.") and v.endswith(".B2"))
                want -= 5 * max(0, gifts(prev) - gifts(s))
                if used != want:
                    faults.append(f"line {n}: swap {swap} used {used} moves")
            if same_board:
                before = {t["type"]: t for t in prev["targets"]}
                for t in s["targets"]:
                    b = before.get(t["type"])
                    if b and (t["required"] != b["required"] or t["collected"] < b["collected"]):
                        faults.append(f"line {n}: target {b} -> {t}")
        prev = s
    if prev is None:
        return faults, played, False, False
    return faults, played, prev["ended"], prev["won"]


# Every run starts its clock here, so that a faulty run recorded again (play
# --record) is the same run.
CLOCK = "1773144000"


def record_fault(args, name, timeout, env):
    """Plays a faulty run again with --record into the fault folder; returns the journal's path."""
    journal = os.path.join(FAULT_DIR, name + ".jsonl")
    try:
        subprocess.run(args + ["--record", journal], capture_output=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        pass  # the journal holds what was played up to then
    return journal


def run_one(lab, levels, level, seed, count, timeout):
    rng = random.Random(seed * 7919 + level)
    args = [lab, "play", str(level), "--levels", levels, "--seed", str(seed), "--now", CLOCK, "--json"]
    for c, r, d in swap_list(rng, count):
        args += ["--swap", f"{c},{r},{d}"]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=0")
    replay = " ".join(shlex.quote(a) for a in args)
    try:
        p = subprocess.run(args, capture_output=True, text=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return dict(level=level, seed=seed, faults=[f"timed out after {timeout} s"], played=0, ended=False, won=False,
                    replay=replay, stall=False)
    faults = []
    stall = p.returncode == 3
    allowed = (os.path.basename(os.path.normpath(levels)), level) in ENDLESS
    if p.returncode == 2 and not p.stdout.strip() and ("no board" in p.stderr or "no such board" in p.stderr):
        return dict(level=level, seed=seed, faults=[], played=0, ended=False, won=False, replay=replay, stall=False, unplayable=True)
    stall = stall and allowed
    if p.returncode not in (0, 3) or (p.returncode == 3 and not allowed):
        faults.append(f"exit {p.returncode}: {p.stderr.strip()[-400:]}")
    for mark in SANITIZER_MARKS:
        if mark in p.stderr:
            at = p.stderr.index(mark)
            faults.append("sanitizer: " + p.stderr[max(0, at - 200):at + 1500])
            break
    line_faults, played, ended, won = check_lines([l for l in p.stdout.splitlines() if l.strip()])
    faults += line_faults
    if faults and FAULT_DIR:
        name = f"{os.path.basename(os.path.normpath(levels))}-{level}-{seed}"
        with open(os.path.join(FAULT_DIR, name + ".stderr"), "w") as f:
            f.write(replay + "\n" + p.stderr)
        journal = record_fault(args, name, timeout, env)
        faults.append(f"journal {journal} (watch: sugarlane --replay {journal})")
    return dict(level=level, seed=seed, faults=faults, played=played, ended=ended, won=won, replay=replay, stall=stall)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--lab", required=True)
    ap.add_argument("--levels", action="append", required=True, help="folder with ld.json and md.json (repeatable)")
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--swaps", type=int, default=300, help="swaps given to each run")
    ap.add_argument("--only", type=int, action="append", help="play only these level numbers")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--timeout", type=float, default=900)
    ap.add_argument("--fault-dir", help="keep the whole stderr and an input journal of each faulty run in this folder")
    a = ap.parse_args()
    global FAULT_DIR
    FAULT_DIR = a.fault_dir
    if FAULT_DIR:
        os.makedirs(FAULT_DIR, exist_ok=True)

    work = []
    for levels in a.levels:
        with open(os.path.join(levels, "ld.json")) as f:
            gids = sorted(g["gid"] for g in json.load(f))
        for level in gids:
            if a.only and level not in a.only:
                continue
            for seed in range(a.first_seed, a.first_seed + a.seeds):
                work.append((levels, level, seed))

    total = dict(runs=0, played=0, ended=0, won=0, stalls=0, failed=0, unplayable=0)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {pool.submit(run_one, a.lab, lv, level, seed, a.swaps, a.timeout): (lv, level, seed) for lv, level, seed in work}
        for fut in concurrent.futures.as_completed(futures):
            r = fut.result()
            total["runs"] += 1
            total["played"] += r["played"]
            total["ended"] += r["ended"]
            total["won"] += r["won"]
            total["stalls"] += r["stall"]
            total["unplayable"] += r.get("unplayable", False)
            if r["faults"]:
                total["failed"] += 1
                print(f"FAULT level {r['level']} seed {r['seed']} ({futures[fut][0]}):", file=sys.stderr)
                for fault in r["faults"][:5] + r["faults"][-1:] * (len(r["faults"]) > 5):
                    print("   ", fault, file=sys.stderr)
                print("    replay:", r["replay"][:300], "...", file=sys.stderr)
    levels_count = len({(lv, level) for lv, level, _ in work})
    print(f"{levels_count} levels x {a.seeds} seeds = {total['runs']} runs, {total['played']} swaps played "
          f"(of {a.swaps} given per run), {total['ended']} runs ended ({total['won']} won), "
          f"{total['stalls']} allowed stalls, {total['unplayable']} runs of levels without a board, "
          f"{total['failed']} runs with faults")
    return 1 if total["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
