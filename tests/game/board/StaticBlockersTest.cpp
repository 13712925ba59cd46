// Static blockers on the real play screen: chains and lock groups, keys and
// rooms, umbrellas, yarn, candles, safes, buried figures, milk and the cake
// item generator. Boards are small inline levels; the quiet grid has no
// generator, so what a rule removes stays empty unless pieces above fall.

#include <algorithm>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "game/board/BlockerPieces.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;

namespace {

// Rows count upwards: row 0 is the bottom row, so a falling piece moves to a lower row.
struct Cell {
    int column, row;
};

struct Token {
    Cell cell;
    const char* token;
};

// Slack for comparing waits and other floating-point times that would otherwise have to match
// exactly.
constexpr double kTolerance = 1e-4;

// The quiet grid with a colour wipe in the top-right corner, so that a move
// exists and the settled board is not reshuffled, and the given tokens.
std::vector<std::string> gridWith(std::initializer_list<Token> tokens) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 8, 8, "N0W");
    // Tokens are written after the wipe, so a token for (8,8) takes the place of the wipe, and
    // with it the guaranteed move.
    for (const Token& t : tokens) setCell(rows, t.cell.column, t.cell.row, t.token);
    return rows;
}

}  // namespace

// Shared helpers for looking up pieces by cell and class. The lookups hand back raw pointers into
// the live board, so a test that reads a piece after its removal first puts it in an engine::Ptr.
class StaticBlockersTest : public BoardTest {
protected:
    // Converts seconds to 60 Hz frames, rounding to the nearest: 0.25 s gives int(15.5) = 15
    // frames, 0.85 s gives 51.
    void framesFor(float seconds) { frames(int(seconds * 60.f + 0.5f)); }
    // A piece larger than one cell is returned for each cell it covers, so two lookups can be
    // compared to prove that they hit the same piece.
    CandyBlock* blocker(int column, int row) { return board().getObject(KIND_BLOCKER, column, row); }
    // Gives null both for a cell without a chain and for a piece of another class, because
    // dynamic_cast passes null through.
    CandyChain* chain(int column, int row) { return dynamic_cast<CandyChain*>(board().getObject(KIND_CHAIN, column, row)); }
    CandyRoom* room(int column, int row) { return dynamic_cast<CandyRoom*>(blocker(column, row)); }
    CandyUmbrella* umbrella(int column, int row) { return dynamic_cast<CandyUmbrella*>(blocker(column, row)); }
    // Figures are looked up by serial number, not by cell. The tests read null as "no longer in
    // the figure layer", even if the object itself lives on.
    CandyFish* fish(int serial) { return dynamic_cast<CandyFish*>(board().m_objects[KIND_FISH].getBySerial(serial)); }
    // Counts direct children only. The tests use it to see running lock breaks, whose nodes are
    // named "LOCK" plus the index of the group.
    int boardChildrenNamed(const std::string& name) {
        int n = 0;
        for (engine::Node* child : board().getChildren()) n += child->getName() == name;
        return n;
    }
};

// ============================================================ chains, locks

TEST_F(StaticBlockersTest, LinkedChainsFormOneGroupEach) {
    // groupOf holds the expected m_group of each chain; groups is the expected size of
    // m_lockGroups.
    struct Case {
        const char* name;
        std::vector<Token> cells;
        std::vector<std::pair<Cell, int>> groupOf;
        int groups;
    };
    // CH0 links a chain to its right neighbour, CH1 to the one above, and plain CH has no link of
    // its own. Groups are numbered by their lowest cell, going along the bottom row first. In the
    // last case the search starts at (1,0), goes up to (1,1) and must then go left to (0,1), whose
    // link points right, so links have to be followed against their direction too.
    const Case cases[] = {
        {"unlinked neighbours", {{{0, 0}, "N1:CH"}, {{1, 0}, "N2:CH"}}, {{{0, 0}, 0}, {{1, 0}, 1}}, 2},
        {"a linked pair and a loner",
         {{{0, 0}, "N1:CH0"}, {{1, 0}, "N2:CH"}, {{3, 0}, "N1:CH"}},
         {{{0, 0}, 0}, {{1, 0}, 0}, {{3, 0}, 1}},
         2},
        {"a ring",
         {{{0, 0}, "N1:CH0:CH1"}, {{1, 0}, "N2:CH1"}, {{0, 1}, "N2:CH0"}, {{1, 1}, "N3:CH"}},
         {{{0, 0}, 0}, {{1, 0}, 0}, {{0, 1}, 0}, {{1, 1}, 0}},
         1},
        {"a chain linked from its left, reached from below",
         {{{1, 0}, "N1:CH1"}, {{1, 1}, "N2:CH"}, {{0, 1}, "N3:CH0"}, {{5, 5}, "N1:CH"}},
         {{{1, 0}, 0}, {{1, 1}, 0}, {{0, 1}, 0}, {{5, 5}, 1}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new board for each case, so that group indices start from 0 again.
        freshBoard();
        std::vector<std::string> rows = quietGrid();
        for (const Token& t : c.cells) setCell(rows, t.cell.column, t.cell.row, t.token);
        start({rows});
        EXPECT_EQ(int(board().m_lockGroups.size()), c.groups);
        for (const auto& [cell, group] : c.groupOf) {
            const CandyChain* ch = chain(cell.column, cell.row);
            ASSERT_NE(ch, nullptr) << cell.column << "," << cell.row;
            EXPECT_EQ(ch->m_group, group) << cell.column << "," << cell.row;
        }
    }
}

// A link picture is centred on the border between two cells. For the chain at (2,3) the right edge
// is x = 3 * 128 = 384 at half height y = 3.5 * 128 = 448, and the top edge is y = 4 * 128 = 512.
TEST_F(StaticBlockersTest, ChainLinkPicturesSitOnTheEdgesTheyCross) {
    start({gridWith({{{2, 3}, "N1:CH0:CH1"}, {{5, 5}, "N1:CH"}})});
    const CandyChain* both = chain(2, 3);
    ASSERT_NE(both, nullptr);
    ASSERT_TRUE(both->linkPicture(true) && both->linkPicture(false));
    EXPECT_EQ(both->linkPicture(true)->getPosition(), engine::Vec2(3 * 128.f, 3.5f * 128.f)) << "right edge";
    EXPECT_EQ(both->linkPicture(false)->getPosition(), engine::Vec2(2.5f * 128.f, 4 * 128.f)) << "top edge";
    // The picture hangs on the board and not on the chain, so it does not vanish with the chain's
    // node and has to be taken off separately.
    EXPECT_EQ(both->linkPicture(true)->getParent(), &board());
    const CandyChain* none = chain(5, 5);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->linkPicture(true) || none->linkPicture(false));

    // The Ptr keeps the picture alive past the break, so that its parent can still be read. The
    // chain pointer must not be used after destroyMe.
    engine::Ptr<engine::Sprite> right(both->linkPicture(true));
    // Group 0 is the linked chain, because (2,3) comes before (5,5) in cell order. Calling
    // destroyMe directly skips the padlock and the delay of a normal break.
    board().m_lockGroups[0]->destroyMe(nullptr);
    EXPECT_EQ(right->getParent(), nullptr) << "a broken chain takes its links along";
}

TEST_F(StaticBlockersTest, PadlockBreaksOnlyForAMatchOfItsColour) {
    start({gridWith({{{0, 0}, "N1:CH:L1"}, {{1, 0}, "N2H"}, {{2, 0}, "N2"}, {{3, 0}, "K2"}, {{4, 0}, "N1:CH:L0"}})});
    struct Case {
        Cell lock, matched;
        bool breaks;
        const char* why;
    };
    // The digit of a padlock is one lower than its colour: L0 opens for colour 1 and L1 for colour
    // 2. K2 has the digit that L1 wants and is still refused, so the kind of the matched piece
    // counts as well as its colour.
    const Case cases[] = {
        {{0, 0}, {1, 0}, true, "N2H is colour 2, L1's colour"},
        {{0, 0}, {2, 0}, true, "a plain N2"},
        {{4, 0}, {1, 0}, false, "L0 wants colour 1"},
        {{0, 0}, {3, 0}, false, "a key never breaks a padlock"},
    };
    // isBreakable is asked directly with the matched candy, so no match has to be played and the
    // same board serves each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(board().isBreakable(board().getObject(KIND_LOCK, c.lock.column, c.lock.row), candy(c.matched.column, c.matched.row)),
                  c.breaks);
    }
}

// Removing any padlock makes every group check itself, and a group breaks when it has no padlock
// left. Group 1 never had one, so it goes with the first removal, while group 0 needs both of its
// padlocks gone.
TEST_F(StaticBlockersTest, GroupBreaksOnceWhenItsLastPadlockGoes) {
    // Group 0: two padlocked chains; group 1: a chain without padlocks.
    startSettled({gridWith({{{0, 0}, "N1:CH0:L0"}, {{1, 0}, "N2:CH:L0"}, {{5, 0}, "N3:CH"}})});
    ASSERT_EQ(board().m_lockGroups.size(), 2u);

    board().deleteCandy(board().getObject(KIND_LOCK, 0, 0), 0.f, true);
    EXPECT_GE(board().m_waitTime, 0.3 - kTolerance) << "the turn loop waits for the break";
    EXPECT_EQ(boardChildrenNamed("LOCK0"), 0) << "a padlock remains in group 0";
    EXPECT_EQ(boardChildrenNamed("LOCK1"), 1) << "a group without padlocks breaks at any padlock's removal";
    // 15 frames are enough for the break to finish and drop the group from the list.
    framesFor(0.25f);
    EXPECT_EQ(chain(5, 0), nullptr);
    EXPECT_NE(chain(0, 0), nullptr);
    // Group 1 was erased from behind group 0, so index 0 below still means the padlocked pair.
    ASSERT_EQ(board().m_lockGroups.size(), 1u);

    board().deleteCandy(board().getObject(KIND_LOCK, 1, 0), 0.f, true);
    // checkBreak answers true again for a group already breaking, but must not start a second
    // break; the single LOCK0 node checked next proves it.
    EXPECT_TRUE(board().m_lockGroups[0]->checkBreak()) << "asked again while the break is pending";
    EXPECT_EQ(boardChildrenNamed("LOCK0"), 1) << "one break per group";
    framesFor(0.25f);
    EXPECT_EQ(chain(0, 0), nullptr);
    EXPECT_EQ(chain(1, 0), nullptr);
    EXPECT_TRUE(board().m_lockGroups.empty());
    EXPECT_EQ(boardChildrenNamed("LOCK0"), 0);
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "N1") << "the chained candies stay, free";
}

TEST_F(StaticBlockersTest, FreedPiecesFall) {
    std::vector<std::string> rows = emptyGrid();
    // The N1 beside the wipe gives it a partner to swap with, so this otherwise bare board still
    // has a move.
    setCell(rows, 7, 8, "N1");
    setCell(rows, 8, 8, "N0W");
    // The hole under the chained candy. It must stay open as long as the chain holds, and N2 and
    // N3 rest on the held candy.
    setCell(rows, 0, 0, "EM");
    setCell(rows, 0, 1, "N1:CH1:L0");
    setCell(rows, 0, 2, "N2");
    setCell(rows, 0, 3, "N3");
    startSettled({rows});
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "") << "chains hold their pieces";
    board().deleteCandy(board().getObject(KIND_LOCK, 0, 1), 0.f, true);
    // Once the chain is gone the whole column drops by one cell: N1 from row 1 to 0, N2 from 2 to
    // 1, N3 from 3 to 2.
    settle();
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "N1");
    EXPECT_EQ(code(KIND_CANDY, 0, 1), "N2");
    EXPECT_EQ(code(KIND_CANDY, 0, 2), "N3");
}

// ============================================================ keys, rooms

TEST_F(StaticBlockersTest, KeysRoomsAndUmbrellasHaveTheirOwnClasses) {
    start({gridWith({{{0, 0}, "K3"}, {{4, 6}, "ROOM2"}, {{0, 8}, "UM"}})});
    EXPECT_NE(dynamic_cast<CandyKey*>(candy(0, 0)), nullptr);
    CandyRoom* r = room(4, 6);
    ASSERT_NE(r, nullptr);
    // The token names the top-left cell, so a room at (4,6) covers columns 4 and 5 and rows 6 and
    // 5. Umbrellas are placed the same way.
    EXPECT_EQ(r, room(5, 5)) << "a room stands on its 2 by 2 cells";
    EXPECT_EQ(r->m_keysExpected, 2);
    // Padlock pictures exist beyond the room's stage too and are merely hidden, so visibility and
    // not existence shows how many are left.
    ASSERT_TRUE(r->padlock(2) && r->padlock(3));
    EXPECT_TRUE(r->padlock(2)->isVisible());
    EXPECT_FALSE(r->padlock(3)->isVisible());
    engine::Node* picture = r->getChildByName("image");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->isVisible()) << "the layout shows the room, not the one-cell picture";
    CandyUmbrella* u = umbrella(0, 8);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u, umbrella(1, 7));
    for (int s = 0; s < 5; ++s) EXPECT_TRUE(u->m_segments[s].get() != nullptr) << "segment " << s;
}

// A key reserves its room when it leaves, not when it arrives: m_keysExpected drops at once, so
// that a second key in the same move would not count on a padlock already taken. The wait is then
// renewed on arrival to cover the opening.
TEST_F(StaticBlockersTest, KeyFliesToTheFirstWaitingRoom) {
    // The lower room comes first in layer order (cell index order).
    startSettled({gridWith({{{0, 8}, "ROOM1"}, {{4, 4}, "ROOM1"}, {{8, 0}, "K1"}})});
    board().deleteCandy(candy(8, 0), 0.f, true);
    EXPECT_EQ(candy(8, 0), nullptr) << "the key itself is removed at once";
    EXPECT_EQ(room(4, 4)->m_keysExpected, 0);
    EXPECT_EQ(room(0, 8)->m_keysExpected, 1);
    EXPECT_GE(board().m_waitTime, 0.8) << "the board waits for the key";
    // 51 frames, just past the flight of about 0.8 s, so the key has landed but the room is still
    // opening.
    framesFor(0.85f);
    EXPECT_GT(board().m_waitTime, 0.0) << "and for the room's opening";
    settle();
    EXPECT_EQ(room(4, 4), nullptr) << "ROOM1 opened";
    EXPECT_NE(room(0, 8), nullptr);
}

TEST_F(StaticBlockersTest, RoomsTakeOneKeyPerPadlock) {
    struct Case {
        const char* room;
        int keys;
        bool opens;
    };
    const Case cases[] = {{"ROOM2", 1, false}, {"ROOM2", 2, true}, {"ROOM3", 2, false}, {"ROOM3", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " with " + std::to_string(c.keys) + " keys");
        freshBoard();
        startSettled({gridWith({{{4, 6}, c.room}, {{0, 0}, "K1"}, {{2, 0}, "K2"}, {{4, 0}, "K3"}})});
        // Holds the room so that its type and padlocks can be read even after it has opened and
        // left the board.
        engine::Ptr<CandyRoom> r(room(4, 6));
        ASSERT_NE(r.get(), nullptr);
        // Turns the type into a padlock count, relying on consecutive room types: ROOM3 gives 3.
        const int stage = r->m_type - pt::ROOM1 + 1;
        // All keys of one move leave in the same frame.
        for (int k = 0; k < c.keys; ++k) board().deleteCandy(candy(2 * k, 0), 0.f, true);
        // Checked before any frame runs, so the keys are still in flight: ROOM3 with two keys
        // already expects only one more.
        EXPECT_EQ(r->m_keysExpected, stage - c.keys);
        framesFor(0.85f);
        // The type steps down with each arrival but stops at ROOM1. ROOM3 with two keys gives
        // ROOM1 + 3 - 2 - 1 = ROOM1, and a room that got its last key also keeps ROOM1 until it is
        // removed.
        EXPECT_EQ(r->m_type, c.opens ? pt::ROOM1 : pt::ROOM1 + stage - c.keys - 1) << "one padlock per arrival";
        // Padlocks go from the highest number down, so the one numbered like the starting stage is
        // the first to disappear.
        EXPECT_FALSE(r->padlock(stage)->isVisible());
        EXPECT_TRUE(r->padlock(1)->isVisible() || c.opens);
        settle();
        EXPECT_EQ(room(4, 6) != nullptr, !c.opens);
    }
}

// A cover absorbs the first hit, so the key under it neither flies nor disappears. An uncovered
// key with no room to fly to must still be removed, without waiting for a flight.
TEST_F(StaticBlockersTest, KeyWithoutARoomOrUnderACover) {
    startSettled({gridWith({{{0, 0}, "K1:O1"}, {{2, 0}, "K2"}})});
    board().deleteCandy(candy(0, 0), 0.f, true);
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "K1") << "a covered key loses its cover and keeps standing";
    EXPECT_EQ(code(KIND_COVER, 0, 0), "");
    board().deleteCandy(candy(2, 0), 0.f, true);
    EXPECT_EQ(candy(2, 0), nullptr) << "no room waits: removed like a candy";
    settle();
}

TEST_F(StaticBlockersTest, LastRoomOpenedByTheLastMoveWins) {
    // Swapping (2,1) down makes K1 N1 N1 in row 0; the key opens the room.
    TestLevel level{gridWith({{{0, 0}, "K1"}, {{1, 0}, "N1"}, {{2, 0}, "N2"}, {{3, 0}, "N3"}, {{2, 1}, "N1"}, {{4, 6}, "ROOM1"}})};
    level.moves = 1;
    level.targets = "ROOM1:1";
    startSettled(level);
    // Direction 2 swaps with the cell below.
    ASSERT_EQ(BoardDriver::swap(board(), 2, 1, 2), 1);
    // Runs at most 30 s of frames; a negative result means the board never came to rest.
    ASSERT_GE(BoardDriver::runUntilSettled(60 * 30), 0);
    EXPECT_TRUE(m_screen->endDialogOpen);
    EXPECT_TRUE(m_screen->levelWon) << "the room opened after the last move still counts";
}

// =============================================================== umbrellas

TEST_F(StaticBlockersTest, UmbrellaShowsTheSegmentOfTheColourThatHitIt) {
    struct Case {
        int hitType;
        int segment;  // -1: none
        const char* name;
    };
    const Case cases[] = {
        {pt::N1, 0, "red"},    {pt::N2, -1, "orange has none"}, {pt::N3, 1, "yellow"}, {pt::N4, 2, "green"},
        {pt::N5, 3, "blue"},   {pt::N6, 4, "purple"},           {pt::N1H + 9, 2, "a striped colour 4 shows green"},
        {0, -1, "a blast adds nothing"},
    };
    start({gridWith({{{4, 6}, "UM"}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBoard();
        start({gridWith({{{4, 6}, "UM"}})});
        engine::Ptr<CandyUmbrella> u(umbrella(4, 6));
        ASSERT_NE(u, nullptr);
        // Set by hand here, as a neighbouring match would do before its hit reaches the umbrella.
        u->m_lastHitType = c.hitType;
        board().deleteCandy(u, 0.f, false);
        for (int s = 0; s < 5; ++s) EXPECT_EQ(u->segmentShown(s), s == c.segment) << "segment " << s;
        // (5,5) is the cell diagonally opposite the anchor (4,6).
        EXPECT_EQ(umbrella(5, 5), u.get()) << "the umbrella stays on all its cells";
        EXPECT_FALSE(u->m_complete);
    }
}

TEST_F(StaticBlockersTest, UmbrellaNextToAMatchRecordsTheMatchedType) {
    // Swapping (2,4) down lines up three N4 in row 3, just below the umbrella.
    startSettled({gridWith({{{4, 5}, "UM"}, {{2, 3}, "N1"}, {{2, 4}, "N4"}, {{3, 3}, "N4"}, {{4, 3}, "N4"}, {{5, 3}, "N1"}})});
    ASSERT_EQ(BoardDriver::swap(board(), 2, 4, 2), 1);
    settle();
    ASSERT_NE(umbrella(4, 5), nullptr);
    EXPECT_TRUE(umbrella(4, 5)->segmentShown(2)) << "green";
    // The type is cleared after use; otherwise a later blast would count as another hit of the old
    // colour.
    EXPECT_EQ(umbrella(4, 5)->m_lastHitType, 0) << "used up by the hit";
}

// Completion and firing are separate steps: the fifth segment sets m_complete, and the umbrella
// fires only once the board is quiet. The other tokens each stand for a rule of the wipe: room,
// item, padlocked cell and tiled cell.
TEST_F(StaticBlockersTest, CompleteUmbrellaFiresOnceAndClearsTheBoard) {
    startSettled({gridWith({{{4, 6}, "UM"}, {{0, 8}, "ROOM1"}, {{7, 0}, "N0D.1"}, {{0, 0}, "N1:CH:L0"}, {{8, 0}, "N2:B1"}})});
    engine::Ptr<CandyUmbrella> u(umbrella(4, 6));
    // The five colours that have a segment; orange, N2, is left out.
    for (int colour : {pt::N1, pt::N3, pt::N4, pt::N5, pt::N6}) {
        u->m_lastHitType = colour;
        board().deleteCandy(u, 0.f, false);
    }
    EXPECT_TRUE(u->m_complete);
    EXPECT_EQ(u->getLocalZOrder(), 141);
    frames(2);
    EXPECT_TRUE(u->m_fired) << "the quiet board fires it";
    // The wait is 3 s in total, less the frames already run.
    EXPECT_GE(board().m_waitTime, 2.9);
    // Together with the 2 frames above this is 164 frames, about 2.73 s. The next 12 bring it to
    // about 2.93 s, so the clearing must fall between these two points, before the 3 s wait ends.
    framesFor(2.7f);
    EXPECT_EQ(umbrella(4, 6), u.get()) << "the wipe plays first";
    framesFor(0.2f);
    EXPECT_EQ(umbrella(4, 6), nullptr);
    EXPECT_NE(room(0, 8), nullptr) << "rooms are spared";
    EXPECT_EQ(code(KIND_CANDY, 7, 0), "N0D.1") << "items are spared";
    // One wipe takes one layer from a locked cell: the padlock goes and the candy under it
    // survives.
    EXPECT_EQ(code(KIND_LOCK, 0, 0), "") << "a padlocked cell loses only its padlock";
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "N1");
    EXPECT_EQ(candy(4, 4), nullptr) << "free candies go";
    EXPECT_EQ(code(KIND_FLOOR, 8, 0), "") << "through their floor";
}

TEST_F(StaticBlockersTest, TwoCompleteUmbrellasFireOneAfterTheOther) {
    startSettled({gridWith({{{0, 8}, "UM"}, {{4, 4}, "UM"}})});
    engine::Ptr<CandyUmbrella> first(umbrella(4, 4));  // lower: first in cell order
    engine::Ptr<CandyUmbrella> second(umbrella(0, 8));
    // Completes both umbrellas by hand so that they are ready in the same check, with no hits to
    // change the board first.
    for (CandyUmbrella* u : {first.get(), second.get()}) {
        for (auto& segment : u->m_segments) segment->setVisible(true);
        u->m_complete = true;
    }
    // Each umbrella adds 3 s. Counted from -2 the sum would be 4, so the expected 6.0 proves that
    // a negative wait is first raised to 0.
    board().m_waitTime = -2.0;  // after a long fall
    board().processWhenNoFallingCandies();
    EXPECT_TRUE(first->m_fired && second->m_fired);
    EXPECT_NEAR(board().m_waitTime, 6.0, kTolerance) << "a negative wait counts as none";
    // The first umbrella goes within its own 3 s, while the second starts only after them and is
    // gone by 5.9 s.
    framesFor(2.9f);
    EXPECT_FALSE(board().isExistsObject(first));
    EXPECT_TRUE(board().isExistsObject(second));
    framesFor(3.0f);
    EXPECT_FALSE(board().isExistsObject(second));
}

// ==================================================================== yarn

TEST_F(StaticBlockersTest, YarnStrandsLieAlongTheirLinks) {
    // Ball (1,1); strands right of it and then up.
    start({gridWith({{{1, 1}, "YARN.2"}, {{2, 1}, "YARN"}, {{2, 2}, "YARN"}, {{1, 0}, "YARN"}})});
    // With halves set it collects the children not named "image", which are the half strands of a
    // ball; otherwise it collects the main picture. The angles are sorted so that the order of the
    // children does not matter.
    auto rotationsOf = [](CandyBlock* p, bool halves) {
        std::vector<float> out;
        for (engine::Node* child : p->getChildren())
            if ((child->getName() == "image") != halves) out.push_back(child->getRotation());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(rotationsOf(blocker(1, 1), true), (std::vector<float>{180.f, 270.f})) << "half strands to the right and down";
    EXPECT_EQ(rotationsOf(blocker(2, 1), false), (std::vector<float>{0.f})) << "a strand linked sideways";
    EXPECT_EQ(rotationsOf(blocker(2, 2), false), (std::vector<float>{90.f})) << "a strand linked upwards";
    EXPECT_EQ(rotationsOf(blocker(1, 0), false), (std::vector<float>{90.f})) << "a strand linked downwards";
}

// A hit that uses up a ball starts a series which eats along its strands, one cell every 0.075 s.
// The last strand leaves YARN.2 without links, and a ball without links loses its stages at the
// same pace.
TEST_F(StaticBlockersTest, YarnUnravelsCellByCellAndTakesItsLastBall) {
    startSettled({gridWith({{{0, 4}, "YARN.1"}, {{1, 4}, "YARN"}, {{2, 4}, "YARN"}, {{3, 4}, "YARN.2"}, {{8, 8}, "N0W"}})});
    board().deleteCandy(blocker(0, 4), 0.f, true);
    EXPECT_EQ(code(KIND_BLOCKER, 1, 4), "YARN");
    // Five frames are slightly longer than one step. After 20 frames 0.333 s have passed: the
    // fourth step, at 0.3 s, is done and a fifth would come only at 0.375 s, so each check sees
    // exactly one step more.
    frames(5);  // 0.083 s
    EXPECT_EQ(code(KIND_BLOCKER, 1, 4), "");
    EXPECT_EQ(code(KIND_BLOCKER, 2, 4), "YARN");
    frames(5);
    EXPECT_EQ(code(KIND_BLOCKER, 2, 4), "") << "0.075 s per cell";
    EXPECT_EQ(code(KIND_BLOCKER, 3, 4), "YARN.2") << "the ball left alone starts its own series";
    frames(5);
    EXPECT_EQ(code(KIND_BLOCKER, 3, 4), "YARN.1");
    frames(5);
    EXPECT_EQ(code(KIND_BLOCKER, 3, 4), "");
}

TEST_F(StaticBlockersTest, LoneYarnBallLosesOneStageEvery75Milliseconds) {
    // Uses start and not startSettled, because the lone ball begins to unravel by itself and
    // settling would use it up before the first check.
    start({gridWith({{{4, 4}, "YARN.3"}})});
    const char* const expected[] = {"YARN.2", "YARN.1", ""};
    for (const char* stage : expected) {
        frames(5);
        EXPECT_EQ(code(KIND_BLOCKER, 4, 4), stage);
    }
}

// A hit ball that keeps a stage and its strand does not start a series. Half a second is more than
// six steps, so any unravelling would show. The child count also proves that the half strands are
// rebuilt and not added twice.
TEST_F(StaticBlockersTest, HitBallWithStrandsOnlyReconnects) {
    start({gridWith({{{4, 4}, "YARN.2"}, {{5, 4}, "YARN"}, {{6, 4}, "YARN.1"}})});
    board().deleteCandy(blocker(4, 4), 0.f, true);
    framesFor(0.5f);
    EXPECT_EQ(code(KIND_BLOCKER, 4, 4), "YARN.1");
    EXPECT_EQ(code(KIND_BLOCKER, 5, 4), "YARN");
    EXPECT_EQ(blocker(4, 4)->getChildren().size(), 2u) << "its picture and the half strand again";
}

// ====================================================== candles and safes

TEST_F(StaticBlockersTest, CandlesGoTogetherOnceAllAreLit) {
    startSettled({gridWith({{{0, 0}, "CANDLE0"}, {{4, 4}, "CANDLE0"}, {{7, 7}, "CANDLE0"}})});
    board().deleteCandy(blocker(0, 0), 0.f, true);
    board().deleteCandy(blocker(4, 4), 0.f, true);
    // Hits the lit candle again through its cell, the way a blast reaches it, while one candle is
    // still unlit.
    board().deleteCandyOfPos(makePos(0, 0), 0.f, true);
    EXPECT_EQ(code(KIND_BLOCKER, 0, 0), "CANDLE1") << "blasts leave a lit candle alone";
    framesFor(0.5f);
    EXPECT_EQ(code(KIND_BLOCKER, 4, 4), "CANDLE1") << "waits for the last one";

    board().deleteCandy(blocker(7, 7), 0.f, true);
    // Lighting the last candle only starts the shared delay; the three stay on the board until it
    // runs out.
    EXPECT_GE(board().m_waitTime, DELAY_TIME_CANDLE_DESTROY - kTolerance);
    EXPECT_EQ(code(KIND_BLOCKER, 7, 7), "CANDLE1");
    framesFor(0.25f);
    for (Cell c : {Cell{0, 0}, Cell{4, 4}, Cell{7, 7}}) EXPECT_EQ(code(KIND_BLOCKER, c.column, c.row), "");
}

TEST_F(StaticBlockersTest, SafesSwitchAfterEveryMove) {
    TestLevel level{gridWith({{{8, 0}, "SAFE0"}, {{7, 8}, "SAFE1"}, {{2, 3}, "N1"}, {{2, 4}, "N4"}, {{3, 3}, "N4"}, {{4, 3}, "N4"}, {{5, 3}, "N1"}})};
    startSettled(level);
    // Safes are candies and may fall: find them by type.
    auto safes = [this] {
        // Holding the pieces themselves lets the test compare the same two safes after the move,
        // wherever they have fallen.
        std::vector<engine::Ptr<CandyBlock>> out;
        for (int i = 0; i < board::CELL_COUNT; ++i)
            if (CandyBlock* p = board().m_objects[KIND_CANDY].atIndex(i); p && (p->m_type == pt::SAFE0 || p->m_type == pt::SAFE1))
                out.emplace_back(p);
        return out;
    };
    const std::vector<engine::Ptr<CandyBlock>> before = safes();
    ASSERT_EQ(before.size(), 2u);
    const int first = before[0]->m_type;
    const int second = before[1]->m_type;
    ASSERT_EQ(BoardDriver::swap(board(), 2, 4, 2), 1);
    settle();
    EXPECT_NE(before[0]->m_type, first) << "switched by the move";
    EXPECT_NE(before[1]->m_type, second);
    // Called directly in place of a second move; two switches must bring each safe back to its
    // first type.
    board().processSafes();
    EXPECT_EQ(before[0]->m_type, first) << "and back by the next";
    EXPECT_EQ(before[1]->m_type, second);
    EXPECT_GE(board().m_waitTime, 0.3 - kTolerance);
}

// ========================================================= buried figures

TEST_F(StaticBlockersTest, FigureCoversItsRectangle) {
    struct Case {
        const char* token;
        bool rotated;
        float width, height;  // on screen, board pixels
    };
    // The digits of the token are width and height in cells of 128 pixels: RB32 is 384 by 256.
    // Only the figure that is wider than tall is turned.
    const Case cases[] = {{"RB32", true, 384.f, 256.f}, {"RB12", false, 128.f, 256.f}, {"RB23", false, 256.f, 384.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        freshBoard();
        start({gridWith({{{2, 5}, c.token}})});
        CandyFish* f = fish(0);
        ASSERT_NE(f, nullptr);
        const int w = c.token[2] - '0';
        const int h = c.token[3] - '0';
        EXPECT_EQ(f->m_pos, makePos(2, 5));
        EXPECT_EQ(f->m_width, w);
        EXPECT_EQ(f->m_height, h);
        EXPECT_EQ(int(f->m_cells.size()), w * h);
        // The anchor is the top-left cell, so the lowest row is 5 - h + 1: for RB32 the list
        // begins at (2,4).
        EXPECT_EQ(f->m_cells.front(), makePos(2, 5 - h + 1)) << "column by column, from the lowest row";
        EXPECT_FLOAT_EQ(f->getRotation(), c.rotated ? -90.f : 0.f);
        const engine::Size texture = f->getContentSize();
        // Scale applies before rotation, so for a turned figure the texture's height runs across
        // the screen and its width runs up.
        const float across = (c.rotated ? f->getScaleY() * texture.height : f->getScaleX() * texture.width);
        const float up = (c.rotated ? f->getScaleX() * texture.width : f->getScaleY() * texture.height);
        EXPECT_FLOAT_EQ(across, c.width);
        EXPECT_FLOAT_EQ(up, c.height);
        // The centre of the rectangle. RB32 gives x = (2 + 1) * 128 + 64 = 448 and y = (5 - 0.5) *
        // 128 + 64 = 640, the middle of columns 2 to 4 and rows 4 to 5.
        EXPECT_EQ(f->getPosition(), engine::Vec2((2 + (w - 1) / 2.f) * 128.f + 64.f, (5 - (h - 1) / 2.f) * 128.f + 64.f));
    }
}

TEST_F(StaticBlockersTest, FigureSurfacesWithItsLastTile) {
    // RB21 lies under (3,5) and (4,5), both tiled, so clearing one of them must not free it. The
    // target RB counts figures whatever their size.
    TestLevel level{gridWith({{{3, 5}, "N1:B1:RB21"}, {{4, 5}, "N2:B1"}})};
    level.targets = "RB:1";
    startSettled(level);
    engine::Ptr<CandyFish> f(fish(0));
    ASSERT_NE(f, nullptr);
    board().deleteCandyOfPos(makePos(3, 5), 0.f, true);  // the candy and its tile
    EXPECT_EQ(fish(0), f.get()) << "one tile still lies over it";
    board().deleteCandyOfPos(makePos(4, 5), 0.f, true);
    EXPECT_EQ(fish(0), nullptr);
    // The figure has left its layer but is not collected yet; the count rises only when the flight
    // is over.
    EXPECT_TRUE(board().isFlyingCandyToTarget(f));
    settle();
    EXPECT_EQ(m_screen->targetCollected[0], 1);
}

TEST_F(StaticBlockersTest, FigureWithoutATargetIconStaysWhereItIs) {
    startSettled({gridWith({{{3, 5}, "N1:B1:RB11"}})});
    engine::Ptr<CandyFish> f(fish(0));
    board().deleteCandyOfPos(makePos(3, 5), 0.f, true);
    EXPECT_EQ(fish(0), nullptr) << "free, it leaves its layer";
    EXPECT_FALSE(board().isFlyingCandyToTarget(f));
    // Leaving the layer does not take the node off the board, so the figure stays in view without
    // a flight.
    EXPECT_EQ(f->getParent(), &board());
}

// ==================================================================== milk

TEST_F(StaticBlockersTest, EmptiedCellTakesMilkOnlyFromSettledMilk) {
    struct Case {
        const char* name;
        const char* cell;  // the emptied cell (2,4)
        bool flowing;      // the milk at (1,4) still grows
        const char* neighbourFloor;
        bool fills;
    };
    const Case cases[] = {
        {"settled milk next door", "EM", false, nullptr, true},
        {"milk still flowing", "EM", true, nullptr, false},
        {"a chained cell", "EM:CH", false, nullptr, false},
        {"a padlocked cell", "EM:CH:L0", false, nullptr, false},
        {"milk under a tile", "EM", false, "B1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBoard();
        start({gridWith({{{2, 4}, c.cell}})});
        // Empties the milk layer so that the piece created next is the only possible source.
        board().m_objects[KIND_MILK].clear();
        CandyBlock* milk = board().createObject(KIND_MILK, pt::CANDY_MILK, makePos(1, 4));
        milk->m_moving = c.flowing;
        if (c.neighbourFloor) board().createObject(KIND_FLOOR, pt::B1, makePos(1, 4));
        // Pulls milk into the emptied cell from its neighbours. The cell must be free of chains,
        // and the source must have stopped growing and have no tile on it.
        board().processMilkCandyToMe(makePos(2, 4));
        EXPECT_EQ(board().getObject(KIND_MILK, 2, 4) != nullptr, c.fills);
    }
}

TEST_F(StaticBlockersTest, MilkReachingTheLastFigureAfterTheLastMoveWins) {
    // Milk stands at (0,0), held by tiles; the move clears the tiles of column
    // 1 and the milk runs along row 0 to the figure at (3,0).
    std::vector<std::string> rows = emptyGrid();
    // Listed from the bottom row up. Tiles at (1,0) and (0,1) shut in the milk at (0,0); (2,0) and
    // the figure's cell have none, so clearing (1,0) is enough to open the way.
    const char* const cells[3][4] = {{"N3", "N1:B1", "N2", "O5"}, {"N3:B1", "N1:B1", "N2:B1", "N3:B1"}, {"N1:B1", "N2:B1", "N3:B1", "N1:B1"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) setCell(rows, column, row, cells[row][column]);
    TestLevel level{rows};
    level.moves = 1;
    level.targets = "O5:1";
    level.road = "00";
    startSettled(level);
    ASSERT_NE(board().getObject(KIND_MILK, 0, 0), nullptr);
    ASSERT_EQ(board().getObject(KIND_MILK, 2, 0), nullptr);
    // Direction 3 swaps with the left neighbour: the N1 from (0,2) comes to (1,2) and completes
    // three N1 in column 1, which clears the three tiles there.
    ASSERT_GE(BoardDriver::swap(board(), 1, 2, 3), 1);
    bool sawFlowWhileBusy = false;
    for (int i = 0; i < 60 * 20 && !BoardDriver::isSettled(&board()); ++i) {
        frames(1);
        if (board().isAnyMilkFlowing()) sawFlowWhileBusy = sawFlowWhileBusy || !board().isQuiet();
    }
    EXPECT_TRUE(sawFlowWhileBusy) << "flowing milk keeps the board from being quiet";
    EXPECT_TRUE(m_screen->endDialogOpen);
    EXPECT_TRUE(m_screen->levelWon);
    EXPECT_EQ(code(KIND_BLOCKER, 3, 0), "");
}

// ============================================================== cake items

TEST_F(StaticBlockersTest, ItemsEnterWhileTheTargetStillNeedsThem) {
    TestLevel level{gridWith({{{0, 0}, "N0D.1"}, {{1, 0}, "N0D.2"}})};
    level.targets = "N0D.1:3";
    start(level);
    GameBoard& b = board();
    EXPECT_EQ(b.m_cakeCount, 6) << "four plus the items the level starts with";
    // Two items on the board are fewer than the three the target needs, so an item type is
    // offered; 0 means that none may enter.
    const int item = b.getCreateAvailCakeIndex();
    EXPECT_TRUE(pt::isItem(item)) << item;

    engine::Ptr<CandyBlock> flying(b.createObject(KIND_CANDY, pt::N0D_3, makePos(2, 0)));
    b.addInFlyingCandyToTarget(flying);
    // Taken out of the candy layer once it is registered as flying, so that it counts as in flight
    // and not as a third item on the board.
    flying->removeFromLayer();
    EXPECT_EQ(b.getCreateAvailCakeIndex(), 0) << "two on the board and one in flight make three";
    // The flight ends here without a collection, so the total falls back to two and an item may
    // enter again.
    b.removeInFlyingCandyToTarget(flying);
    EXPECT_TRUE(pt::isItem(b.getCreateAvailCakeIndex()));

    // The target still lacks one item, but two on the board already reach the lowered cap, so the
    // cap wins.
    b.m_cakeCount = 2;
    EXPECT_EQ(b.getCreateAvailCakeIndex(), 0) << "no more items on the board than the cap";
}
