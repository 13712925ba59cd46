/*
 * Checks the helpers that fit nodes to the screen: scaling a root, centring a child and pulling
 * positions clear of a banner. The helpers read the screen size and orientation from globals, so
 * each test sets those first, then builds nodes, calls a helper and compares the result. The
 * banner takes 70 units, at the right in landscape and at the bottom in portrait. Positions are
 * squeezed in proportion, not shifted, so the opposite edge stays where it is.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"

namespace {

struct Screen {
    int width;
    int height;
    int orientation;
};

// Sets the screen globals as GameApp would, and restores them afterwards.
class ScreenFitting : public ::testing::Test {
protected:
    void SetUp() override { m_saved = {SCREEN_WIDTH, SCREEN_HEIGHT, g_ScreenOrientation}; }
    void TearDown() override {
        SCREEN_WIDTH = m_saved.width;
        SCREEN_HEIGHT = m_saved.height;
        g_ScreenOrientation = m_saved.orientation;
    }
    static void useScreen(Screen s) {
        SCREEN_WIDTH = s.width;
        SCREEN_HEIGHT = s.height;
        g_ScreenOrientation = s.orientation;
    }
    // Held by a Ptr so that the node lives to the end of the test; children made with a plain
    // create are kept by their parent.
    static engine::Ptr<engine::Node> node() { return engine::Ptr<engine::Node>(engine::Node::create()); }

    Screen m_saved{};
};

constexpr Screen PORTRAIT{576, 1024, 1};
constexpr Screen LANDSCAPE{1024, 576, 0};
constexpr Screen WIDE_LANDSCAPE{1280, 576, 0};

struct FitCase {
    const char* label;
    Screen screen;
    SCREEN_SCALE_MODE mode;
    float scale;
    float y;  // expected y position; the x position always ends at 0
};

TEST_F(ScreenFitting, FixScaleScalesAndPlacesTheRoot) {
    // A dialog grows only in portrait, to about 1.244. Fit width divides the width by 1024 and
    // centres 576 scaled units vertically: 576 wide gives 0.5625 and (1024 - 324) / 2 = 350, while
    // 1280 wide gives 1.25 and (576 - 720) / 2 = -72. Fit height divides the height by 576.
    const FitCase cases[] = {
        {"dialog, portrait", PORTRAIT, SCALE_DIALOG, 576.f / 324.f * 0.7f, 33.f},
        {"dialog, landscape", LANDSCAPE, SCALE_DIALOG, 1.f, 33.f},
        {"dialog, wide landscape", WIDE_LANDSCAPE, SCALE_DIALOG, 1.f, 33.f},
        {"dialog, tall portrait", {576, 1280, 1}, SCALE_DIALOG, 576.f / 324.f * 0.7f, 33.f},
        {"fit width, portrait", PORTRAIT, SCALE_FIT_WIDTH, 0.5625f, 350.f},
        {"fit width, landscape", LANDSCAPE, SCALE_FIT_WIDTH, 1.f, 0.f},
        {"fit width, wide landscape", WIDE_LANDSCAPE, SCALE_FIT_WIDTH, 1.25f, -72.f},
        {"fit height, portrait", PORTRAIT, SCALE_FIT_HEIGHT, 1024.f / 576.f, 33.f},
        {"fit height, landscape", LANDSCAPE, SCALE_FIT_HEIGHT, 1.f, 33.f},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.label);
        useScreen(c.screen);
        auto root = node();
        // Neither coordinate starts at 0, so the cases show that x is reset, and that y stays at
        // 33 except when fitting the width.
        root->setPosition(55.f, 33.f);
        fixScale(root, c.mode);
        EXPECT_NEAR(root->getScaleX(), c.scale, 1e-4f);
        EXPECT_NEAR(root->getScaleY(), c.scale, 1e-4f);
        EXPECT_FLOAT_EQ(root->getPositionX(), 0.f);
        EXPECT_NEAR(root->getPositionY(), c.y, 1e-3f);
    }
}

TEST_F(ScreenFitting, FitHeightSpreadsChildrenAndKeepsThemClearOfTheBanner) {
    useScreen(WIDE_LANDSCAPE);  // scale 1: children spread by 1280 / 1024
    auto root = node();
    engine::Node* left = engine::Node::create();
    engine::Node* right = engine::Node::create();
    left->setPosition(0.f, 100.f);
    right->setPosition(1024.f, 200.f);
    root->addChild(left);
    root->addChild(right);
    fixScale(root, SCALE_FIT_HEIGHT);
    // The left edge stays at 0: a plain shift by the banner would have moved it to -70.
    EXPECT_NEAR(left->getPositionX(), 0.f, 1e-3f);
    EXPECT_NEAR(left->getPositionY(), 100.f, 1e-3f);
    // 1024 spreads to 1280, then the right-hand 70 units stay free.
    EXPECT_NEAR(right->getPositionX(), 1210.f, 1e-3f);
    EXPECT_NEAR(right->getPositionY(), 200.f, 1e-3f);
}

TEST_F(ScreenFitting, FitHeightInPortraitCompressesTowardsTheTop) {
    useScreen(PORTRAIT);
    auto root = node();
    engine::Node* child = engine::Node::create();
    child->setPosition(512.f, 0.f);
    root->addChild(child);
    fixScale(root, SCALE_FIT_HEIGHT);
    // About 1.778. The child's x becomes 288 / 1.778 = 162, which the root's scale turns back into
    // 288, the middle of a screen 576 wide.
    const float s = 1024.f / 576.f;
    // x spreads by 576 / 1024 / s; the bottom edge moves up by the banner.
    EXPECT_NEAR(child->getPositionX(), 512.f * 576.f / 1024.f / s, 1e-3f);
    const float bannerInNode = 70.f / s;
    const float worldY = 1024.f - 1024.f * (1024.f - bannerInNode) / 1024.f;
    EXPECT_NEAR(child->getPositionY(), worldY / s, 1e-3f);
}

struct BannerCase {
    const char* label;
    Screen screen;
    engine::Vec2 nodePosition;
    float nodeScale;
    engine::Vec2 in;
    engine::Vec2 out;
};

TEST_F(ScreenFitting, PositionsArePulledClearOfTheBanner) {
    // In landscape x is multiplied by 954 / 1024, so 512 becomes 477. In portrait the distance
    // from the top shrinks by the same factor: 512 becomes 1024 - 477 = 547.
    const BannerCase cases[] = {
        {"landscape right edge", LANDSCAPE, {0, 0}, 1.f, {1024, 300}, {954, 300}},
        {"landscape left edge", LANDSCAPE, {0, 0}, 1.f, {0, 300}, {0, 300}},
        {"landscape middle", LANDSCAPE, {0, 0}, 1.f, {512, 10}, {477, 10}},
        {"portrait top", PORTRAIT, {0, 0}, 1.f, {100, 1024}, {100, 1024}},
        {"portrait bottom", PORTRAIT, {0, 0}, 1.f, {100, 0}, {100, 70}},
        {"portrait middle", PORTRAIT, {0, 0}, 1.f, {100, 512}, {100, 547}},
        // A scaled, moved node: positions convert through world space.
        {"landscape scaled node", LANDSCAPE, {100, 0}, 2.f, {462, 0}, {(1024 * 954 / 1024.f - 100) / 2, 0}},
    };
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(c.label);
        useScreen(c.screen);
        auto n = node();
        // The point is given and returned in the node's own space. With the node at 100 and scale
        // 2, 462 is 1024 on the screen, is pulled to 954 and comes back as (954 - 100) / 2 = 427.
        n->setPosition(c.nodePosition);
        n->setScale(c.nodeScale);
        const engine::Vec2 out = getPostionWithAdmobWidth(n, c.in);
        EXPECT_NEAR(out.x, c.out.x, 1e-3f);
        EXPECT_NEAR(out.y, c.out.y, 1e-3f);
    }
}

struct CenterCase {
    const char* label;
    Screen screen;
    engine::Vec2 expected;
};

TEST_F(ScreenFitting, GoCenterCentresThenClearsTheBanner) {
    // The halves are taken before the banner is cleared. For a width of 1025 the integer half 512
    // gives about 477.03; 512.5 would give 477.5, far outside the tolerance.
    const CenterCase cases[] = {
        {"portrait", PORTRAIT, {288, 547}},
        {"landscape", LANDSCAPE, {477, 288}},
        {"odd sizes use integer halves", {1025, 577, 0}, {512.f * 955.f / 1025.f, 288}},
    };
    for (const CenterCase& c : cases) {
        SCOPED_TRACE(c.label);
        useScreen(c.screen);
        auto parent = node();
        engine::Node* child = engine::Node::create();
        // The child needs a parent before it is centred; this one stays at the origin unscaled, so
        // the expected values are plain screen coordinates.
        parent->addChild(child);
        goCenter(child);
        EXPECT_NEAR(child->getPositionX(), c.expected.x, 1e-3f);
        EXPECT_NEAR(child->getPositionY(), c.expected.y, 1e-3f);
    }
}

TEST_F(ScreenFitting, NullNodesAreIgnored) {
    useScreen(LANDSCAPE);
    fixScale(nullptr, SCALE_DIALOG);
    goCenter(nullptr);
    // Without a node there is no space to convert from, so the point is taken as a screen position
    // and still pulled clear: 1024 becomes 954.
    const engine::Vec2 out = getPostionWithAdmobWidth(nullptr, {1024, 5});
    EXPECT_NEAR(out.x, 954.f, 1e-3f);
    EXPECT_NEAR(out.y, 5.f, 1e-3f);
}

}  // namespace
