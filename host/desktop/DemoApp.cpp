/*
 * Shows a self-running engine demo whose pictures are drawn in memory and stored in the texture
 * cache under demo/ names. Launching sets the design resolution first, because makeDemoScene reads
 * the window size to place everything, and a size change repeats both steps with a new scene while
 * the cached textures are reused. Z order separates the parts: backgrounds at 0, candies at 1,
 * texts at 2. The turning, fading and click code finds the candies by that 1, so another scene
 * child at the same order would be taken for a candy.
 */
#include "DemoApp.h"

#include "DemoLayout.h"
#include "DemoMedia.h"
#include "DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace sugarlane {
namespace {

using namespace engine;

constexpr int kCandyPixels = 96;
constexpr int kColumns = 6;
constexpr int kRows = 3;
constexpr int kDigitWidth = 24;
constexpr int kDigitHeight = 36;
constexpr int kScoreTarget = 12450;
// Score counter: this many steps, one every kScoreStepSeconds.
constexpr int kScoreSteps = 30;
constexpr float kScoreStepSeconds = 0.05f;
// Three frames: after the first frame is on screen.
constexpr float kDeferredPartsDelay = 3.f / 60.f;

void putPixel(Image& image, int x, int y, Color4B c) {
    // Pixels outside the image are dropped, so shapes may overlap its border without writing past
    // the buffer.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// A round candy with a soft edge, a darker rim and a highlight.
Image makeCandyImage(Color3B colour) {
    Image image;
    image.width = image.height = kCandyPixels;
    image.rgba.assign(std::size_t(kCandyPixels * kCandyPixels * 4), 0);
    // Two pixels are left free on each side for the soft edge: the radius is 46 in a 96 pixel
    // image.
    const float r = kCandyPixels * 0.5f - 2.f;
    const float c = kCandyPixels * 0.5f;
    for (int y = 0; y < kCandyPixels; ++y) {
        for (int x = 0; x < kCandyPixels; ++x) {
            // Distances are measured from pixel centres, hence the half, which keeps the circle
            // symmetric.
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Turns the distance to the outline into coverage over one pixel: at d = 46 it is 0.5,
            // giving alpha 127, and from 46.5 outward the pixel stays transparent.
            const float edge = std::clamp(r - d + 0.5f, 0.f, 1.f);
            if (edge <= 0.f) continue;
            // The rim grows from 0 at 80% of the radius to 1 at the outline, where mix takes off
            // 35%: a channel of 200 becomes 130.
            const float rim = std::clamp((d - r * 0.8f) / (r * 0.2f), 0.f, 1.f);
            // The highlight is centred up and to the left of the middle by 0.35 r on each axis and
            // fades to nothing at that same distance.
            const float hx = dx + r * 0.35f, hy = dy + r * 0.35f;
            const float shine = std::clamp(1.f - std::sqrt(hx * hx + hy * hy) / (r * 0.35f), 0.f, 1.f);
            auto mix = [&](uint8_t base) {
                const float darker = base * (1.f - 0.35f * rim);
                return uint8_t(std::clamp(darker + (255.f - darker) * shine * 0.8f, 0.f, 255.f));
            };
            putPixel(image, x, y, {mix(colour.r), mix(colour.g), mix(colour.b), uint8_t(edge * 255.f)});
        }
    }
    return image;
}

// Seven-segment digits 0-9 side by side, white on transparent, for LabelAtlas.
Image makeDigitSheet() {
    // One entry per digit, one bit per segment, in the order of the tests below.
    static const uint8_t segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    Image image;
    image.width = kDigitWidth * 10;
    image.height = kDigitHeight;
    image.rgba.assign(std::size_t(image.width * image.height * 4), 0);
    const Color4B white{255, 255, 255, 255};
    auto bar = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) putPixel(image, x, y, white);
    };
    // With these sizes a bar is 4 thick and 18 wide, and the upright bars cover rows 2 to 17 and
    // 18 to 33, so the two halves meet without a gap.
    const int t = 4, m = 3, w = kDigitWidth - 2 * m, half = kDigitHeight / 2;
    for (int d = 0; d < 10; ++d) {
        // Cells are exactly kDigitWidth apart because LabelAtlas finds a glyph by its distance
        // from '0'; digit 2 starts at 48 and its bars at 51.
        const int ox = d * kDigitWidth + m;
        const uint8_t s = segments[d];
        if (s & 0x01) bar(ox, 2, w, t);                          // top
        if (s & 0x02) bar(ox + w - t, 2, t, half - 2);           // top right
        if (s & 0x04) bar(ox + w - t, half, t, half - 2);        // bottom right
        if (s & 0x08) bar(ox, kDigitHeight - 2 - t, w, t);       // bottom
        if (s & 0x10) bar(ox, half, t, half - 2);                // bottom left
        if (s & 0x20) bar(ox, 2, t, half - 2);                   // top left
        if (s & 0x40) bar(ox, half - t / 2, w, t);               // middle
    }
    return image;
}

Texture* candyTexture(int kind) {
    static const Color3B colours[] = {{230, 50, 60}, {250, 170, 30}, {250, 225, 60},
                                      {70, 190, 80}, {60, 130, 230}, {160, 80, 210}};
    const std::string key = "demo/candy" + std::to_string(kind);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Looked up first, so a picture is drawn once and shared by later candies and later scenes.
    if (Texture* t = cache->getTextureForKey(key)) return t;
    // Kinds 6 to 9 repeat the first four colours under keys of their own.
    return cache->addImage(makeCandyImage(colours[kind % 6]), key);
}

void addCandies(Scene* scene, Size win) {
    const float spacing = 112.f;
    // Half of the five gaps lies on each side of the middle: in a window 1024 wide the first
    // column stands at 512 - 280 = 232.
    const Vec2 origin(win.width * 0.5f - spacing * (kColumns - 1) * 0.5f, win.height * 0.5f - 110.f);
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            // Each row starts two kinds further on, so row 1 begins with the colour of row 0's
            // third candy.
            Sprite* candy = Sprite::createWithTexture(candyTexture(row * 2 + col));
            if (!candy) continue;
            const Vec2 target = origin + Vec2(col * spacing, row * spacing);
            candy->setPosition(target + Vec2(0.f, win.height));
            // Each candy starts 0.04 seconds after the one before. The last, number 17, waits 0.68
            // and lands at 1.28, before the turn at 1.4 and the fades at 1.5 begin.
            const float delay = 0.08f * float(col + row * kColumns) * 0.5f;
            candy->runAction(Sequence::create(DelayTime::create(delay),
                                              EaseBackOut::create(MoveTo::create(0.6f, target))));
            scene->addChild(candy, 1);
        }
    }
    // One candy turns, two fade out and back: rotation and opacity on top of the moves.
    const auto& children = scene->getChildren();
    // Counts candies only, since the background layers are children of the same scene.
    int n = 0;
    for (Node* child : children) {
        if (child->getLocalZOrder() != 1) continue;
        if (n == 4) child->runAction(Sequence::create(DelayTime::create(1.4f), RotateBy::create(1.f, 360.f)));
        if (n == 8 || n == 9) {
            child->runAction(Sequence::create(DelayTime::create(1.5f), FadeTo::create(0.4f, 60),
                                              FadeIn::create(0.4f)));
        }
        ++n;
    }
}

void addSpinOnClick(Scene* scene) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    Node* root = scene;
    listener->onTouchBegan = [root](Touch* touch, Event*) {
        for (Node* child : root->getChildren()) {
            // A candy that is still flying, fading or turning is passed over, so clicks cannot
            // stack turns, and a full turn leaves it at the angle it had.
            if (child->getLocalZOrder() != 1 || child->getNumberOfRunningActions() > 0) continue;
            if (child->getBoundingBox().containsPoint(touch->getLocation())) {
                child->runAction(EaseBackOut::create(RotateBy::create(0.5f, 360.f)));
                // Returning true claims the touch, which this listener then swallows; a miss
                // returns false and leaves it to others.
                return true;
            }
        }
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
}

void addTexts(Scene* scene, Size win) {
    if (Label* title = Label::createWithSystemFont("Sugar Lane", "", 56.f)) {
        title->setPosition(win.width * 0.5f, win.height - 70.f);
        title->setTextColor(Color4B(255, 240, 250, 255));
        title->setOpacity(0);
        title->runAction(FadeIn::create(0.8f));
        scene->addChild(title, 2);
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string sheet = "demo/digits.png";
    // The sheet exists only in memory, so it has to be in the cache under this name before
    // LabelAtlas asks for it.
    if (!cache->getTextureForKey(sheet)) cache->addImage(makeDigitSheet(), sheet);
    if (LabelAtlas* score = LabelAtlas::create("0", sheet, kDigitWidth, kDigitHeight, '0')) {
        score->setAnchorPoint(Vec2(0.5f, 0.5f));
        score->setPosition(win.width * 0.5f, 50.f);
        score->setColor(Color3B(255, 220, 120));
        scene->addChild(score, 2);
        // The timer's callback holds a reference to the label it changes, so the label stays alive
        // while the callback exists.
        Ptr<LabelAtlas> keep(score);
        auto step = std::make_shared<int>(0);
        score->schedule(
            [keep, step](float) {
                ++*step;
                // Multiplying before dividing keeps the integers exact: step 1 shows 415 and step
                // 30 shows 12450.
                keep->setString(std::to_string(kScoreTarget * *step / kScoreSteps));
            },
            kScoreStepSeconds, kScoreSteps - 1, 0.5f, "count");
    }
}

Scene* makeDemoScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    const Size win = Director::getInstance()->getWinSize();
    if (LayerColor* background = LayerColor::create(Color4B(48, 26, 72, 255))) scene->addChild(background, 0);
    if (LayerColor* band = LayerColor::create(Color4B(255, 255, 255, 40), win.width, 120.f)) {
        band->setPosition(0.f, 0.f);
        scene->addChild(band, 0);
    }
    // The candies go in before the deferred parts, because the layout demo's strip names its
    // button pictures by the keys cached here.
    addCandies(scene, win);
    addTexts(scene, win);
    addSpinOnClick(scene);
    addSoundBoard(scene, win);
    // The layout card, the particles and the skeleton arrive just after the
    // first frame: start-up shows a picture first and loads the rest after.
    scene->scheduleOnce(
        [scene, win](float) {
            addLayoutDemo(scene, win);
            addMediaDemo(scene, win);
        },
        kDeferredPartsDelay, "deferred-parts");
    return scene;
}

}  // namespace

void DemoApp::setDesignResolutionFor(int frameWidth, int frameHeight) {
    Director* director = Director::getInstance();
    // A square frame counts as portrait. The height is fixed and the width follows the frame, so a
    // 1280 by 800 window is 576 high and about 922 wide.
    if (frameWidth > frameHeight) {
        director->setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::FIXED_HEIGHT);
    } else {
        director->setDesignResolutionSize(576.f, 1024.f, ResolutionPolicy::FIXED_HEIGHT);
    }
}

bool DemoApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    setDesignResolutionFor(int(frame.width), int(frame.height));
    director->setAnimationInterval(1.0 / 60.0);
    Scene* scene = makeDemoScene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void DemoApp::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void DemoApp::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

void DemoApp::applicationScreenSizeChanged(int newWidth, int newHeight) {
    setDesignResolutionFor(newWidth, newHeight);
    // The demo lays itself out once: a new scene fits the new design size.
    if (Scene* scene = makeDemoScene()) Director::getInstance()->replaceScene(scene);
}

}  // namespace sugarlane
