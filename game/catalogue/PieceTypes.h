#pragma once
// Catalogue rows that the level loader and the board's rules name, as
// constants (the codes themselves, "N1", "O2.1", are not identifiers). Values
// are the rows of g_CandyInfos; a test holds each name to its row's code. A
// rule that needs a row not named here adds it here, never a local copy.

#include "game/catalogue/CandyCatalogue.h"

namespace pt {

constexpr CANDY_TYPE N1 = 1, N2 = 2, N3 = 3, N4 = 4, N5 = 5, N6 = 6;
constexpr CANDY_TYPE N1H = 7, N1V = 8, N1B = 9, N6B = 24;
constexpr CANDY_TYPE N0L = 25, N0W = 26, BG1 = 27;
constexpr CANDY_TYPE O2_1 = 28, O2_3 = 30, BK1 = 33, BK6 = 38, FOAM = 39;
constexpr CANDY_TYPE SAFE0 = 40, SAFE1 = 41, CANDLE0 = 42, CANDLE1 = 43;
constexpr CANDY_TYPE K1 = 44, K6 = 49, ROOM1 = 50, ROOM5 = 54;
constexpr CANDY_TYPE CANDY_MILK = 55, B1 = 56, B2 = 57, J = 58, RB = 59;
constexpr CANDY_TYPE O5 = 60, O1 = 61, O3_FIRST = 62, O3_LAST = 79, UM = 80;
constexpr CANDY_TYPE N0D_1 = 81, N0D_2 = 82, N0D_3 = 83, O4 = 84, O7 = 85;
constexpr CANDY_TYPE TN1 = 86, TN6 = 91, O6 = 92, YARN = 93, YARN_1 = 94, YARN_2 = 95, YARN_3 = 96;
constexpr CANDY_TYPE O8_H1_C1 = 101, O8_H3_C1 = 103, O8_H1_B1 = 104, O8_H1_B2 = 107, O8_H1_B3 = 110;
constexpr CANDY_TYPE CH = 116, L0 = 117, L5 = 122, WR = 123, WT = 124, ROUTE = 125;

constexpr bool isPlain(CANDY_TYPE t) { return t >= N1 && t <= N6; }
constexpr bool isStriped(CANDY_TYPE t) { return t >= N1H && t <= N6B; }
constexpr bool isPlainOrStriped(CANDY_TYPE t) { return t >= N1 && t <= N6B; }
constexpr bool isItem(CANDY_TYPE t) { return t >= N0D_1 && t <= N0D_3; }
constexpr bool isKey(CANDY_TYPE t) { return t >= K1 && t <= K6; }
constexpr bool isRoom(CANDY_TYPE t) { return t >= ROOM1 && t <= ROOM5; }
constexpr bool isLock(CANDY_TYPE t) { return t >= L0 && t <= L5; }
constexpr bool isPinata(CANDY_TYPE t) { return t >= O3_FIRST && t <= O3_LAST; }
// Base colour N1..N6 of a striped type.
constexpr CANDY_TYPE baseColour(CANDY_TYPE t) { return isStriped(t) ? (t - N1H) / 3 + 1 : t; }
// Matching colour: striped types count as their base, keys as N1..N6, others as themselves.
constexpr CANDY_TYPE matchColour(CANDY_TYPE t) { return isStriped(t) ? baseColour(t) : isKey(t) ? t - 43 : t; }

}  // namespace pt

// Catalogue access that tolerates out-of-range types (they read as row 0).
inline const CandyInfo& candyInfo(CANDY_TYPE t) {
    return g_CandyInfos[(t >= 0 && t < CANDY_TYPE_COUNT) ? t : 0];
}
