// sugarlane-shots: draws a level's first board under the play screen's HUD
// on the headless software renderer and saves the frame as PNG.
//
//   sugarlane-shots LEVEL LEVELS_DIR OUT.png [--portrait] [--frames N]
//   sugarlane-shots --layout PATH OUT.png [--animation NAME] [--frames N] [--scale S]
//
// The second form draws one layout (an animation or a dialog) at the centre
// of a 512 x 512 frame after N frames of its timeline.
//
// LEVELS_DIR holds ld.json and md.json. The level is the game's own play
// screen (HUD, targets, board placement, the character: the witch on a level
// of game mode 3, else the girl) at 1024 x 576 or 576 x 1024.
// Exit status: 0 written; 2 bad
// arguments, unreadable levels or unknown level; 1 the frame could not be saved.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/backends/headless/SoftwareRenderer.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/GameApp.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"

namespace {

using namespace engine;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
    int level = 1;
    std::string levelsDir;
    std::string out;
    bool portrait = false;
    int frames = 180;
};

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "sugarlane-shots: %s\nusage: sugarlane-shots LEVEL LEVELS_DIR OUT.png [--portrait] "
                 "[--frames N]\n",
                 why.c_str());
    return kExitUsage;
}

std::optional<int> parseInt(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Director services for one headless frame of w x h pixels; undone on destruction.
class HeadlessFrame {
public:
    HeadlessFrame(int w, int h) : m_renderer(w, h) {
        Director* director = Director::getInstance();
        director->setImageDecoder(&m_decoder);
        director->setFontRasterizer(&m_fonts);
        director->setRenderer(&m_renderer);
        director->setFrameSize(w, h);
        director->setDesignResolutionSize(float(w), float(h), ResolutionPolicy::FIXED_HEIGHT);
        director->setAnimationInterval(1.0 / 60);
    }
    ~HeadlessFrame() {
        Director* director = Director::getInstance();
        director->setRenderer(nullptr);
        director->setImageDecoder(nullptr);
        director->setFontRasterizer(nullptr);
    }
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;
    bool ready() const { return m_renderer.isReady(); }
    bool save(const std::string& path, Size size) {
        Director::getInstance()->buildDrawList();
        m_renderer.render(Director::getInstance()->getDrawList(), size, Color4B{40, 20, 60, 255});
        return m_renderer.savePng(path);
    }

private:
    SdlImageDecoder m_decoder;
    SdlFontRasterizer m_fonts;
    SoftwareRenderer m_renderer;
};

int runLayout(const std::string& path, const std::string& out, const std::string& animation, int frames,
              float scale) {
    FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR});
    HeadlessFrame frame(512, 512);
    if (!frame.ready()) return kExitFailed;
    Ptr<Scene> scene = Scene::create();
    Node* node = CSLoader::createNode(path);
    node->setPosition(Vec2(256, 256));
    node->setScale(scale);
    scene->addChild(node);
    ActionTimeline* timeline = CSLoader::createTimeline(path);
    node->runAction(timeline);
    if (animation.empty()) {
        timeline->gotoFrameAndPlay(0, true);
    } else {
        timeline->play(animation, true);
    }
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop();
    return frame.save(out, Size(512, 512)) ? 0 : kExitFailed;
}

int run(const Options& o) {
    FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR});
    auto texts = readCatalogueFolder(o.levelsDir);
    if (!texts) return usage("cannot read ld.json and md.json in '" + o.levelsDir + "'");
    g_strLevelInfoString = std::move(texts->levelInfo);
    g_strMapInfoString = std::move(texts->mapInfo);

    const int w = o.portrait ? 576 : 1024, h = o.portrait ? 1024 : 576;
    HeadlessFrame frame(w, h);
    if (!frame.ready()) return kExitFailed;
    GameApp::fitDesignResolution(w, h);
    Director* director = Director::getInstance();

    // The real play screen, with its own HUD and board placement.
    g_nLevelIndex = o.level;
    Ptr<Scene> scene = GameLayer::scene();
    GameLayer* screen = GameLayer::getInstance();
    if (!scene || !screen) return usage("unknown level " + std::to_string(o.level));
    director->runWithScene(scene);
    BoardDriver::runUntilSettled(60 * 60);
    for (int i = 0; i < o.frames; ++i) director->mainLoop();
    const bool saved = frame.save(o.out, Size(float(w), float(h)));
    return saved ? 0 : kExitFailed;
}

}  // namespace

int layoutMain(int argc, char** argv) {
    if (argc < 4) return usage("--layout needs PATH and OUT.png");
    std::string animation;
    int frames = 0;
    float scale = 2.f;
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--animation" && i + 1 < argc) {
            animation = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            auto n = parseInt(argv[++i]);
            if (!n || *n < 0) return usage("--frames needs a count");
            frames = *n;
        } else if (a == "--scale" && i + 1 < argc) {
            auto n = parseInt(argv[++i]);
            if (!n || *n < 1) return usage("--scale needs a whole number");
            scale = float(*n);
        } else {
            return usage("unknown option '" + a + "'");
        }
    }
    return runLayout(argv[2], argv[3], animation, frames, scale);
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--layout") return layoutMain(argc, argv);
    if (argc < 4) return usage("missing arguments");
    Options o;
    auto level = parseInt(argv[1]);
    if (!level || *level < 1)
        return usage(std::string("LEVEL must be a level number, not '") + argv[1] + "'");
    o.level = *level;
    o.levelsDir = argv[2];
    o.out = argv[3];
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--portrait") {
            o.portrait = true;
        } else if (a == "--frames" && i + 1 < argc) {
            auto n = parseInt(argv[++i]);
            if (!n || *n < 0) return usage("--frames needs a count");
            o.frames = *n;
        } else {
            return usage("unknown option '" + a + "'");
        }
    }
    return run(o);
}
