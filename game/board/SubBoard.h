#pragma once
// A rectangular part of the board that slides between two places or turns
// by a quarter turn, carrying its cells and pieces. Child of its board.
// `armed`: the sub-board runs at its next start(); set at creation and by the
// board whenever a piece inside it is removed; only start() clears it.

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class SubBoard : public engine::Node {
public:
    static SubBoard* create();
    bool init() override;

    // Covered cells: columns left..left + width - 1, rows top down to top - height + 1.
    bool contains(int column, int row) const;
    // Runs the sub-board when armed (clears armed first).
    void start();
    // Between start() and end(): its cells and pieces are lifted.
    bool isRunning() const { return m_running; }

    bool armed = true;
    bool rotating = false;
    engine::Rect rect;  // origin = (left column, top row), size in cells

private:
    bool m_running = false;
};
