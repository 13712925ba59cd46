#pragma once
// sugarlane-lab catalogue: the bots over a whole catalogue, and its report.
//
//   catalogue --runs N [--seed S] [--jobs J] [--shard K/M] [--solve [--tries T]] [--levels DIR] --out DIR
//     rates every level (N runs of the human-like bot, seeds S..S+N-1) and,
//     with --solve, solves it (seeds S..S+T-1 until one is won); J levels at a time, each in a process
//     of its own (default: every core this process may use). Writes
//     DIR/levels.jsonl, DIR/proofs.jsonl (with --solve), DIR/summary.md and
//     the pictures. With --shard K/M only the K-th of M slices is played and
//     DIR holds its levels.jsonl (and proofs.jsonl) with DIR/shard.json.
//   catalogue merge SHARD_DIR... --out DIR
//     joins the outputs of all M shards of one run into the report that the
//     run without --shard writes, byte for byte.
//
// The report holds no time and no machine figure: the same command gives
// the same files whatever J and M. A terminal sees a progress bar on stderr;
// the wall time is one closing line on stderr.

// argv[1] is "catalogue". Exit status: 0 done; 1 the report is written but
// some level could not be played (it is listed in the summary); 2 a bad
// argument, an unreadable catalogue, shards that do not make one run, or an
// output folder that cannot be written (one line on stderr).
int runCatalogueCommand(int argc, char** argv);
