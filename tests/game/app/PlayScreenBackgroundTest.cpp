#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/effects/Character.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

namespace {

constexpr int kFramesPerSecond = 60;
// The play screen looks at the window's size every half second; the hint
// shows after five idle seconds and must not have come by the last frame.
constexpr int kRelayoutFrames = 35;
constexpr const char* kBackground = "img_res/ui/gameui/BG_1.jpg";

// The frame without the figure, whose idle may have begun again between two frames compared.
bool readWithoutFigure(engine::HeadlessHost& host, engine::Image& out) {
    GameLayer* screen = GameLayer::getInstance();
    if (screen && screen->character) screen->character->setVisible(false);
    const bool read = host.readFrame(out);
    if (screen && screen->character) screen->character->setVisible(true);
    return read;
}

engine::Sprite* background() {
    GameLayer* screen = GameLayer::getInstance();
    return screen && screen->hud() ? dynamic_cast<engine::Sprite*>(screen->hud()->getChildByName("spriteBack"))
                                   : nullptr;
}

// Mean and largest difference of any channel between two pictures of one size.
struct Difference {
    double mean = 0.0;
    int largest = 0;
};
Difference compare(const engine::Image& a, const engine::Image& b) {
    Difference d;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        const int delta = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        d.mean += delta;
        d.largest = std::max(d.largest, delta);
    }
    d.mean /= double(a.rgba.size());
    return d;
}

// The play screen's background holds only the pixels the window shows of
// the 1280 x 1280 picture, draws as the whole picture scaled would, and is
// decoded again for a new window size (from memory: its file is not read
// again) and let go when that size goes.
TEST(PlayScreenBackground, IsDecodedAtTheWindowsPixelsAndAgainAfterAResize) {
    engine::Director::resetForTests();
    engine::FileUtils::getInstance().setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS,
                                                           std::string(SUGARLANE_SOURCE_DIR) + "/content");
    engine::WallClock::setSeedOverride(1);
    {
        engine::HeadlessHost host;  // 1024 x 576 pixels
        GameApp::LaunchOptions launch;
        launch.level = 7;
        GameApp app(launch);
        ASSERT_TRUE(host.launch(app));
        host.step(3 * kFramesPerSecond);  // the opening is over, the figure rests
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        const std::string path = getResPath(kBackground);
        engine::Sprite* back = background();
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->getTexture(), nullptr);
        const engine::Texture* part = back->getTexture();
        EXPECT_EQ(part->getPixelsWide(), 1024);
        EXPECT_EQ(part->getPixelsHigh(), 576);
        EXPECT_EQ(cache->getTextureForKey(path), nullptr) << "the whole picture was decoded";

        engine::Image shown;
        ASSERT_TRUE(readWithoutFigure(host, shown));
        // The same frame with the whole picture scaled over the window.
        const engine::Ptr<engine::Texture> kept(back->getTexture());
        const engine::Vec2 scale(back->getScaleX(), back->getScaleY());
        engine::Texture* whole = cache->addImage(path);
        ASSERT_NE(whole, nullptr);
        back->setTexture(whole);
        back->setTextureRect(engine::Rect(engine::Vec2::ZERO, whole->getContentSize()));
        // The part's key names the picture pixels it covers: "#x,y,wxh@WxH".
        float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
        ASSERT_EQ(std::sscanf(part->getKey().c_str() + part->getKey().rfind('#'), "#%f,%f,%fx%f", &x, &y, &w, &h), 4);
        back->setScale(scale.x * float(part->getPixelsWide()) / w, scale.y * float(part->getPixelsHigh()) / h);
        engine::Image full;
        ASSERT_TRUE(readWithoutFigure(host, full));
        const Difference d = compare(shown, full);
        EXPECT_LT(d.mean, 1.0) << "largest " << d.largest;
        EXPECT_LT(d.largest, 32);
        back->setTexture(kept.get());
        back->setTextureRect(engine::Rect(engine::Vec2::ZERO, kept->getContentSize()));
        back->setScale(scale.x, scale.y);
        cache->removeTexture(whole);

        // A smaller window shows fewer pixels; back at the first size the
        // picture is the first one again.
        const std::size_t heldBytes = cache->getPreloadedFileBytes();
        host.resize(800, 600);
        host.step(kRelayoutFrames);
        back = background();
        ASSERT_TRUE(back && back->getTexture());
        EXPECT_LE(back->getTexture()->getPixelsWide(), 800);
        EXPECT_LE(back->getTexture()->getPixelsHigh(), 600);
        EXPECT_GE(back->getTexture()->getPixelsWide(), 780);
        EXPECT_EQ(cache->getPreloadedFileBytes(), heldBytes) << "the picture's bytes are kept, not read again";
        const std::string firstKey = kept->getKey();
        EXPECT_EQ(cache->getTextureForKey(firstKey), nullptr) << "the part of the old size is still held";

        host.resize(1024, 576);
        host.step(kRelayoutFrames);
        back = background();
        ASSERT_TRUE(back && back->getTexture());
        EXPECT_EQ(back->getTexture()->getKey(), firstKey);
        engine::Image again;
        ASSERT_TRUE(readWithoutFigure(host, again));
        EXPECT_TRUE(again.rgba == shown.rgba) << "the picture differs after two resizes";
    }
    engine::Director::resetForTests();
}

}  // namespace
