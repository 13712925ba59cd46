// Hints and the no-match reshuffle. The move test is here already because
// the set-up and the turn loop depend on it; the hint animation and the
// shuffle come with the hints issue.

#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/GameLayer.h"

bool GameBoard::isNoMatch() {
    GameLayer* screen = GameLayer::getInstance();
    if (screen && screen->bonusRunning) return false;
    // During set-up the pieces' own settle waits keep the board busy; the
    // set-up reshuffle still needs this answer.
    if (m_busy && !g_bInit) return false;
    for (int i = 0; i < cellCount(); ++i) {
        const CandyBlock* p = m_objects[KIND_CANDY].atIndex(i);
        if (p && p->m_moving) return false;
    }
    // The same board gives the same answer; only the first call after a change scans.
    const uint64_t revision = boardRevision();
    if (revision != m_moveScanAt) {
        m_moveScanFoundMove = false;
        for (int i = 0; i < cellCount() && !m_moveScanFoundMove; ++i) {
            const int pos = board::posOfIndex(i);
            if (!getObject(KIND_CANDY, pos)) continue;
            for (int d = 1; d <= 4 && !m_moveScanFoundMove; ++d) m_moveScanFoundMove = canSwapCandy(pos, d) > 0;
        }
        m_moveScanAt = revision;
    }
    return !m_moveScanFoundMove;
}

void GameBoard::HintManage() {
    // Body comes with hints.
}

void GameBoard::stopHint() {
    // Body comes with hints; the idle clock restarts on every touch already.
    m_idleTime = 0.f;
}

void GameBoard::processNoMatch() {
    // Body comes with hints (announcement and delayed shuffle).
}

void GameBoard::replaceCandiesInNoMatch() {
    // Body comes with hints (the shuffle itself).
}
