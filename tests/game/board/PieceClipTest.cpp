// Pieces are drawn only inside the board's cells: a candy falling in from a
// generator appears at the board's edge, a hole stays empty while a piece
// passes it, and a candy flying to the HUD leaves the clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../play/PlayTestSupport.h"
#include "engine/backends/headless/SoftwareRenderer.h"
#include "engine/director/Director.h"
#include "game/catalogue/PieceTypes.h"

using namespace play_testing;
using engine::Image;
using engine::Vec2;

namespace {

constexpr int kWidth = 1024, kHeight = 576;
constexpr int kHoleColumn = 7, kHoleRow = 6;

class PieceClip : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        engine::Director::getInstance()->setRenderer(&m_renderer);
    }
    void TearDown() override {
        engine::Director::getInstance()->setRenderer(nullptr);
        PlayTest::TearDown();
    }

    // The current scene rasterised now, with every piece of the board shown or hidden.
    Image shot(bool piecesShown) {
        std::vector<engine::Node*> hidden;
        for (int kind = 0; kind < BOARD_LAYER_COUNT && !piecesShown; ++kind)
            for (int i = 0; i < 81; ++i)
                if (CandyBlock* p = board().m_objects[kind].atIndex(i); p && p->isVisible()) {
                    p->setVisible(false);
                    hidden.push_back(p);
                }
        for (engine::Node* child : board().getChildren())
            if (!piecesShown && dynamic_cast<CandyBlock*>(child) && child->isVisible()) {
                child->setVisible(false);
                hidden.push_back(child);
            }
        engine::Director* director = engine::Director::getInstance();
        director->buildDrawList();
        m_renderer.render(director->getDrawList(), engine::Size(kWidth, kHeight), director->getClearColor());
        Image out;
        EXPECT_TRUE(m_renderer.readPixels(out));
        for (engine::Node* n : hidden) n->setVisible(true);
        return out;
    }

    // Whether the pixel lies more than a pixel away from every board cell
    // (cell edges are rounded to whole pixels by the clip).
    bool outsideCells(int x, int y) {
        engine::Director* director = engine::Director::getInstance();
        for (int i = 0; i < 81; ++i) {
            const int pos = board::posOfIndex(i);
            if (!board().isBoardCell(pos)) continue;
            const Vec2 low = director->convertDesignToFramePixels(
                board().convertToWorldSpace(Vec2(board::posColumn(pos) * 128.f, board::posRow(pos) * 128.f)));
            const Vec2 high = director->convertDesignToFramePixels(
                board().convertToWorldSpace(Vec2(board::posColumn(pos) * 128.f + 128.f, board::posRow(pos) * 128.f + 128.f)));
            if (x >= low.x - 1.f && x <= high.x + 1.f && y >= high.y - 1.f && y <= low.y + 1.f) return false;
        }
        return true;
    }

    // Pixels that differ between two shots, outside the cells or inside them.
    std::pair<int, int> differing(const Image& a, const Image& b) {
        int outside = 0, inside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t at = (std::size_t(y) * kWidth + std::size_t(x)) * 4;
                if (std::equal(a.rgba.begin() + at, a.rgba.begin() + at + 4, b.rgba.begin() + at)) continue;
                ++(outsideCells(x, y) ? outside : inside);
            }
        return {outside, inside};
    }

    engine::SoftwareRenderer m_renderer{kWidth, kHeight};
};

// A generator row on top, a hole, and one matching swap: the refill drops
// candies in from above the board while another candy is parked on the hole.
TEST_F(PieceClip, PiecesFallingInOrPassingAHoleDrawOnlyInsideTheCells) {
    PlayLevel level;
    level.boards = {winnableBoard()};
    for (int column = 0; column < 9; ++column) {
        std::string& token = level.boards[0][std::size_t(8 * 9 + column)];
        token += ":G";
    }
    setToken(level.boards[0], kHoleColumn, kHoleRow, "0");
    ASSERT_NE(openSettled(level), nullptr);
    ASSERT_GE(swapToWin(), 1);

    // Frames until a new candy is on its way in above the top row.
    const auto fallingIn = [&] {
        for (int column = 0; column < 9; ++column)
            for (int row = 0; row < 9; ++row)
                if (CandyBlock* c = board().getObject(KIND_CANDY, column, row); c && c->getPositionY() > 8 * 128.f + 80.f)
                    return true;
        return false;
    };
    ASSERT_GE(runUntil(fallingIn, 300), 0) << "no candy fell in from the generators";
    CandyBlock* passer = board().getObject(KIND_CANDY, kHoleColumn, kHoleRow - 1);
    ASSERT_NE(passer, nullptr);
    passer->setPosition(board::cellCentre(board::makePos(kHoleColumn, kHoleRow)));

    const Image withPieces = shot(true), withoutPieces = shot(false);
    const auto [outside, inside] = differing(withPieces, withoutPieces);
    EXPECT_EQ(outside, 0) << "pixels of pieces outside the board's cells";
    EXPECT_GT(inside, 1000) << "the pieces drew nothing";

    // The same frame without the clip draws outside: the fixture shows the fault.
    for (engine::Node* child : board().getChildren())
        if (auto* c = dynamic_cast<CandyBlock*>(child)) board().clipToCells(c, false);
    EXPECT_GT(differing(shot(true), withoutPieces).first, 100);
}

}  // namespace
