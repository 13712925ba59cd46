/*
 * Runs small applications under a host without a window and checks what comes out: pixels, frame
 * counts, and resize, key and touch events. Each test creates a host from options(), launches a
 * SceneApp that builds the scene, then moves time on with step() or sends input through the host.
 * launch() has to come first, because it is what builds and runs the scene. Simulation mode has no
 * frame to read, while Screenshots mode draws one on request.
 */
#include "engine/backends/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/backends/headless/SoftwareRenderer.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {

// Printed in failures as (r, g, b, a).
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace {

constexpr int kWidth = 200;
// pixelAt() flips y with this height, so the frames it reads must be this tall.
constexpr int kHeight = 100;

// An application whose start-up is a function (each test builds its scene).
class SceneApp : public Application {
public:
    // The function is stored and runs only at launch, so whatever it captures by reference must
    // still exist then.
    explicit SceneApp(std::function<void(Scene*)> build) : m_build(std::move(build)) {}
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        // The scene is filled before it is run, so its first frame already shows everything.
        m_build(scene);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    // Holds the latest size only; a resize that the host ignores leaves it unchanged.
    void applicationScreenSizeChanged(int w, int h) override { lastSize = Size(float(w), float(h)); }

    int backgrounds = 0;
    int foregrounds = 0;
    Size lastSize;

private:
    std::function<void(Scene*)> m_build;
};

// Fills a square image with one colour, 16 x 16 x 4 = 1024 bytes by default, and registers it in
// the texture cache under the key. Give each colour its own key, since the key is what names the
// texture there.
Texture* solidTexture(const std::string& key, Color4B colour, int size = 16) {
    Image image;
    image.width = image.height = size;
    for (int i = 0; i < size * size; ++i) image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    return Director::getInstance()->getTextureCache()->addImage(image, key);
}

// Design point (y up) to the frame pixel at it (y down); one design unit per pixel here.
Color4B pixelAt(const Image& frame, float designX, float designY) {
    // The fraction is cut off, which gives the pixel column that contains the point: 158.5 becomes
    // 158. The point must lie inside the frame.
    const int x = int(designX);
    // Row 0 is the top one, so design y 0 is row 99 and design y 85 is row 14.
    const int y = kHeight - 1 - int(designY);
    // Rows follow each other without padding, four bytes to a pixel.
    const uint8_t* p = &frame.rgba[(std::size_t(y) * std::size_t(frame.width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Compares channel by channel. The slack is for blending, which rounds to whole bytes: 200 * 127 /
// 255 is 99.6, where a probe expects 100.
bool near(Color4B a, Color4B b, int tolerance = 3) {
    auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// Red background; a blue 40x40 square centred at (50, 50); a 20x20 white
// sprite tinted yellow at (150, 75) rotated 45 degrees; a half-transparent
// green band over the right half of the bottom; an additive grey square.
void buildProbeScene(Scene* scene) {
    // Given no size, it serves as the background of the whole screen. The blended colours further
    // down are worked out against this red.
    scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255)), 0);
    Sprite* blue = Sprite::createWithTexture(solidTexture("t/blue", {0, 0, 255, 255}));
    // The texture is 16 wide, so a scale of 2.5 makes 40 units and the square spans 30 to 70 on
    // both axes.
    blue->setScale(40.f / 16.f);
    blue->setPosition(50.f, 50.f);
    scene->addChild(blue, 1);

    Sprite* tinted = Sprite::createWithTexture(solidTexture("t/white", {255, 255, 255, 255}));
    tinted->setScale(20.f / 16.f);
    // Turned by 45 degrees, the 20-unit square becomes a diamond whose tips lie 10 * 1.414 = 14.1
    // units from its centre.
    tinted->setRotation(45.f);
    // The tint multiplies the texture's colour, so white comes out as the tint itself.
    tinted->setColor(Color3B(255, 255, 0));
    tinted->setPosition(150.f, 75.f);
    scene->addChild(tinted, 1);

    LayerColor* band = LayerColor::create(Color4B(0, 255, 0, 128), 100.f, 30.f);
    // The position is the band's lower left corner, so it covers x 100 to 200 and y 0 to 30.
    band->setPosition(100.f, 0.f);
    scene->addChild(band, 2);

    Sprite* glow = Sprite::createWithTexture(solidTexture("t/grey", {40, 40, 40, 255}));
    // Adds to what is underneath: red 200 + 40 = 240, green and blue 0 + 40 = 40.
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    glow->setPosition(20.f, 85.f);
    scene->addChild(glow, 3);
}

class HeadlessHostTest : public ::testing::Test {
protected:
    // Starts from the host's defaults and sets only the mode and the frame size that pixelAt()
    // counts on.
    HeadlessHost::Options options(HeadlessHost::Mode mode) const {
        HeadlessHost::Options o;
        o.mode = mode;
        o.width = kWidth;
        o.height = kHeight;
        return o;
    }
};

TEST_F(HeadlessHostTest, ScreenshotShowsTheSceneAtProbePoints) {
    HeadlessHost host(options(HeadlessHost::Mode::Screenshots));
    SceneApp app(buildProbeScene);
    ASSERT_TRUE(host.launch(app));
    host.step(2);
    Image frame;
    ASSERT_TRUE(host.readFrame(frame));
    // A wrong size must stop the test here, because pixelAt() computes its byte offsets from it.
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);

    struct Probe {
        const char* what;
        float x, y;
        Color4B expected;
    };
    // For the diamond, a point is inside when its x and y distances from the centre add up to less
    // than 14.1. (158.5, 83.5) gives 8.5 + 8.5 = 17 and is outside; (150, 87) gives 12 and is
    // inside, though an unrotated square would end at 10. The green band has alpha 128, so it
    // leaves 200 * 127 / 255, about 100, of the red and adds 128 of green.
    const Probe probes[] = {
        {"background", 5.f, 50.f, {200, 0, 0, 255}},
        {"blue square centre", 50.f, 50.f, {0, 0, 255, 255}},
        {"inside the blue square's edge", 32.f, 68.f, {0, 0, 255, 255}},
        {"just outside the blue square", 50.f, 72.f, {200, 0, 0, 255}},
        {"tinted sprite centre", 150.f, 75.f, {255, 255, 0, 255}},
        // A corner of the unrotated square lies outside the 45-degree diamond.
        {"corner cut off by the rotation", 158.5f, 83.5f, {200, 0, 0, 255}},
        {"rotated point on the diagonal", 150.f, 87.f, {255, 255, 0, 255}},
        {"half-transparent green over red", 150.f, 15.f, {100, 128, 0, 255}},
        {"additive grey over red", 20.f, 85.f, {240, 40, 40, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Color4B got = pixelAt(frame, p.x, p.y);
        EXPECT_TRUE(near(got, p.expected)) << ::testing::PrintToString(got) << " expected "
                                           << ::testing::PrintToString(p.expected);
    }
}

TEST_F(HeadlessHostTest, OnlyFramesThatAreReadAreRasterised) {
    HeadlessHost host(options(HeadlessHost::Mode::Screenshots));
    SceneApp app(buildProbeScene);
    ASSERT_TRUE(host.launch(app));
    host.step(30);
    // Thirty frames have passed and none was drawn: stepping moves the scene on without the cost
    // of rasterising.
    EXPECT_EQ(host.renderer()->framesRasterised(), 0);
    Image frame;
    ASSERT_TRUE(host.readFrame(frame));
    EXPECT_EQ(host.renderer()->framesRasterised(), 1);
    // Reading draws the present state and does not move time on, so the count is still 30.
    EXPECT_EQ(host.frame(), 30u);
}

TEST_F(HeadlessHostTest, SavedPngHoldsTheSamePixels) {
    testing::TempDir dir;
    const std::string path = dir.file("shot.png");
    HeadlessHost host(options(HeadlessHost::Mode::Screenshots));
    SceneApp app(buildProbeScene);
    ASSERT_TRUE(host.launch(app));
    host.step(1);
    ASSERT_TRUE(host.saveScreenshot(path));
    Image frame;
    // No step lies between saving and reading, so both show the same moment.
    ASSERT_TRUE(host.readFrame(frame));

    const auto bytes = FileUtils::getInstance().getDataFromFile(path);
    ASSERT_TRUE(bytes.has_value());
    SdlImageDecoder decoder;
    Image decoded;
    ASSERT_TRUE(decoder.decode(*bytes, decoded));
    EXPECT_EQ(decoded.width, kWidth);
    EXPECT_EQ(decoded.height, kHeight);
    // PNG loses nothing, so the decoded bytes must match exactly, without the tolerance of near().
    EXPECT_EQ(decoded.rgba, frame.rgba);

    // A folder that does not exist makes the save return false; it is not created on the way.
    EXPECT_FALSE(host.saveScreenshot(dir.file("missing/folder/shot.png")));
}

// The same scene with a moving sprite lands on the same frame in both modes.
TEST_F(HeadlessHostTest, SimulationAndScreenshotModesKeepTheSameTime) {
    for (HeadlessHost::Mode mode : {HeadlessHost::Mode::Simulation, HeadlessHost::Mode::Screenshots}) {
        SCOPED_TRACE(mode == HeadlessHost::Mode::Simulation ? "simulation" : "screenshots");
        HeadlessHost host(options(mode));
        int calledOnFrame = -1;
        // A counted reference, so the test can read the sprite's position after handing it to the
        // scene.
        Ptr<Sprite> mover;
        SceneApp app([&](Scene* scene) {
            mover = Sprite::createWithTexture(solidTexture("t/m", {255, 255, 255, 255}));
            scene->addChild(mover);
            mover->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(100.f, 40.f)), CallFunc::create([&] {
                calledOnFrame = int(Director::getInstance()->getTotalFrames());
            })));
        });
        ASSERT_TRUE(host.launch(app));
        host.step(29);
        // 29 frames are 0.483 s of the 0.5 s move, so the sprite must still be short of its target
        // and the callback not yet run.
        EXPECT_LT(mover->getPositionX(), 100.f);
        EXPECT_EQ(calledOnFrame, -1);
        host.step(1);
        EXPECT_EQ(mover->getPosition(), Vec2(100.f, 40.f));
        // Either value is accepted, depending on whether the count already includes the frame in
        // progress. The checks around the last step have already fixed the step on which the call
        // happens.
        EXPECT_GE(calledOnFrame, 29);
        EXPECT_LE(calledOnFrame, 30);
        Image frame;
        // The return value itself depends on the mode: in Simulation there is no frame, and
        // readFrame() says so.
        EXPECT_EQ(host.readFrame(frame), mode == HeadlessHost::Mode::Screenshots);
    }
}

TEST_F(HeadlessHostTest, ResizeAndBackgroundReachTheApplication) {
    HeadlessHost host(options(HeadlessHost::Mode::Simulation));
    SceneApp app([](Scene*) {});
    ASSERT_TRUE(host.launch(app));
    host.resize(576, 1024);
    EXPECT_EQ(app.lastSize, Size(576.f, 1024.f));
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(576.f, 1024.f));
    host.resize(0, 10);  // ignored
    // A size with a zero side is dropped before it reaches the application, so the earlier one
    // stands.
    EXPECT_EQ(app.lastSize, Size(576.f, 1024.f));
    host.enterBackground();
    host.enterForeground();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

TEST_F(HeadlessHostTest, DesktopKeysBecomeEngineKeys) {
    using K = EventKeyboard::KeyCode;
    HeadlessHost host(options(HeadlessHost::Mode::Simulation));
    // Each entry is a key and whether it was pressed (true) or released (false), in order of
    // arrival.
    std::vector<std::pair<K, bool>> seen;
    SceneApp app([&](Scene* scene) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [&](K key, Event*) { seen.emplace_back(key, true); };
        listener->onKeyReleased = [&](K key, Event*) { seen.emplace_back(key, false); };
        // Ties the listener to the scene being built, which is the one running when the keys are
        // sent.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    });
    ASSERT_TRUE(host.launch(app));
    host.step(1);
    struct Case {
        const char* sdlName;
        K expected;
    };
    // The mapping is not one to one: Escape and Backspace both act as the back key, and both Enter
    // keys give KEY_ENTER.
    const Case cases[] = {
        {"Escape", K::KEY_BACK}, {"Backspace", K::KEY_BACK}, {"A", K::KEY_A},          {"Z", K::KEY_Z},
        {"7", K::KEY_7},         {"Space", K::KEY_SPACE},    {"Return", K::KEY_ENTER}, {"Keypad Enter", K::KEY_ENTER},
        {"Left", K::KEY_LEFT_ARROW}, {"F12", K::KEY_F12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdlName);
        seen.clear();
        host.keyPress(c.sdlName);
        // One keyPress() is a press followed by a release, hence two events. The assert also
        // guards the two indexes below.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], std::make_pair(c.expected, true));
        EXPECT_EQ(seen[1], std::make_pair(c.expected, false));
    }
    seen.clear();
    host.keyPress("Left Shift");  // no engine key: nothing is dispatched
    EXPECT_TRUE(seen.empty());
}

TEST_F(HeadlessHostTest, TouchesArriveInDesignUnitsWithYUp) {
    HeadlessHost host(options(HeadlessHost::Mode::Simulation));
    std::vector<Vec2> began, ended;
    SceneApp app([&](Scene* scene) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&](Touch* t, Event*) {
            began.push_back(t->getLocation());
            // Returning true claims the touch; a listener that declines it is not told when it
            // ends.
            return true;
        };
        listener->onTouchEnded = [&](Touch* t, Event*) { ended.push_back(t->getLocation()); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    });
    // Frame 200x100 shown at a design height of 50: half a design unit per pixel.
    Director::getInstance()->setDesignResolutionSize(100.f, 50.f, ResolutionPolicy::FIXED_HEIGHT);
    ASSERT_TRUE(host.launch(app));
    host.step(1);
    // Input is in frame pixels, measured from the top. (20, 10) becomes x = 20 / 2 = 10 and y = 50
    // - 10 / 2 = 45; the end at (40, 90) becomes x = 20 and y = 50 - 45 = 5.
    host.touchBegan(0, Vec2(20.f, 10.f));
    host.touchMoved(0, Vec2(30.f, 20.f));
    host.touchEnded(0, Vec2(40.f, 90.f));
    // The move in between must not count as a second beginning or end.
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(began[0].x, 10.f, 0.01f);
    EXPECT_NEAR(began[0].y, 45.f, 0.01f);
    EXPECT_NEAR(ended[0].x, 20.f, 0.01f);
    EXPECT_NEAR(ended[0].y, 5.f, 0.01f);
}

}  // namespace
}  // namespace engine
