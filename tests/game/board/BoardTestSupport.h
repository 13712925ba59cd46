#pragma once
// A fresh headless director, a fixed seed and a tiny level written inline,
// played through the real play screen and board.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/play/GameLayer.h"

// One board of one level. `rows` are the board_data entries, top row (row 8)
// first, nine tokens each separated by spaces ("0" a hole, "EM" an empty
// cell, "N1:G" a red candy on a generator cell...).
struct TestLevel {
    std::vector<std::string> rows;
    int moves = 20;
    int mode = 0;
    std::string targets = "N1:100";
    std::string weights = "10,10,10,10,10,10";
    std::string drop;
    std::string road;
    std::string moving;    // sub-boards that slide ("ABCD:WH,...")
    std::string rotation;  // sub-boards that turn ("XY:NC,...")
};

// Nine rows of plain candies N1..N3 without a match or a square (no cell
// generates), to be edited with setCell.
std::vector<std::string> quietGrid();
// Every cell a hole.
std::vector<std::string> emptyGrid();
void setCell(std::vector<std::string>& rows, int column, int row, const std::string& token);
// The quiet grid with a wipe in the top-right corner: a move exists, so the
// board is not reshuffled while a test waits.
std::vector<std::string> gridWithMove();
// Plants one move: N4 at (0, 0), (1, 0) and (2, 1); swapping (2, 1) down
// lines the three up in row 0.
void plantN4Move(std::vector<std::string>& rows);

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the play screen for the level (gid 1) and runs it; the board
    // has not ticked yet.
    GameLayer* start(const TestLevel& level);
    // start() and then frames until the board is at rest.
    GameLayer* startSettled(const TestLevel& level);
    void frames(int n);
    // A fresh director and seed for the next case of a table.
    void freshBoard() {
        TearDown();
        SetUp();
    }
    // Frames until settled (fails the test after 60 s of game time).
    void settle();
    // A level of `rows` won by the planted N4 move (plantN4Move; target N4:3,
    // five moves), settled, then a chain laid on each (column, row) of
    // `chained` and settled again.
    void startWinnableLevel(std::vector<std::string> rows, std::initializer_list<std::pair<int, int>> chained);
    // Plays the planted move and runs to the level's end, the bonus phase
    // included; fails the test unless the level ended won.
    void winWithPlantedMove();
    // Plays every level of tests/game/fixtures/<folder> (at least minLevels)
    // with `swaps` random legal swaps (seeded by the level number) and fails
    // unless the board comes to rest within 20 s of game time after each.
    // Moves and targets are raised so that no level ends early.
    void playCatalogueWithRandomMoves(const std::string& folder, int minLevels, int swaps);

    GameBoard& board() { return *m_screen->currentBoard; }
    CandyBlock* candy(int column, int row) { return board().getObject(KIND_CANDY, column, row); }
    // Catalogue code of the kind's piece at (column, row); "" when none.
    std::string code(int kind, int column, int row);

    GameLayer* m_screen = nullptr;
    engine::Ptr<engine::Scene> m_scene;
};

constexpr float kFrame = 1.f / 60.f;
