// Line blasts and bombs: what a fired stripe or bomb hits. The colour wipe
// lives in ColourWipe.cpp, the swap combinations in SwapCombinations.cpp.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/effects/AnimationManager.h"

using engine::Ptr;
using engine::Vec2;
using board::cellCentre;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

// A blast keeps its targets on the board for this long (seconds).
constexpr float kBlastWait = 0.2f;

// What a blast hits in a cell: a lock before the candy it holds, a candy
// before a blocker. Covers and floors are reached through deleteCandyOfPos.
CandyBlock* blastTargetAt(const GameBoard& b, int pos) {
    if (CandyBlock* lock = b.getObject(KIND_LOCK, pos)) return lock;
    if (CandyBlock* candy = b.getObject(KIND_CANDY, pos)) return candy;
    return b.getObject(KIND_BLOCKER, pos);
}

bool listed(const std::vector<Ptr<CandyBlock>>& list, const CandyBlock* p) {
    return std::any_of(list.begin(), list.end(), [p](const Ptr<CandyBlock>& q) { return q.get() == p; });
}

// Bomb type of the firing colour: plain colours give their bomb, a striped
// or bomb type gives the bomb of its base colour.
int bombTypeOf(int colour) {
    if (pt::isPlain(colour)) return colour * 3 + 6;
    if (pt::isStriped(colour)) return pt::baseColour(colour) * 3 + 6;
    return colour;
}

}  // namespace

void GameBoard::processColCandy(int pos, int colour, float delaySeconds) { runLineBlast(pos, colour, delaySeconds, true); }

void GameBoard::processRowCandy(int pos, int colour, float delaySeconds) { runLineBlast(pos, colour, delaySeconds, false); }

void GameBoard::runLineBlast(int pos, int colour, float delaySeconds, bool alongRow) {
    // A blast aimed past the grid (a combination at the board's edge) has no line to clear.
    if (!board::isOnGrid(pos)) return;
    const int fixed = alongRow ? posRow(pos) : posColumn(pos);
    const int start = alongRow ? posColumn(pos) : posRow(pos);
    auto cellAt = [&](int k) { return alongRow ? makePos(k, fixed) : makePos(fixed, k); };
    CandyBlock* firing = getObject(KIND_CANDY, pos);
    std::vector<Ptr<CandyBlock>> wipes, snows;

    for (int side = 0; side < 2; ++side) {
        const int step = side == 0 ? -1 : 1;
        bool jelly = hasJellyFloor(pos);
        for (int k = start; k >= 0 && k < board::GRID_SIZE; k += step) {
            const int t = cellAt(k);
            CandyBlock* target = blastTargetAt(*this, t);
            if (!target) {
                // The origin's floor takes one hit, not one per walk.
                if (side == 0 || k != start) deleteCandyOfPos(t, delaySeconds, true);
                continue;
            }
            if (pt::isItem(target->m_type)) m_itemLineHits.emplace_back(posColumn(t), posRow(t));
            if (target == firing || !target->isAvailableBrokenByRowCol()) continue;
            if (hasKind(KIND_TUNNEL, t)) continue;
            if (hasJellyFloor(t)) jelly = true;
            target->m_spreadJelly = jelly;
            // A stripe lying along the blast turns across it, so that it clears new ground.
            const CandyAction sameWay = alongRow ? ACTION_ROW_STRIPE : ACTION_COLUMN_STRIPE;
            const CandyAction across = alongRow ? ACTION_COLUMN_STRIPE : ACTION_ROW_STRIPE;
            if (!hasKind(KIND_COVER, t) && target->m_action == sameWay) target->runCandyAction(across);
            hitOrHoldForBlast(target, t, delaySeconds, wipes, snows);
        }
    }
    if (alongRow) fireWipesAndSnowMetByBlast(wipes, snows, colour, {1, 2});
    else fireWipesAndSnowMetByBlast(wipes, snows, colour, {3, 4});

    playEffect(EFF_BLAST_COL, m_clock);
    const auto [lowEnd, highEnd] = lineBlastEnds(pos, alongRow);
    if (m_animManager) m_animManager->runAnimRow(cellCentre(pos), cellCentre(lowEnd), cellCentre(highEnd), colour);
    delay(kBlastWait);
}

std::pair<int, int> GameBoard::lineBlastEnds(int pos, bool alongRow) const {
    std::pair<int, int> ends{pos, pos};
    if (!board::isOnGrid(pos)) return ends;
    const int fixed = alongRow ? posRow(pos) : posColumn(pos);
    const int start = alongRow ? posColumn(pos) : posRow(pos);
    for (int k = start; k >= 0; --k)
        if (const int t = alongRow ? makePos(k, fixed) : makePos(fixed, k); isBoardCell(t)) ends.first = t;
    for (int k = start; k < board::GRID_SIZE; ++k)
        if (const int t = alongRow ? makePos(k, fixed) : makePos(fixed, k); isBoardCell(t)) ends.second = t;
    return ends;
}

void GameBoard::hitOrHoldForBlast(CandyBlock* target, int pos, float delaySeconds, std::vector<Ptr<CandyBlock>>& wipes,
                                  std::vector<Ptr<CandyBlock>>& snows) {
    if (target->m_type == pt::N0L) {
        if (!listed(snows, target)) snows.emplace_back(target);
    } else if (target->m_type == pt::N0W) {
        if (!listed(wipes, target)) wipes.emplace_back(target);
    } else {
        deleteCandyOfPos(pos, delaySeconds, true);
    }
}

void GameBoard::fireWipesAndSnowMetByBlast(const std::vector<Ptr<CandyBlock>>& wipes, const std::vector<Ptr<CandyBlock>>& snows,
                                           int colour, std::initializer_list<int> directions) {
    auto wiped = [this](const CandyBlock* p) { return board::isOnGrid(p->m_pos) && m_wipedCells.test(board::cellIndex(p->m_pos)); };
    for (const Ptr<CandyBlock>& wipe : wipes)
        if (!wiped(wipe)) processFiveCandy(wipe, colour, ACTION_NONE, board::NO_CELL);
    for (const Ptr<CandyBlock>& snow : snows) {
        if (wiped(snow) || snow->m_moving) continue;
        std::vector<int> open;
        for (int d : directions)
            if (isBoardCell(getPos(snow->m_pos, d))) open.push_back(d);
        if (open.empty()) processSnowBlock(snow, -1);
        else moveSnowBlock(snow, open[std::rand() % open.size()]);
    }
}

void GameBoard::processPlusCandy(int pos, int colour, float delaySeconds, bool spreadJelly, int radius) {
    if (!board::isOnGrid(pos)) return;
    // Ring by ring from the centre; in a ring from the left column to the
    // right, the cell above before the one below.
    std::vector<int> cells;
    for (int d = 0; d <= radius; ++d) {
        for (int dx = -d; dx <= d; ++dx) {
            const int dy = d - std::abs(dx);
            for (int sign : {1, -1}) {
                if (sign < 0 && dy == 0) break;
                const int column = posColumn(pos) + dx, row = posRow(pos) + sign * dy;
                if (board::isOnGrid(column, row)) cells.push_back(makePos(column, row));
            }
        }
    }
    if (std::any_of(cells.begin(), cells.end(), [this](int t) { return hasJellyFloor(t); })) spreadJelly = true;

    CandyBlock* firing = getObject(KIND_CANDY, pos);
    std::vector<Ptr<CandyBlock>> wipes, snows;
    for (int t : cells) {
        CandyBlock* target = blastTargetAt(*this, t);
        if (!target) {
            deleteCandyOfPos(t, delaySeconds, true);
            continue;
        }
        if (pt::isItem(target->m_type)) m_itemLineHits.emplace_back(posColumn(t), posRow(t));
        if (target == firing || !target->isAvailableBrokenByRowCol()) continue;
        target->m_spreadJelly = spreadJelly;
        hitOrHoldForBlast(target, t, delaySeconds, wipes, snows);
    }
    fireWipesAndSnowMetByBlast(wipes, snows, colour, {1, 2, 3, 4});

    playEffect(EFF_BLAST_COL, m_clock);
    if (m_animManager) m_animManager->runCandyDestroyAnim(bombTypeOf(colour), cellCentre(pos), 1.f);
    delay(kBlastWait);
}
