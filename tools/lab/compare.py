#!/usr/bin/env python3
"""Records what the level lab prints for a fixed set of runs, and compares two
such records byte for byte.

A change that should not change behaviour (a refactoring, a new output path)
is checked by recording before it, recording after it, and comparing:

  tools/lab/compare.py record /tmp/before --lab build/tools/lab/sugarlane-lab
  ... change, rebuild ...
  tools/lab/compare.py record /tmp/after --lab build/tools/lab/sugarlane-lab
  tools/lab/compare.py diff /tmp/before /tmp/after

The runs: for every level of every catalogue given with --levels (default:
the shipped levels and the test fixture catalogues), `show` of each of its
boards, and `play` with every seed of --seeds, each run a list of --swaps
swaps drawn from every cell and direction by a small fixed generator (the same
list on every machine and Python version). Each run is recorded twice, as
text and with --json; a record file holds the command, the exit status,
stdout and stderr.

Exit status of `diff`: 0 when both records hold the same runs with the same
bytes, 1 otherwise (each differing run named with its first differing line).
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

DEFAULT_LEVELS = ("content/levels", "tests/game/fixtures/board", "tests/game/fixtures/levels")


def all_swaps():
    steps = {1: (0, 1), 2: (0, -1), 3: (-1, 0), 4: (1, 0)}
    return [(c, r, d) for r in range(9) for c in range(9) for d, (dc, dr) in steps.items()
            if 0 <= c + dc <= 8 and 0 <= r + dr <= 8]


def swap_list(seed, count):
    """`count` swaps picked by a linear congruential generator seeded with `seed`."""
    pool = all_swaps()
    state = (seed * 2654435761 + 12345) & 0xFFFFFFFF
    out = []
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(pool[state % len(pool)])
    return out


def catalogue_levels(folder):
    """(level number, board count) of each level group of folder/ld.json."""
    with open(os.path.join(folder, "ld.json"), encoding="utf-8") as f:
        groups = json.load(f)
    out = []
    for g in groups:
        boards = g.get("map_count", 1)
        out.append((g["gid"], boards if isinstance(boards, int) and boards > 0 else 1))
    return out


def runs_of(folder, seeds, swaps):
    """(record name, lab arguments) of every run of one catalogue."""
    name = os.path.normpath(folder).strip("/").replace("/", "_")
    for level, boards in catalogue_levels(folder):
        for board in range(1, boards + 1):
            yield f"{name}/show-{level}-b{board}", ["show", str(level), "--board", str(board), "--levels", folder, "--seed", "1"]
        for seed in seeds:
            args = ["play", str(level), "--levels", folder, "--seed", str(seed)]
            for c, r, d in swap_list(seed * 1000 + level, swaps):
                args += ["--swap", f"{c},{r},{d}"]
            yield f"{name}/play-{level}-s{seed}", args


def record_one(lab, out_dir, name, args):
    for form, extra in (("txt", []), ("json", ["--json"])):
        cmd = [lab] + args + extra
        p = subprocess.run(cmd, capture_output=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy"))
        path = os.path.join(out_dir, f"{name}.{form}")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"$ " + " ".join(cmd[1:]).encode() + b"\n")
            f.write(b"exit %d\n--- stdout\n" % p.returncode)
            f.write(p.stdout)
            f.write(b"--- stderr\n")
            f.write(p.stderr)


def record(opts):
    seeds = [int(s) for s in opts.seeds.split(",")]
    runs = [r for folder in (opts.levels or DEFAULT_LEVELS) for r in runs_of(folder, seeds, opts.swaps)]
    os.makedirs(opts.out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        for f in [pool.submit(record_one, opts.lab, opts.out, name, args) for name, args in runs]:
            f.result()
    print(f"recorded {len(runs)} runs (text and JSON) in {opts.out}")
    return 0


def files_below(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


def diff(opts):
    a, b = files_below(opts.a), files_below(opts.b)
    faults = [f"only in {opts.a}: {p}" for p in sorted(set(a) - set(b))]
    faults += [f"only in {opts.b}: {p}" for p in sorted(set(b) - set(a))]
    for p in sorted(set(a) & set(b)):
        with open(os.path.join(opts.a, p), "rb") as fa, open(os.path.join(opts.b, p), "rb") as fb:
            la, lb = fa.read().split(b"\n"), fb.read().split(b"\n")
        if la == lb:
            continue
        n = next((i for i, (x, y) in enumerate(zip(la, lb)) if x != y), min(len(la), len(lb)))
        show = lambda lines: lines[n][:160].decode(errors="replace") if n < len(lines) else "(end)"
        faults.append(f"{p} line {n + 1}:\n  - {show(la)}\n  + {show(lb)}")
    for f in faults:
        print(f)
    print(f"{len(set(a) | set(b))} records, {len(faults)} differ")
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    rec = sub.add_parser("record", help="run the lab and keep what it prints")
    rec.add_argument("out")
    rec.add_argument("--lab", default="build/tools/lab/sugarlane-lab")
    rec.add_argument("--levels", action="append", help="a catalogue folder (ld.json, md.json); repeatable")
    rec.add_argument("--seeds", default="1,3,7")
    rec.add_argument("--swaps", type=int, default=12)
    rec.add_argument("--jobs", type=int, default=4)
    dif = sub.add_parser("diff", help="compare two records byte for byte")
    dif.add_argument("a")
    dif.add_argument("b")
    opts = parser.parse_args()
    return record(opts) if opts.command == "record" else diff(opts)


if __name__ == "__main__":
    sys.exit(main())
