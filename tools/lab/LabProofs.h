#pragma once
// sugarlane-lab proofs FILE [--part K/M] [--levels DIR]
//   replays every proof of FILE (the lines `solve` prints, one per level) in
//   one process, each level in a child of its own, and checks that each ends
//   as its line says (won or not, moves left, score, stars). Every level of
//   the catalogue needs a line; --part K/M replays only the catalogue's K-th,
//   (K+M)-th... levels, so that a few processes share the work.
//   Prints one line per level that fails and a summary line; exit 0 when all
//   end as proved, 1 when any does not (or has no proof, or a line proves a
//   level the catalogue lacks), 2 for a bad argument or an unreadable file.

int runProofsCommand(int argc, char** argv);
