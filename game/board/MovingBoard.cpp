// Conveyors and sub-boards: parts of the board that move on their own once
// per move. The after-move step arms and schedules them.

#include <cstdlib>
#include <vector>

#include "game/board/GameBoard.h"
#include "game/board/SubBoard.h"
#include "game/catalogue/GameGlobals.h"

using engine::Ptr;
using board::posColumn;
using board::posRow;

void GameBoard::createSubBoards() {
    // Body comes with moving boards (parses the level's moving and rotation texts).
    m_subBoards.clear();
}

void GameBoard::processSubBoards() {
    for (const engine::Ptr<SubBoard>& sub : m_subBoards) sub->start();
}

void GameBoard::processConveyor() {
    if (!m_level) return;
    m_wipedCells.reset();
    struct Carried {
        Ptr<CandyBlock> piece;
        int from;
        int to;
    };
    // Every piece leaves the belt before any lands, so a closed belt turns as one.
    std::vector<Carried> carried;
    for (const auto& [pos, rail] : m_level->rails) {
        const int to = board::makePos(railDestinationColumn(rail), railDestinationRow(rail));
        for (int kind : {KIND_CANDY, KIND_BLOCKER, KIND_COVER}) {
            CandyBlock* piece = getObject(kind, pos);
            if (!piece) continue;
            carried.push_back({piece, pos, to});
            m_objects[kind].erase(pos, piece);
        }
    }
    for (const Carried& c : carried) {
        c.piece->m_pos = board::NO_CELL;
        c.piece->stopAllActions();
        // The piece is entered at its destination either way; from the belt's
        // end to its start it only looks different, out at the exit and in at the entry.
        c.piece->go(c.to, EFFECT_TIME_CONVEYOR, false, nullptr);
        const int steps = std::abs(posColumn(c.from) - posColumn(c.to)) + std::abs(posRow(c.from) - posRow(c.to));
        if (steps > 1) c.piece->goFromOutToInOfConveyor(EFFECT_TIME_CONVEYOR * 0.5f, c.from, c.to);
    }
    if (carried.empty()) return;
    delay(EFFECT_TIME_CONVEYOR + DELAY_TIME_AFTER_CONVEYOR);
    playEffect(EFF_SNAIL_MOVE, -1.f);
}

bool GameBoard::isExistsConveyor() const { return m_level && !m_level->rails.empty(); }
