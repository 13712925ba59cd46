#pragma once
// The blocker pieces whose rules do not fit the generic piece: chains and the
// lock groups they form, keys and the rooms they open, umbrellas, and the
// buried figures. The board rules that drive them live in StaticBlockers.cpp.
//
// Ownership is the generic piece's (CandyBlock.h): the board's layers retain
// the pieces; a lock group is never in the scene and lives in
// GameBoard::m_lockGroups until it breaks. Every delayed step a piece
// schedules retains what it will call, so a piece that leaves the board
// meanwhile is still alive when its step runs (and the step then does nothing
// harmful).
//
// Sections: chains and lock groups; keys and rooms; umbrellas; figures.

#include <array>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/board/CandyBlock.h"

// ============================================================ chains, locks

// A chain CH on one cell. Its links to the right and upper neighbour are
// pictures on the edges they cross, children of the board (z 90).
class CandyChain : public CandyBlock {
public:
    static CandyChain* create();
    using CandyBlock::initWithIndex;
    void initWithIndex(GameBoard* board, int pos, bool linkRight, bool linkUp);
    // Removes both link pictures, then the generic hit (a chain has one stage).
    void destroy(float delay, int score) override;

    bool linksRight() const { return m_rightLink != nullptr; }
    bool linksUp() const { return m_upLink != nullptr; }
    // The link picture on the right or the top edge; null without that link.
    engine::Sprite* linkPicture(bool right) const { return right ? m_rightLink.get() : m_upLink.get(); }
    // Number of the lock group the chain belongs to; -1 before the groups are made.
    int m_group = -1;

private:
    engine::Ptr<engine::Sprite> m_rightLink;
    engine::Ptr<engine::Sprite> m_upLink;
};

// Chains joined by links. The group breaks, all its chains at once, 0.2 s
// after the last padlock on any of its cells is gone.
class CandyLockGroup : public CandyBlock {
public:
    static CandyLockGroup* create();
    void initWithArray(GameBoard* board, std::vector<engine::Ptr<CandyChain>> chains, int number);
    // False while a padlock stands on one of the group's cells. Otherwise the
    // break is scheduled (once: a marker node "LOCK<number>" on the board
    // stands for the pending break), the board waits for it, and true.
    bool checkBreak();
    // The break: deletes the chains, leaves m_lockGroups, removes the marker.
    void destroyMe(engine::Node* marker);

    const std::vector<engine::Ptr<CandyChain>>& chains() const { return m_chains; }
    int number() const { return m_number; }

private:
    std::vector<engine::Ptr<CandyChain>> m_chains;
    int m_number = 0;
};

// ============================================================== keys, rooms

class CandyRoom;

// A key K1..K6: a candy of its colour. When it is removed (not just its
// cover) a copy flies to the first room still expecting a key.
class CandyKey : public CandyBlock {
public:
    static CandyKey* create();
    void destroy(float delay, int score) override;
    // The first room in the blocker layer's order still expecting a key, with
    // its count already lowered; null when none waits.
    CandyRoom* getAvailableRoom();
};

// A room ROOM1..ROOM5 over 2 by 2 cells (anchor: the upper-left cell). Its
// stage is its number of padlocks; every arriving key takes one, and the last
// opens the room, which then leaves the board.
class CandyRoom : public CandyBlock {
public:
    static CandyRoom* create();
    void initWithIndex(GameBoard* board, int type, int pos, float duration) override;
    // One key arrived: its padlock bursts; ROOM1 plays "open" and is deleted.
    void openWithKey();
    // The padlock node "lock<i>" of the layout (null when the layout lacks it).
    engine::Node* padlock(int i) const;

    engine::Ptr<engine::Node> m_layout;  // "animations/room.csb"
    int m_keysExpected = 0;              // keys still to be sent here
};

// ================================================================ umbrellas

// An umbrella UM over 2 by 2 cells. Each adjacent match shows the segment of
// the matched colour (colour 2 has none); with all five showing it is
// complete, and the quiet board fires it once: a double colour wipe, then a
// clear of the whole board (deleteAllShownItems).
class CandyUmbrella : public CandyBlock {
public:
    static CandyUmbrella* create();
    bool init() override;
    void initWithIndex(GameBoard* board, int type, int pos, float duration) override;
    // The hit: shows the segment of m_lastHitType's colour and stays on the
    // board (delay and score are not used). A hit with no recorded colour
    // (a blast) only replays "break_anim".
    void destroy(float delay, int score) override;
    void deleteAllShownItems();
    // Colour names of the segments, in segment order.
    static const std::array<const char*, 5>& segmentColours();
    bool segmentShown(int segment) const;

    std::array<engine::Ptr<engine::Node>, 5> m_segments;  // red, yellow, green, blue, purple
    int m_lastHitType = 0;  // type of the matched candy that hit it last; 0 after each hit
    engine::Ptr<engine::Node> m_layout;  // "animations/umbrella.csb"
    bool m_complete = false;
    bool m_fired = false;
};

// ================================================================== figures

// A buried figure RB over a rectangle of cells under floor tiles. It is kept
// in the fish layer by serial number; it surfaces (and flies to its target)
// once no floor piece is left over any of its cells.
class CandyFish : public CandyBlock {
public:
    static CandyFish* create();
    bool init() override;
    using CandyBlock::initWithIndex;
    // rect: columns minX..maxX (origin.x, origin.x + size.width), rows
    // minY..maxY likewise, in cells. rotated: the picture is turned -90
    // degrees (figures wider than tall). m_pos is the upper-left cell,
    // m_width and m_height the size in cells.
    void initWithIndex(GameBoard* board, int typeOffset, bool rotated, engine::Rect rect, int serial);
    void checkFishUp();
    void fishUp();

    engine::Vec2 m_centre;             // board pixels
    int m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;  // cells
    std::vector<int> m_cells;          // covered cells, column by column
    int m_serial = 0;
};
