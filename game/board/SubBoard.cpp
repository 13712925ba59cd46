#include "game/board/SubBoard.h"

#include "game/board/RefUtil.h"

SubBoard* SubBoard::create() { return createAutoreleased<SubBoard>(); }

bool SubBoard::init() {
    if (!Node::init()) return false;
    rotating = false;
    armed = true;
    return true;
}

bool SubBoard::contains(int column, int row) const {
    const int left = static_cast<int>(rect.origin.x);
    const int top = static_cast<int>(rect.origin.y);
    const int width = static_cast<int>(rect.size.width);
    const int height = static_cast<int>(rect.size.height);
    return left <= column && column < left + width && top - height < row && row <= top;
}

void SubBoard::start() {
    if (!armed) return;
    armed = false;
    // Lifting the cells and pieces and moving them comes with moving boards.
}
