/*
 * Loads layouts through CSLoader and checks the live result: node classes, property values,
 * attached timelines and the number of actions still running. The loader is a singleton with a
 * file cache, so what one test loads would be visible to the next without the purge in LayoutTest.
 * Timelines move only when a test calls frames(), which is why the state straight after loading
 * can be checked first.
 */
#include "engine/layout/CSLoader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/actions/ActionManager.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace engine {
namespace {

class CSLoaderTest : public testing::LayoutTest {};

TEST_F(CSLoaderTest, BuildsTheTreeWithNamesTagsAndProperties) {
    Ptr<Node> root = CSLoader::createNode("layouts/dialog.csb");
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(1024, 576));

    // The cast gives null both for a missing child and for one of another class, so the ASSERT
    // below covers both before the pointer is used.
    auto* main = dynamic_cast<ui::ImageView*>(root->getChildByName("mainImg"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(root->getChildByTag(7), main);
    EXPECT_EQ(main->getPosition(), Vec2(512, 288));
    EXPECT_EQ(main->getContentSize(), Size(400, 300));  // the given size, the picture is missing
    EXPECT_EQ(main->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(main->getOpacity(), 200);
    EXPECT_EQ(main->getColor(), (Color3B{255, 128, 0}));
    EXPECT_EQ(main->getLocalZOrder(), 3);

    // btnClose is a child of mainImg, not of the root, so a plain getChildByName on the root would
    // not find it.
    auto* close = dynamic_cast<ui::Button*>(root->getChildByNameRecursive("btnClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getTag(), 3);
    // Enabled and touch-enabled are separate flags: disabling the button in the file must not
    // switch touch off.
    EXPECT_FALSE(close->isEnabled());
    EXPECT_TRUE(close->isTouchEnabled());
    EXPECT_EQ(close->getTitleText(), "X");
    auto* label = dynamic_cast<ui::Text*>(close->getChildByName("Text_2"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Get");
    EXPECT_EQ(label->getFontSize(), 18.f);
    EXPECT_EQ(label->getTextHorizontalAlignment(), ui::TextHAlignment::CENTER);

    auto* coins = dynamic_cast<ui::TextAtlas*>(main->getChildByName("txtCoinCount"));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getString(), "120");
    // Three digits in cells 78 wide and 104 high: "120" measures 234 by 104.
    EXPECT_EQ(coins->getContentSize(), Size(3 * 78, 104));
    EXPECT_EQ(coins->getAnchorPoint(), Vec2(0, 0.5f));

    auto* glow = dynamic_cast<Sprite*>(main->getChildByName("glow"));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getRotation(), 45.f);
    EXPECT_EQ(glow->getScaleX(), 2.f);
    EXPECT_EQ(glow->getScaleY(), 0.5f);
    EXPECT_FALSE(glow->isVisible());
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ(glow->getBlendFunc(), (BlendFunc{BlendFunc::SRC_COLOR, BlendFunc::SRC_ALPHA}));
    EXPECT_TRUE(glow->isFlippedX());
    EXPECT_EQ(glow->getGlobalZOrder(), -1.f);

    auto* panel = dynamic_cast<ui::Layout*>(main->getChildByName("Panel_1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackGroundColor(), std::optional<Color4B>(Color4B(0, 0, 0, 128)));
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_EQ(panel->getAnchorPoint(), Vec2::ZERO);

    // Widgets draw their pictures themselves: no hidden children in the tree.
    EXPECT_EQ(main->getChildrenCount(), 4u);
    // The one child is Text_2 from the file, so the title "X" adds no node either.
    EXPECT_EQ(close->getChildrenCount(), 1u);
}

TEST_F(CSLoaderTest, EveryLoadBuildsAFreshTreeFromOneRead) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sugarlane_cache_test";
    std::filesystem::create_directories(dir / "ui");
    const std::filesystem::path file = dir / "ui" / "once.layout.json";
    {
        // The enclosing block closes the stream, so the text is on disk before the loader opens
        // the file.
        std::ofstream out(file);
        out << R"({"format": "sugarlane-layout", "version": 1, "root": {"kind": "node", "name": "once"}})";
    }
    FileUtils::getInstance().setSearchPaths({dir.string()});
    Ptr<Node> first = CSLoader::createNode("ui/once.csb");
    std::filesystem::remove(file);  // a second load must not need the file
    Ptr<Node> second = CSLoader::createNode("ui/once.csb");
    Ptr<ActionTimeline> timeline = CSLoader::createTimeline("ui/once.csb");
    EXPECT_EQ(first->getName(), "once");
    EXPECT_EQ(second->getName(), "once");
    // Both trees are still held, so different pointers prove two objects and not one address used
    // twice.
    EXPECT_NE(first.get(), second.get());
    // The file has no "timeline" key, yet the timeline built from it must not count as empty.
    EXPECT_FALSE(timeline->isEmpty());
    // Two trees and one timeline share a single cache entry. The exact count relies on the cache
    // being empty when the test begins.
    EXPECT_EQ(CSLoader::getInstance()->getCachedFileCount(), 1u);
    std::filesystem::remove_all(dir);
}

TEST_F(CSLoaderTest, NestedLayoutsRunTheirTimelineUnderTheNodeTag) {
    Ptr<Node> map = CSLoader::createNode("layouts/nested.csb");
    Node* ani = map->getChildByName("ani");
    ASSERT_NE(ani, nullptr);
    Node* crow1 = ani->getChildByName("crow1");
    Node* crow2 = ani->getChildByName("crow2");
    ASSERT_NE(crow1, nullptr);
    ASSERT_NE(crow2, nullptr);
    EXPECT_EQ(crow1->getTag(), 5);
    EXPECT_EQ(crow1->getPosition(), Vec2(10, 20));
    ASSERT_NE(crow1->getChildByName("body"), nullptr);  // the nested file's tree

    // The action carries the tag of the node it runs on, 5 for crow1 and 6 for crow2, so code that
    // knows the node's tag can fetch its timeline.
    auto* playing = dynamic_cast<ActionTimeline*>(crow1->getActionByTag(5));
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_EQ(playing->getTimeSpeed(), 2.f);
    EXPECT_EQ(playing->getEndFrame(), 10);

    // A layout that does not start by itself still has its timeline attached, stopped at frame 0,
    // ready to be started by tag.
    auto* still = dynamic_cast<ActionTimeline*>(crow2->getActionByTag(6));
    ASSERT_NE(still, nullptr);
    EXPECT_FALSE(still->isPlaying());
    EXPECT_EQ(still->getCurrentFrame(), 0);

    // Restarting a decoration the way the map does.
    still->gotoFrameAndPlay(0, true);
    frames(3);
    EXPECT_TRUE(still->isPlaying());
    EXPECT_GT(crow2->getChildByName("body")->getPositionX(), 0.f);
}

TEST_F(CSLoaderTest, ADroppedLayoutDoesNotKeepItsTimelinesRunning) {
    auto* actions = Director::getInstance()->getActionManager();
    // Counts are compared with this baseline and not with zero, so actions that were already
    // running do not matter.
    const std::size_t before = actions->getNumberOfRunningActions();
    Ptr<Node> kept = CSLoader::createNode("layouts/nested.csb");
    frames(4);
    const std::size_t withKept = actions->getNumberOfRunningActions();
    EXPECT_GT(withKept, before);
    EXPECT_NE(kept->getChildByName("ani")->getChildByName("crow1")->getActionByTag(5), nullptr);

    // The returned Ptr is a temporary that dies at the end of this statement, leaving the tree
    // without this owner before any frame has run.
    CSLoader::createNode("layouts/nested.csb");  // built and dropped, as a cache warm-up does
    frames(4);  // one frame per level of nesting to unwind
    // Equality checks both sides: the dropped tree left nothing behind, and the kept tree lost
    // none of its own actions.
    EXPECT_EQ(actions->getNumberOfRunningActions(), withKept);

    kept.reset();
    frames(4);
    EXPECT_EQ(actions->getNumberOfRunningActions(), before);
}

TEST_F(CSLoaderTest, ALayoutThatIncludesItselfStaysEmpty) {
    Ptr<Node> map = CSLoader::createNode("layouts/nested.csb");
    Node* loop = map->getChildByName("loop");
    ASSERT_NE(loop, nullptr);
    Node* again = loop;  // the nested root took the node's name
    Node* inner = again->getChildByName("inner");
    ASSERT_NE(inner, nullptr);
    // The node for the repeated include is still created, so lookups by name work, but nothing is
    // built below it. A single log line shows that the recursion stopped at the first repeat.
    EXPECT_EQ(inner->getChildrenCount(), 0u);
    EXPECT_EQ(logLinesWith("includes itself"), 1);
}

}  // namespace
}  // namespace engine
