#pragma once
// One piece on the board: a candy, a special candy, a floor or cover piece or
// a blocker. It shows its picture ("image" child) and animations, moves
// between cells and knows how it is destroyed (score number, jelly, cover,
// next stage, target flight, removal).
//
// Ownership: a piece is a child of its board and is entered (retained) in the
// board's layer of its kind under every cell it covers; `m_board` is not
// retained (the board outlives its children). Pieces are made by
// GameBoard::createObject, never directly by game code.
//
// Sections: fields; creation; moves; hits and removal; queries; pictures.

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

class GameBoard;

// The special form of a piece (CandyBlock::m_action). The same codes name the
// special a match shape makes (GameBoard::shapeCodeOf) and what a colour wipe
// turns the candies of its colour into.
enum CandyAction : int {
    ACTION_NONE = 0,
    ACTION_ROW_STRIPE = 2,     // H types: the blast clears the piece's row
    ACTION_COLUMN_STRIPE = 3,  // V types: the blast clears its column
    ACTION_BOMB = 4,           // B types: the blast clears the cells around it
    ACTION_WIPE = 5,           // N0W: removes every candy of one colour
    ACTION_SNOW = 6,           // N0L: rolls when pushed
};
constexpr bool isStripeAction(int action) { return action == ACTION_ROW_STRIPE || action == ACTION_COLUMN_STRIPE; }
constexpr bool isStripeOrBombAction(int action) { return action >= ACTION_ROW_STRIPE && action <= ACTION_BOMB; }

class CandyBlock : public engine::Sprite {
public:
    // ---------------------------------------------------------------- fields
    GameBoard* m_board = nullptr;  // owning board, not retained
    bool m_moving = false;         // a move started by go() has not finished
    bool m_spreadJelly = false;    // destroying the piece spreads jelly onto its cell
    bool m_snowFlag = false;       // swallowed flag of running snow blocks
    int m_type = 0;                // CANDY_TYPE (catalogue row)
    int m_pos = 0;                 // cell position of the anchor cell
    CandyAction m_action = ACTION_NONE;  // the special form
    int m_width = 1;               // size in cells
    int m_height = 1;
    int m_shots = 3;               // pinata shot count
    bool m_armed = false;          // a pinata about to shoot; deleteCandy leaves it alone

    // -------------------------------------------------------------- creation
    static CandyBlock* create();
    bool init() override;
    // (Re)builds the piece as `type` at `pos`: picture, position (through go),
    // animations. `duration` 0 places it at once.
    virtual void initWithIndex(GameBoard* board, int type, int pos, float duration);

    // ----------------------------------------------------------------- moves
    // Moves the piece to pos and re-registers it in its layer at once.
    // duration 0: placed now. finish false: eased swap move. finish true
    // without path: only books the destination (m_moving stays set).
    // finish true with path (cell positions, last = pos): the fall animation.
    void go(int pos, float duration, bool finish, const std::vector<int>* path);
    // End of every move: exact cell position, z-order; bounce squash when asked.
    void goResult(bool bounce);
    // Exchanges this candy's cell with other's (both animated).
    void swap(CandyBlock* other);
    // The there-and-back animation of a refused swap; cells unchanged.
    void swapAndSwap(CandyBlock* other);
    // Sets m_action; ACTION_SNOW / ACTION_WIPE rebuild a plain or striped candy as N0L / N0W.
    void runCandyAction(CandyAction action);
    // The wrap-around animation of a conveyor from an exit cell to an entry cell.
    void goFromOutToInOfConveyor(float duration, int fromPos, int toPos);
    // Milk flood step: grows milk in from fromPos (-1: the road's first cell).
    void startMilk(int fromPos);
    void endMilk(engine::Node* milkSprite);

    // --------------------------------------------------------- hits, removal
    // The piece has been hit: delay > 0 postpones the whole hit. `score` is
    // shown as a number when >= 1.
    virtual void destroy(float delay, int score);
    // Counts the piece for the targets and removes it from the board.
    void destroySelf();
    // Puts a jelly floor under the piece (jelly levels).
    void createJellyCandy();

    // --------------------------------------------------------------- queries
    bool isAvailableBrokenByRowCol() const;
    bool isAvailableBrokenByTool() const;
    // Centre of the anchor cell in board pixels.
    engine::Vec2 getRealPosition() const;
    // Node position of the piece at its cell (multi-cell pieces included).
    engine::Vec2 cellOrigin(int pos) const;
    int kind() const;
    // Takes the piece out of its layer under every cell it covers (removal).
    void removeFromLayer() { leaveLayer(); }

    // -------------------------------------------------------------- pictures
    // (PieceLooks.cpp: what each type shows, a table of layouts and the odd families.)
    // The picture ("image") of the type and what comes with it (a snow block's roll...).
    void initTextureOfCandy();
    // The type's animation: its row of the looks table, or its family's function.
    void initAnimationOfCandy();
    // The forming flash of a stripe or bomb; variant 0 row, 1 column, 2 bomb.
    void addAnimationRowCol(int variant);
    // A crow faces left (its picture's way) or right: mirrored about its own
    // cell centre, picture and "anim" together (horizontal scale -1, both
    // children at x -64), never into the neighbour cell.
    void faceRight(bool right);
    bool facesRight() const { return getScaleX() < 0.f; }
    // Trail effect of a moving snow block or item; scheduled every 0.1 s.
    void createPath(float dt);

protected:
    // Enters / removes the piece under every cell it covers in its layer.
    void enterLayer();
    void leaveLayer();
    void setMoving(bool moving) { m_moving = moving; }

private:
    void showScoreNumber(int score);
    bool flyToTarget();
    void hitFloorUnder();
};
