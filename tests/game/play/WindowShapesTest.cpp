// The play screen in every window shape: the HUD's buttons, its panel and the
// panel's labels lie inside the window and clear of each other and the board.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "engine/director/Director.h"
#include "game/catalogue/GameGlobals.h"

using namespace play_testing;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Edges may stick out by up to half a unit, so float rounding in the world-space conversions does
// not fail a layout that fits: with a window edge at 640, a box ending at 640.4 passes and one
// ending at 640.6 fails. An edge exactly on the border counts as inside.
bool inside(const Rect& inner, const Rect& outer) {
    constexpr float slack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// Coordinates lose their fraction here, so a failure message can print equal edges: a box ending
// at 640.6 in a window ending at 640 is reported as 640 against 640.
std::string show(const Rect& r) {
    return "(" + std::to_string(int(r.getMinX())) + ", " + std::to_string(int(r.getMinY())) + ") - (" +
           std::to_string(int(r.getMaxX())) + ", " + std::to_string(int(r.getMaxY())) + ")";
}

using WindowShapes = PlayTest;

TEST_F(WindowShapes, HudAndBoardFitEveryWindowWithoutOverlapping) {
    const struct {
        int width, height;
    } sizes[] = {
        {640, 480},   {800, 600},   {1024, 768},  {1280, 1024}, {1024, 576}, {1280, 800}, {1920, 1080},
        {2560, 1080}, {3840, 2160}, {3440, 1440}, {576, 1024},  {720, 1600}, {720, 1440}, {1080, 1920},
        {768, 1024},  {600, 800},
    };
    PlayLevel level;
    level.targets = "N1:3,N2:3,N3:3,N4:3,N1:3";  // five target slots, the most the panel shows
    level.boards = {winnableBoard()};
    for (const auto& size : sizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        // gtest has already run SetUp() before the body, so each round tears down before it sets
        // up again, and the TearDown() after the body pairs with the last SetUp(). The window gets
        // its size before the level opens, so the screen is built for that shape rather than
        // resized into it.
        TearDown();
        SetUp();
        setWindow(size.width, size.height);
        ASSERT_NE(open(level), nullptr);
        frames(2);
        engine::Director* director = engine::Director::getInstance();
        const Rect window(director->getVisibleOrigin(), director->getVisibleSize());

        // Two opposite corners of the board's square, (0, 0) and (1152, 1152) in its own units, go
        // through the node's transform, so the box includes the board's present scale and
        // position.
        const Vec2 low = board().convertToWorldSpace(Vec2(0, 0));
        const Vec2 high = board().convertToWorldSpace(Vec2(9 * 128.f, 9 * 128.f));
        const Rect boardBox(low, engine::Size(high.x - low.x, high.y - low.y));
        EXPECT_TRUE(inside(boardBox, window)) << "board " << show(boardBox) << " window " << show(window);

        // The HUD is looked up under its layout's file name, and the orientation decides which of
        // the two applies. The global is read after the level has opened in the new window.
        Node* hud = m_screen->getChildByName(g_ScreenOrientation == 1 ? "csbUIs/GameScene_Vert.csb" : "csbUIs/GameScene_Horz.csb");
        ASSERT_NE(hud, nullptr);
        struct Part {
            std::string name;
            Rect box;
        };
        // The panel has to stay first in this list: the label checks below take parts[0] as the
        // panel's box.
        std::vector<Part> parts;  // the panel and the buttons: apart from each other
        for (const char* n : {"imgGameInfo", "btnBooster1", "btnBooster2", "btnBooster3", "btnBooster4", "btnPause"}) {
            Node* node = hud->getChildByName(n);
            ASSERT_NE(node, nullptr) << n;
            parts.push_back({n, node->getWorldBoundingBox()});
        }
        Node* info = hud->getChildByName("imgGameInfo");
        std::vector<Part> labels;  // inside the panel
        // A text that is not found is skipped here without a failure; the count further down
        // limits how many may be absent.
        for (const char* n : {"txtLevelNum", "txtStep", "txtScore", "txtMoveNum"})
            if (Node* node = info->getChildByName(n)) labels.push_back({n, node->getWorldBoundingBox()});
        // Hidden slots are passed over, so an unused target slot cannot fail the layout.
        if (Node* targets = info->getChildByName("imgTargetBack"))
            for (Node* slot : targets->getChildren())
                if (slot->isVisible())
                    if (Node* icon = slot->getChildByName("target_icon")) labels.push_back({slot->getName(), icon->getWorldBoundingBox()});
        // Four texts and five target icons make 9 labels, so the check tolerates one absent label.
        // It also keeps the label loop from passing on an empty list.
        ASSERT_GE(labels.size(), 8u);

        for (const Part& p : parts) {
            EXPECT_TRUE(inside(p.box, window)) << p.name << " " << show(p.box) << " leaves the window " << show(window);
            EXPECT_FALSE(p.box.intersectsRect(boardBox)) << p.name << " " << show(p.box) << " overlaps the board " << show(boardBox);
        }
        // Starting j at i + 1 compares each pair once and no part with itself: six parts give 15
        // pairs.
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].box.intersectsRect(parts[j].box))
                    << parts[i].name << " " << show(parts[i].box) << " overlaps " << parts[j].name << " " << show(parts[j].box);
        for (const Part& l : labels) {
            EXPECT_TRUE(inside(l.box, parts[0].box)) << l.name << " " << show(l.box) << " leaves the panel " << show(parts[0].box);
            EXPECT_FALSE(l.box.intersectsRect(boardBox)) << l.name << " overlaps the board";
        }
    }
}

}  // namespace
