#!/usr/bin/env python3
"""Writes the board fuzz target's seed inputs: one file per level of the given
catalogue folders (each folder holds ld.json and md.json), the level
renumbered as level 1 and its boards with it, in the target's input shape
(level text, NUL, board text).

    fuzz/seed_board_corpus.py OUT_DIR FOLDER...
"""
import json
import pathlib
import sys


def seeds(folder):
    levels = json.loads((folder / "ld.json").read_text())
    boards = json.loads((folder / "md.json").read_text())
    for level in levels:
        gid = level.get("gid")
        own = [dict(b, gid=1) for b in boards if b.get("gid") == gid]
        text = json.dumps([dict(level, gid=1)]) + "\0" + json.dumps(own)
        yield f"{folder.name}-{gid}", text


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:]:
        for stem, text in seeds(pathlib.Path(name)):
            (out / f"{stem}.txt").write_bytes(text.encode())


if __name__ == "__main__":
    main()
