#pragma once
// A rectangular part of the board that slides between two places or turns
// by a quarter turn about its centre, carrying its cells and pieces. Child of
// its board (the board outlives it); its outline (`back`) is a child of the
// board too and moves and turns with it.
//
// A run: start() lifts the rectangle's cells out of the level's cell set and
// its pieces out of the board's layers (each piece once, a 2 by 2 room too),
// carries them as its own children through the animation, and end() puts
// cells and pieces back at their new places. Between the two the cells are
// in no cell set and the pieces in no layer: nothing falls into or out of a
// moving part. Both steps refresh the board's cell cache and scan revision.
//
// `armed`: the sub-board runs at its next start(); set at creation, by the
// board whenever a piece inside it is removed and by line hits on items in it.

#include <array>
#include <map>
#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Node.h"
#include "game/level/LevelsData.h"

class CandyBlock;
class GameBoard;

class SubBoard : public engine::Node {
public:
    static SubBoard* create();
    SubBoard();
    ~SubBoard() override;
    bool init() override;

    // A slide between the rectangle origins (left column, top row) firstPlace
    // and secondPlace, size in cells; draws the back. The caller has added the
    // sub-board to its board and checked both places lie on the grid.
    void setMovingInfo(engine::Vec2 firstPlace, engine::Vec2 secondPlace, engine::Size size);
    // A quarter turn of the n by n square about centre cell (column, row): an
    // even size turns about the corner between cells. Draws the back.
    void setRotateInfo(engine::Vec2 centre, int n, bool clockwise);
    // Places the sub-board at its rectangle's centre (board pixels) and draws
    // its cell tiles (children) and its outline (the back node, on the board).
    void createBack();

    // Covered cells: columns left..left + width - 1, rows top down to top - height + 1.
    bool contains(int column, int row) const;
    // Where the next run takes cell pos of the rectangle: the other place for
    // a slide, the quarter turn about the centre for a turn.
    int placeAfterRun(int pos) const;
    // Runs the sub-board when armed (clears armed first): lift, animate, end.
    void start();
    // Puts the lifted cells and pieces back, moved by delta (a slide) or
    // turned (a turn), lets milk flow into the moved cells and clears the
    // gingerbread men standing in milk.
    void end(engine::Vec2 delta);
    // Between start() and end(): its cells and pieces are lifted.
    bool isRunning() const { return m_running; }
    // Quarter turns made so far (clockwise positive), a turning one's state.
    int turns() const { return m_turns; }

    // ---------------------------------------------------------------- fields
    bool armed = true;
    bool rotating = false;
    engine::Ptr<engine::DrawNode> back;  // the outline, a child of the board
    engine::Rect rect;  // origin = (left column, top row), size in cells
    bool atFirstPlace = true;      // a slide's next run goes to the second place
    engine::Vec2 firstPlace;       // a slide's rectangle origins
    engine::Vec2 secondPlace;
    bool clockwise = true;         // a turn's direction on screen
    std::array<std::vector<engine::Ptr<CandyBlock>>, 14> carriedPieces;  // by layer, during a run
    std::map<int, CellInfo> savedCells;  // lifted cell -> its record, during a run
    std::set<int> generatorCells;        // the rectangle's generators when the back was drawn

private:
    GameBoard* board() const;
    void lift(GameBoard& b);
    void carry(GameBoard& b, CandyBlock* piece, int kind);
    void runTurn();
    void runSlide();
    // Puts one carried piece back with its anchor (upper-left cell) at pos.
    void putBack(GameBoard& b, CandyBlock* piece, int pos);
    // The anchor a carried piece takes after the run.
    int anchorAfterRun(const CandyBlock& piece) const;
    // Milk flows into cells it now reaches; a gingerbread man standing in settled milk dissolves.
    void floodMovedCells(GameBoard& b);

    bool m_running = false;
    int m_turns = 0;
};
