#pragma once
// The candy catalogue: every piece that can stand on a board is one
// CANDY_TYPE, the row of g_CandyInfos that gives its code (the text level
// files and picture names use), score, next stage, breakability and layer.

#include <span>
#include <string>

#include "engine/base/Types.h"

// 0 = no piece; 1..125 index g_CandyInfos.
using CANDY_TYPE = int;
constexpr int CANDY_TYPE_COUNT = 126;  // rows of the catalogue, type 0 included

// The board layer a piece lives in; one cell holds at most one piece per kind.
// Draw order of a piece is kind * 10 + 10 - row.
using CANDY_KIND = int;
constexpr CANDY_KIND KIND_NONE = 0;        // type 0 only
constexpr CANDY_KIND KIND_FISH = 1;        // multi-cell fish, kept by serial number
constexpr CANDY_KIND KIND_MILK = 2;
constexpr CANDY_KIND KIND_FLOOR = 3;       // tiles and jelly under the candy
// Kind 4 holds no piece.
constexpr CANDY_KIND KIND_CANDY = 5;       // main layer: pieces that move and match
constexpr CANDY_KIND KIND_BLOCKER = 6;     // main layer: blockers occupying a cell
constexpr CANDY_KIND KIND_COVER = 7;       // over the main piece; takes hits first
constexpr CANDY_KIND KIND_TUNNEL = 8;
constexpr CANDY_KIND KIND_CHAIN = 9;
constexpr CANDY_KIND KIND_LOCK = 10;
constexpr CANDY_KIND KIND_WALL_RIGHT = 11;  // wall towards the next column
constexpr CANDY_KIND KIND_WALL_TOP = 12;    // wall towards the next row
constexpr CANDY_KIND KIND_ROUTE = 13;
constexpr int CANDY_KIND_COUNT = 14;

struct CandyInfo {
    int id;             // equal to the row index
    const char* name;   // piece code: level files, "pic/jewels_common/" + name + ".png"
    int score;          // points for removing the piece, before the cascade factor
    CANDY_TYPE next;    // what a hit turns it into; 0 = removed
    bool breakable;     // ordinary hits affect it; only breakable pieces match each other
    CANDY_KIND kind;
};

extern const CandyInfo g_CandyInfos[CANDY_TYPE_COUNT];

// Colour names of colour index 0..5 (N1..N6 and their families), used to
// build picture and animation names.
extern const char* const g_strColorName[6];

// Effect tint of a coloured piece (plain candy, its three specials and its
// three coloured-box states); white for every other type, out-of-range included.
engine::Color4F getCandyColor(CANDY_TYPE type);

// The type a level file's piece code names. "B", "O2" and "O8" are short for
// "B1", "O2.1" and "O8.H1.C1"; "N0R" gives 0 (a random candy, placed by the
// loader); "N0D" draws one of N0D.1..N0D.3 with rand(). An unknown code gives 0
// after a modal message box "Failed Find In <level> : <code>".
CANDY_TYPE getCandyTypeFromName(const std::string& code);

// Weighted random draw with rand(): weights[i] is the weight of type i + 1 for
// i < 125 (the last entry names no type and is ignored); negative weights
// count as 0. With no positive weight the result is 1 (N1).
CANDY_TYPE getCandyIndex(std::span<const int, CANDY_TYPE_COUNT> weights);
