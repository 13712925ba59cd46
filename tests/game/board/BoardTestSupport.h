#pragma once
// A fresh headless director, a fixed seed and a tiny level written inline,
// played through the real play screen and board.

#include <gtest/gtest.h>

#include <string>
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
};

// Nine rows of plain candies N1..N3 without a match or a square (no cell
// generates), to be edited with setCell.
std::vector<std::string> quietGrid();
// Every cell a hole.
std::vector<std::string> emptyGrid();
void setCell(std::vector<std::string>& rows, int column, int row, const std::string& token);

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

    GameBoard& board() { return *m_screen->currentBoard; }
    CandyBlock* candy(int column, int row) { return board().getObject(KIND_CANDY, column, row); }
    // Catalogue code of the kind's piece at (column, row); "" when none.
    std::string code(int kind, int column, int row);

    GameLayer* m_screen = nullptr;
    engine::Ptr<engine::Scene> m_scene;
};

constexpr float kFrame = 1.f / 60.f;
