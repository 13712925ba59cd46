// Keyboard play: the arrow keys walk a cursor over the board's cells, space or
// Return takes the candy under it as a tap does, and the next arrow swaps it
// with that neighbour through the same path as a drag. A mouse move puts the
// cursor away: the player went back to the mouse.

#include <cstdlib>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;
using board::CELL_SIZE;
using board::makePos;
using board::posColumn;
using board::posRow;
using Key = EventKeyboard::KeyCode;

namespace {

int directionOfKey(Key key) {
    switch (key) {
        case Key::KEY_UP_ARROW: return 1;
        case Key::KEY_DOWN_ARROW: return 2;
        case Key::KEY_LEFT_ARROW: return 3;
        case Key::KEY_RIGHT_ARROW: return 4;
        default: return 0;
    }
}

}  // namespace

void GameBoard::installKeyboardInput() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    m_keyListener = EventListenerKeyboard::create();
    m_keyListener->onKeyPressed = [this](Key key, Event*) { onBoardKey(key); };
    dispatcher->addEventListenerWithSceneGraphPriority(m_keyListener, this);
    m_mouseListener = EventListenerMouse::create();
    m_mouseListener->onMouseMove = [this](EventMouse*) {
        if (m_keyCursor) m_keyCursor->setVisible(false);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(m_mouseListener, this);
}

void GameBoard::createKeyCursor() {
    m_keyCursor = Sprite::create(getResPath("pic/jewels_common/blocks_rect_light_2.png"));
    if (!m_keyCursor) m_keyCursor = Sprite::create();
    m_keyCursor->setVisible(false);
    clipToCells(m_keyCursor);
    addChild(m_keyCursor, zorder::KEY_CURSOR);
    // The board cell nearest the middle of the grid.
    m_keyCursorPos = -1;
    int best = 1 << 30;
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        const int pos = board::posOfIndex(i);
        const int distance = std::abs(posColumn(pos) - 4) + std::abs(posRow(pos) - 4);
        if (isBoardCell(pos) && distance < best) {
            best = distance;
            m_keyCursorPos = pos;
        }
    }
}

bool GameBoard::isKeyCursorShown() const { return m_keyCursor && m_keyCursor->isVisible(); }

void GameBoard::placeKeyCursor(int pos) {
    m_keyCursorPos = pos;
    m_keyCursor->setPosition(board::cellCentre(pos));
    m_keyCursor->setVisible(true);
}

void GameBoard::onBoardKey(Key key) {
    const int direction = directionOfKey(key);
    const bool take = key == Key::KEY_SPACE || key == Key::KEY_ENTER;
    if (!m_active || !m_keyCursor || m_keyCursorPos < 0 || (direction == 0 && !take)) return;
    stopHint();
    if (!m_keyCursor->isVisible()) {
        // The first key shows where the cursor stands: on the selected candy if there is one.
        placeKeyCursor(isWaitingCandyInPlace() ? m_waitingCandy->m_pos : m_keyCursorPos);
        return;
    }
    const bool holding = isWaitingCandyInPlace() && m_waitingCandy->m_pos == m_keyCursorPos;
    if (take) {
        if (holding) {
            clearSelection();
            return;
        }
        touchBeganAt(board::cellCentre(m_keyCursorPos));
        touchEndedAt();
        return;
    }
    if (holding) {
        if (!acceptsInput()) return;
        const int target = getPos(m_keyCursorPos, direction);
        m_lastSwapResult = swapWaitingCandy(direction);
        if (m_lastSwapResult >= 1 && target >= 0) placeKeyCursor(target);  // the candy went there
        return;
    }
    for (int pos = getPos(m_keyCursorPos, direction); pos >= 0; pos = getPos(pos, direction)) {
        if (isBoardCell(pos)) {
            placeKeyCursor(pos);
            return;
        }
    }
}
