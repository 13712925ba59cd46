// Special candies and their combinations fire from here. The effects come
// with the special-candies issue; the board already routes every call here.

#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

#include "game/board/GameBoard.h"
#include "game/board/PieceTypes.h"
#include "game/play/GameLayer.h"

using engine::Ptr;

void GameBoard::processColCandy(int pos, int colour, float delaySeconds) {
    // Body comes with special candies.
    (void)pos, (void)colour, (void)delaySeconds;
}

void GameBoard::processRowCandy(int pos, int colour, float delaySeconds) {
    // Body comes with special candies.
    (void)pos, (void)colour, (void)delaySeconds;
}

void GameBoard::processPlusCandy(int pos, int colour, float delaySeconds, bool spreadJelly, int radius) {
    // Body comes with special candies.
    (void)pos, (void)colour, (void)delaySeconds, (void)spreadJelly, (void)radius;
}

void GameBoard::processFiveCandy(CandyBlock* wipe, int colour, int action, int otherPos) {
    // Body comes with special candies.
    (void)wipe, (void)colour, (void)action, (void)otherPos;
}

void GameBoard::processSpecialCandy(CandyBlock* a, CandyBlock* b) {
    // Body comes with special candies.
    (void)a, (void)b;
}

void GameBoard::processSwapColorWipeAndColorWipe(CandyBlock* a, CandyBlock* b) {
    // Body comes with special candies.
    (void)a, (void)b;
}

void GameBoard::processFiveCandyWhenGettingBonus() {
    // Body comes with special candies.
}

// The stripes of the play screen's wipe list fire together: each row and
// column blasts once, however many stripes lie in it.
void GameBoard::explodeRowColCandies() {
    GameLayer* screen = GameLayer::getInstance();
    if (!screen) return;
    std::vector<Ptr<CandyBlock>> list = std::move(screen->wipeList);
    screen->wipeList.clear();
    for (const Ptr<CandyBlock>& piece : list)
        if (pt::isKey(piece->m_type)) deleteCandy(piece.get(), 0.1f, true);

    std::bitset<board::GRID_SIZE> columnClaimed, rowClaimed;
    std::vector<Ptr<CandyBlock>> hit;
    std::vector<std::pair<Ptr<CandyBlock>, int>> wipes;  // wipe, claiming type
    auto contribute = [&](int column, int row, int claimingType) {
        CandyBlock* p = getObject(KIND_LOCK, column, row);
        if (!p) p = getObject(KIND_CANDY, column, row);
        if (!p) p = getObject(KIND_BLOCKER, column, row);
        if (!p) return;
        if (p->m_type == pt::N0W) {
            for (const auto& [wipe, type] : wipes)
                if (wipe.get() == p) return;
            wipes.emplace_back(p, claimingType);
        } else if (p->isAvailableBrokenByRowCol() && std::none_of(hit.begin(), hit.end(), [p](const Ptr<CandyBlock>& h) { return h.get() == p; })) {
            hit.emplace_back(p);
        }
    };
    for (const Ptr<CandyBlock>& piece : list) {
        if (!board::isOnGrid(piece->m_pos)) continue;
        const int column = board::posColumn(piece->m_pos), row = board::posRow(piece->m_pos);
        if ((piece->m_action == 3 || piece->m_action == 4) && !columnClaimed.test(column)) {
            columnClaimed.set(column);
            for (int r = 0; r < board::GRID_SIZE; ++r) contribute(column, r, piece->m_type);
        }
        if ((piece->m_action == 2 || piece->m_action == 4) && !rowClaimed.test(row)) {
            rowClaimed.set(row);
            for (int c = 0; c < board::GRID_SIZE; ++c) contribute(c, row, piece->m_type);
        }
    }
    for (const Ptr<CandyBlock>& piece : hit) deleteCandy(piece.get(), 0.1f, false);
    for (const auto& [wipe, type] : wipes) processFiveCandy(wipe.get(), type, 0, -1);
    if (!hit.empty() || !wipes.empty()) playEffect(2);
}

void GameBoard::explodeBombCandies() {
    GameLayer* screen = GameLayer::getInstance();
    if (!screen) return;
    std::vector<Ptr<CandyBlock>> list = std::move(screen->wipeList);
    screen->wipeList.clear();
    for (const Ptr<CandyBlock>& piece : list) deleteCandy(piece.get(), 0.1f, true);
}
