// Swap input: the finger becomes a move; what matches what.

#include <algorithm>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/board/SubBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/Character.h"
#include "game/play/GameLayer.h"
#include "game/screens/TutorialLayer.h"

using namespace engine;
using board::CELL_SIZE;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

// A drag shorter than this on both axes is not yet a swap (board pixels).
constexpr int kDragThreshold = 30;

bool contains(const std::vector<Ptr<CandyBlock>>& list, const CandyBlock* piece) {
    return std::any_of(list.begin(), list.end(), [piece](const Ptr<CandyBlock>& p) { return p.get() == piece; });
}

}  // namespace

bool GameBoard::isAnyCandyMoving() const {
    const PieceLayer& candies = m_objects[KIND_CANDY];
    if (candies.empty()) return false;
    for (int i = 0; i < board::CELL_COUNT; ++i)
        if (const CandyBlock* p = candies.atIndex(i); p && p->m_moving) return true;
    return false;
}

bool GameBoard::isRunning() const { return m_busy || isAnyCandyMoving() || isAnyMilkFlowing(); }

// ------------------------------------------------------------------ touches

bool GameBoard::onTouchBegan(Touch* touch, Event*) {
    // The board hears touches before the HUD: one that begins on a tool or
    // pause button is the button's alone.
    if (playScreen::isHudButtonAt(touch->getLocation())) return false;
    touchBeganAt(convertToNodeSpace(touch->getLocation()));
    return true;
}

void GameBoard::onTouchMoved(Touch* touch, Event*) { touchMovedAt(convertToNodeSpace(touch->getLocation())); }

void GameBoard::onTouchEnded(Touch*, Event*) { touchEndedAt(); }

CandyBlock* GameBoard::pieceTouchedAt(Vec2 p) const {
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        CandyBlock* piece = getObject(KIND_LOCK, pos);
        if (!piece) piece = getObject(KIND_CANDY, pos);
        if (!piece) piece = getObject(KIND_BLOCKER, pos);
        if (!piece) piece = getObject(KIND_FLOOR, pos);
        if (!piece || piece->getNumberOfRunningActions() > 0) continue;
        const Vec2 corner = piece->getRealPosition() - Vec2(64.f, 64.f);
        if (Rect(corner, Size(CELL_SIZE, CELL_SIZE)).containsPoint(p)) return piece;
    }
    return nullptr;
}

bool GameBoard::acceptsInput() const {
    if (g_GameOver || m_busy || isAnyCandyMoving() || isAnyMilkFlowing()) return false;
    return m_touchDelay <= 0.f && m_active && playScreen::takesSwaps();
}

int GameBoard::cellAt(Vec2 p) {
    if (p.x < 0.f || p.y < 0.f) return -1;
    const int column = int(p.x / float(CELL_SIZE)), row = int(p.y / float(CELL_SIZE));
    return column <= 8 && row <= 8 ? makePos(column, row) : -1;
}

bool GameBoard::touchBeganAt(Vec2 p) {
    stopHint();
    m_gestureDone = false;
    if (!acceptsInput()) {
        m_firstCandy.reset();
        m_secondCandy.reset();
        return false;
    }
    const bool withScreen = playScreen::get() != nullptr;
    m_firstCandy.reset();
    m_secondCandy.reset();
    m_touchStart = p;

    // A tap on a neighbour of the candy a tap selected swaps the two, as a drag
    // would; a second tap on the selected candy puts it down again (when it
    // ends without a drag: the candy may still be dragged).
    m_swapTried = false;
    m_touchOnWaiting = false;
    if (isWaitingCandyInPlace() && (!withScreen || g_curToolType == TOOL_NONE)) {
        const int waitingPos = m_waitingCandy->m_pos;
        const int tapped = cellAt(p);
        m_touchOnWaiting = tapped == waitingPos;
        if (const int direction = directionBetween(waitingPos, tapped); direction != 0) {
            m_lastSwapResult = swapWaitingCandy(direction);
            return true;
        }
    }
    m_waitingCandy.reset();

    CandyBlock* touched = pieceTouchedAt(p);
    if (touched && touched->kind() == KIND_CANDY && !hasKind(KIND_COVER, touched->m_pos) &&
        !hasKind(KIND_TUNNEL, touched->m_pos)) {
        m_firstCandy = touched;
        if (m_selectLight) {
            m_selectLight->setPosition(touched->getRealPosition());
            m_selectLight->setVisible(true);
        }
        playEffect(EFF_BLOCK_SELECT, -1.f);
    }
    // A tool aims at the board: a touch beside it is no tap on no piece.
    const float side = float(board::GRID_SIZE * CELL_SIZE);
    const bool onBoard = p.x >= 0.f && p.y >= 0.f && p.x < side && p.y < side;
    if (withScreen && onBoard) {
        const int used = playScreen::useTool(g_curToolType, touched);
        if (used >= 1) {
            m_firstCandy.reset();
            if (m_selectLight) m_selectLight->setVisible(false);
            if (used == 2) {
                m_turnState = TURN_AFTER_MOVE;
                m_comboCount = 0;
            }
        }
    }
    return m_firstCandy != nullptr;
}

int GameBoard::touchMovedAt(Vec2 p) {
    if (!m_firstCandy || m_gestureDone || !m_active || m_busy || isAnyCandyMoving() || isAnyMilkFlowing()) return -2;
    const int dx = static_cast<int>(p.x - m_touchStart.x);
    const int dy = static_cast<int>(p.y - m_touchStart.y);
    if (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold) return -2;
    int direction = 0;
    if (std::abs(dy) < std::abs(dx)) direction = dx <= 0 ? 3 : 4;
    else if (std::abs(dx) < std::abs(dy)) direction = dy <= 0 ? 2 : 1;
    else {
        // A diagonal drag says nothing about the wanted neighbour: drop the gesture.
        m_firstCandy.reset();
        m_secondCandy.reset();
        return -2;
    }
    return swapTowards(direction);
}

int GameBoard::swapTowards(int direction) {
    m_swapTried = true;
    const int target = getPos(m_firstCandy->m_pos, direction);
    m_secondCandy = target >= 0 ? getObject(KIND_CANDY, target) : nullptr;
    if (m_secondCandy && m_secondCandy->m_moving) {
        m_firstCandy.reset();
        m_secondCandy.reset();
        return -2;
    }
    if (m_selectLight) m_selectLight->setVisible(false);
    m_removedThisMove.clear();
    m_wipedCells.reset();
    m_coverBrokenThisMove = false;

    const int result = canSwapCandy(m_firstCandy->m_pos, direction);
    m_lastSwapResult = result;
    applySwapResult(result, direction);
    return result;
}

void GameBoard::touchEndedAt() {
    m_touchStart = Vec2::ZERO;
    // A tap leaves its candy selected, waiting for a tap (or an arrow key) on a neighbour.
    if (m_firstCandy && !m_gestureDone && m_selectLight && m_selectLight->isVisible()) {
        if (m_touchOnWaiting && !m_swapTried) {
            clearSelection();
        } else {
            m_waitingCandy = m_firstCandy;
        }
    }
    m_touchOnWaiting = false;
}

int GameBoard::directionBetween(int from, int to) {
    for (int direction = 1; direction <= 4; ++direction)
        if (getPos(from, direction) == to && to >= 0) return direction;
    return 0;
}

bool GameBoard::isWaitingCandyInPlace() const {
    return m_waitingCandy && getObject(KIND_CANDY, m_waitingCandy->m_pos) == m_waitingCandy.get() &&
           !m_waitingCandy->m_moving && m_selectLight && m_selectLight->isVisible();
}

int GameBoard::swapWaitingCandy(int direction) {
    m_firstCandy = m_waitingCandy;
    m_waitingCandy.reset();
    m_removedThisMove.clear();
    m_wipedCells.reset();
    m_coverBrokenThisMove = false;
    const int result = swapTowards(direction);
    // A refused swap leaves no selection: the player picks again.
    if (result < 0) m_firstCandy.reset();
    if (m_selectLight) m_selectLight->setVisible(false);
    m_gestureDone = true;
    return result;
}

void GameBoard::clearSelection() {
    m_waitingCandy.reset();
    m_firstCandy.reset();
    m_secondCandy.reset();
    if (m_selectLight) m_selectLight->setVisible(false);
}

void GameBoard::applySwapResult(int result, int direction) {
    switch (result) {
        case 0:
            if (m_secondCandy) m_firstCandy->swapAndSwap(m_secondCandy);
            m_waitTime = std::max(m_waitTime, 0.3);
            m_busy = true;
            return;
        case 1:
            m_firstCandy->swap(m_secondCandy);
            break;
        case 2:
            std::swap(m_firstCandy, m_secondCandy);
            m_firstCandy->swap(m_secondCandy);
            break;
        case 3:
            runSpecialSwap(direction);
            // Nothing else would clear the selection: a combination makes no group.
            m_firstCandy.reset();
            m_secondCandy.reset();
            break;
        default:
            return;  // refused: the candy stays selected for another direction
    }
    // An accepted swap ends the gesture; the sub-boards keep their arming
    // until they start their own run.
    m_gestureDone = true;
    playScreen::moveMade();
    m_turnState = TURN_AFTER_MOVE;
    m_comboCount = 0;
    if (m_level && m_level->gameMode == 3)
        playScreen::runOnCharacter(&Character::idle1);
    if (m_tutorial) {
        Ptr<TutorialLayer> tutorial = m_tutorial;
        runAfterDelay(0.2f, [tutorial] { tutorial->setVisible(false); });
    }
}

void GameBoard::runSpecialSwap(int direction) {
    Ptr<CandyBlock> a = m_firstCandy;
    Ptr<CandyBlock> b = m_secondCandy;
    if (a->m_type == pt::N0L) {
        if (!b) {
            processSnowBlock(a, direction);
            return;
        }
        if (b->m_type != pt::N0W) {
            processSpecialCandy(a, b);
            return;
        }
    } else if (!b) {
        processSnowBlock(a, direction);
        return;
    }
    if (a->m_type != pt::N0W && b->m_type == pt::N0L) {
        processSpecialCandy(a, b);
        return;
    }
    a->swap(b);
    if (a->m_type == pt::N0W && b->m_type == pt::N0W) {
        runAfterDelay(0.5f, [this, a, b] { processSwapColorWipeAndColorWipe(a, b); });
        runAfterDelay(3.5f, [this, a, b] { processSpecialCandy(a, b); });
        m_waitTime = std::max(m_waitTime, 4.6);
    } else {
        runAfterDelay(0.3f, [this, a, b] { processSpecialCandy(a, b); });
    }
    m_waitTime = std::max(m_waitTime, 0.5);
    m_busy = true;
}

// -------------------------------------------------------------- validation

int GameBoard::canSwapCandy(int pos, int direction) {
    CandyBlock* a = getObject(KIND_CANDY, pos);
    if (!a) return 0;
    const int t = getPos(pos, direction);
    if (a->m_type == pt::N0L) {
        if (hasKind(KIND_TUNNEL, pos)) return -1;
        // A chained or locked snow block cannot run; its swipe must not cost a move.
        if (hasKind(KIND_CHAIN, pos) || hasKind(KIND_LOCK, pos)) return -1;
        if (t >= 0 && isBoardCell(t)) return 3;
    }
    if (t < 0 || !isBoardCell(t)) return -1;
    CandyBlock* b = getObject(KIND_CANDY, t);
    if (!b) return -1;
    for (int cell : {pos, t})
        if (hasKind(KIND_COVER, cell) || hasKind(KIND_CHAIN, cell) || hasKind(KIND_TUNNEL, cell)) return -1;
    // A wall stands on the upper or right side of the cell that holds it.
    if ((direction == board::DIR_UP && hasKind(KIND_WALL_TOP, pos)) || (direction == board::DIR_DOWN && hasKind(KIND_WALL_TOP, t)) ||
        (direction == board::DIR_LEFT && hasKind(KIND_WALL_RIGHT, t)) || (direction == board::DIR_RIGHT && hasKind(KIND_WALL_RIGHT, pos)))
        return -1;
    if (a->kind() == KIND_BLOCKER || b->kind() == KIND_BLOCKER) return -1;

    m_matchGroup.assign({a, b});
    const CandyAction ca = a->m_action;
    const CandyAction cb = b->m_action;
    if (isStripeOrBombAction(ca) && isStripeOrBombAction(cb)) return 3;
    bool matchTest = false;
    if (cb == ACTION_SNOW) {
        if (pt::isPlain(a->m_type)) matchTest = true;
        else if (!pt::isItem(a->m_type)) return 3;
    }
    if (!matchTest) {
        if (a->m_type != pt::N0W) {
            if (cb == ACTION_WIPE && (pt::isPlain(a->m_type) || isStripeOrBombAction(ca) || ca == ACTION_WIPE || pt::isKey(a->m_type))) return 3;
        } else if (pt::isPlain(b->m_type) || isStripeOrBombAction(cb) || cb == ACTION_WIPE || pt::isKey(b->m_type)) {
            return 3;
        }
    }

    std::swap(a->m_type, b->m_type);
    m_matchGroup.clear();
    int result = 0;
    if (getCanBeBrokenCandys(b) != 0) result = 1;
    else if (getCanBeBrokenCandys(a) != 0) result = 2;
    std::swap(a->m_type, b->m_type);
    return result;
}

bool GameBoard::canBeBroken(CandyBlock* a, CandyBlock* b) {
    // Every test below only reads; the colour goes first as it turns most pairs away.
    if (pt::matchColour(a->m_type) != pt::matchColour(b->m_type)) return false;
    if (!canJoinAMatch(a) || !canJoinAMatch(b)) return false;
    return isCanGoCrossTunnel(a->m_pos, b->m_pos) && isCanGoCrossTunnel(b->m_pos, a->m_pos);
}

bool GameBoard::canJoinAMatch(const CandyBlock* c) const {
    if (c->m_action == ACTION_WIPE || hasKind(KIND_CHAIN, c->m_pos) || pt::isItem(c->m_type)) return false;
    if (!m_newSpecials.empty() && contains(m_newSpecials, c)) return false;
    return candyInfo(c->m_type).breakable;
}

int GameBoard::getCanBeBrokenCandys(CandyBlock* c) {
    if (!c || !isBoardCell(c->m_pos)) return 0;
    const int type = c->m_type;
    if (!pt::isPlainOrStriped(type) && type != pt::BG1 && !pt::isKey(type)) return 0;
    const int column = posColumn(c->m_pos);
    const int row = posRow(c->m_pos);

    // A candy that cannot join a match matches nothing: its own half of the
    // pair test is asked once, each neighbour's half only on the same colour.
    if (!canJoinAMatch(c)) return 0;
    const int colour = pt::matchColour(type);
    auto accepts = [&](int col, int r) -> CandyBlock* {
        CandyBlock* p = getObject(KIND_CANDY, col, r);
        if (!p || pt::matchColour(p->m_type) != colour || !canJoinAMatch(p)) return nullptr;
        return isCanGoCrossTunnel(c->m_pos, p->m_pos) && isCanGoCrossTunnel(p->m_pos, c->m_pos) ? p : nullptr;
    };
    CandyBlock* horizontal[8];
    CandyBlock* vertical[8];
    int i = 0, j = 0;
    for (int col = column - 1; col >= 0; --col) {
        CandyBlock* p = accepts(col, row);
        if (!p) break;
        horizontal[i++] = p;
    }
    const int leftRun = i;
    for (int col = column + 1; col < board::GRID_SIZE; ++col) {
        CandyBlock* p = accepts(col, row);
        if (!p) break;
        horizontal[i++] = p;
    }
    for (int r = row - 1; r >= 0; --r) {
        CandyBlock* p = accepts(column, r);
        if (!p) break;
        vertical[j++] = p;
    }
    const int belowRun = j;
    for (int r = row + 1; r < board::GRID_SIZE; ++r) {
        CandyBlock* p = accepts(column, r);
        if (!p) break;
        vertical[j++] = p;
    }

    // The side neighbours that match are the first steps of the runs above;
    // a diagonal one is asked for only where both sides of its square match.
    const bool left = leftRun > 0, right = i > leftRun;
    const bool below = belowRun > 0, above = j > belowRun;
    CandyBlock* squares[4];
    int squareCount = 0;
    // Each 2 by 2 square in the order below-right, above-right, above-left, below-left.
    const bool sides[4][2] = {{below, right}, {right, above}, {above, left}, {left, below}};
    static constexpr int kDiagonal[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int s = 0; s < 4; ++s) {
        if (!sides[s][0] || !sides[s][1]) continue;
        if (CandyBlock* diagonal = accepts(column + kDiagonal[s][0], row + kDiagonal[s][1])) squares[squareCount++] = diagonal;
    }

    if (i < 2 && j < 2 && squareCount == 0) return 0;
    m_matchGroup.clear();
    m_matchGroup.push_back(c);
    int result = 0;
    const bool smallSquare = squareCount > 0 && ((i == 2 && j == 1) || (i == 1 && j == 1) || (i == 1 && j == 2));
    if (smallSquare) {
        m_matchGroup.insert(m_matchGroup.end(), horizontal, horizontal + i);
        m_matchGroup.insert(m_matchGroup.end(), vertical, vertical + j);
        result = (i << 16) | j;
    } else {
        if (i >= 2) {
            m_matchGroup.insert(m_matchGroup.end(), horizontal, horizontal + i);
            result = i << 16;
        }
        if (j >= 2) {
            m_matchGroup.insert(m_matchGroup.end(), vertical, vertical + j);
            result += j;
        }
    }
    m_matchGroup.insert(m_matchGroup.end(), squares, squares + squareCount);

    if (squareCount > 0) {
        int minC = 8, maxC = 0, minR = 8, maxR = 0;
        for (const CandyBlock* m : m_matchGroup) {
            minC = std::min(minC, posColumn(m->m_pos));
            maxC = std::max(maxC, posColumn(m->m_pos));
            minR = std::min(minR, posRow(m->m_pos));
            maxR = std::max(maxR, posRow(m->m_pos));
        }
        static constexpr int kOrtho[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        for (int s = 0; s < squareCount; ++s) {
            for (const auto& d : kOrtho) {
                const int nc = posColumn(squares[s]->m_pos) + d[0];
                const int nr = posRow(squares[s]->m_pos) + d[1];
                if (nc < minC || nc > maxC || nr < minR || nr > maxR) continue;
                CandyBlock* p = accepts(nc, nr);
                if (p && std::find(m_matchGroup.begin(), m_matchGroup.end(), p) == m_matchGroup.end())
                    m_matchGroup.push_back(p);
            }
        }
    }
    return result;
}

bool GameBoard::isBreakable(CandyBlock* n, CandyBlock* m) {
    if (!n || !m || !candyInfo(n->m_type).breakable || hasKind(KIND_COVER, m->m_pos)) return false;
    if (m->kind() == KIND_CANDY && n->kind() == KIND_LOCK) return n->m_type - pt::CH == pt::baseColour(m->m_type);
    if (hasKind(KIND_CHAIN, n->m_pos) || m->kind() == KIND_BLOCKER || m->m_type == pt::N0L || m->m_type == pt::N0W)
        return false;
    if (m->kind() != KIND_CANDY) return false;
    return n->m_type == pt::SAFE0 || n->m_type == pt::SAFE1 || (n->kind() == KIND_BLOCKER && !pt::isKey(n->m_type));
}
