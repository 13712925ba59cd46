/*
 * Builds the whole board in one pass: a hidden panel above the scene, a scrolling grid whose size
 * follows from the entry list, and an opener button outside the panel that shows it. Each grid
 * button carries its own copy of its entry, so a click needs nothing but the shared audio engine
 * and one status label. Starting or stopping music rewrites that label; effects leave it alone.
 */
#include "DemoSounds.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/app/GameSound.h"

namespace sugarlane {
namespace {

using namespace engine;

// Each side is 8 less than the cell's, which leaves an 8-unit gap between neighbours in the grid.
constexpr int kButtonWidth = 164;
constexpr int kButtonHeight = 40;
constexpr float kCellWidth = 172.f;
constexpr float kCellHeight = 48.f;
constexpr float kTitleFont = 14.f;
constexpr int kPanelZ = 50;  // over everything the demo shows

// What one button needs to play its file; `loop` counts only when `music` is set, since play()
// ignores it for effects.
struct SoundEntry {
    std::string label;
    std::string path;
    bool music;
    bool loop;
};

// The game's music (ids 0..6, 5 being no track, and the stage-clear jingle),
// then every effect in id order.
std::vector<SoundEntry> soundEntries() {
    std::vector<SoundEntry> entries;
    // A button shows the file's name without its folder and extension.
    auto stemOf = [](const std::string& path) {
        // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the name starts at the
        // beginning. For "a/bc.mp3" slash is 2 and the dot is at 4, giving "bc".
        const std::size_t slash = path.rfind('/') + 1;
        return path.substr(slash, path.rfind('.') - slash);
    };
    for (int id = 0; id < BGM_TABLE_SIZE; ++id) {
        // An id without a track yields null and gets no button; the test also keeps null out of
        // the string constructor.
        if (const char* file = bgmFile(id)) entries.push_back({stemOf(file), file, true, id != BGM_LEVEL_COMPLETE});
    }
    entries.push_back({stemOf(STAGE_CLEAR_MUSIC), STAGE_CLEAR_MUSIC, true, false});
    for (const char* path : gstrEffectSound) entries.push_back({stemOf(path), path, false, false});
    return entries;
}

// A rounded bar in one colour, made in memory like the demo's candies.
Texture* barTexture(const std::string& key, Color4B colour) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A key already in the cache wins and `colour` is then ignored, so each colour needs a key of
    // its own.
    if (Texture* t = cache->getTextureForKey(key)) return t;
    Image image;
    image.width = kButtonWidth;
    image.height = kButtonHeight;
    image.rgba.assign(std::size_t(kButtonWidth * kButtonHeight * 4), 0);
    const int r = 10;
    for (int y = 0; y < kButtonHeight; ++y) {
        for (int x = 0; x < kButtonWidth; ++x) {
            // dx and dy measure how far a pixel lies outside the rectangle inset by r, and are 0
            // within it. Pixel (3,3) gives 7 and 7, 98 against 100, and is painted; (2,3) gives
            // 113 and stays transparent.
            const int dx = std::max({r - x, x - (kButtonWidth - 1 - r), 0});
            const int dy = std::max({r - y, y - (kButtonHeight - 1 - r), 0});
            if (dx * dx + dy * dy > r * r) continue;
            uint8_t* p = &image.rgba[(std::size_t(y) * kButtonWidth + std::size_t(x)) * 4];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = colour.a;
        }
    }
    return cache->addImage(image, key);
}

ui::Button* makeButton(const std::string& label, bool music) {
    const char* normal = music ? "demo/sound-music" : "demo/sound-effect";
    barTexture(normal, music ? Color4B(70, 120, 200, 255) : Color4B(200, 80, 130, 255));
    barTexture("demo/sound-pressed", Color4B(250, 210, 90, 255));
    ui::Button* button = ui::Button::create(normal, "demo/sound-pressed");
    button->setTitleText(label);
    button->setTitleFontSize(kTitleFont);
    return button;
}

void play(const SoundEntry& entry, ui::Text* nowPlaying) {
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    if (entry.music) {
        audio->playBackgroundMusic(entry.path, entry.loop);
        if (nowPlaying) nowPlaying->setString("music: " + entry.label + (entry.loop ? " (loops)" : ""));
    } else {
        audio->playEffect(entry.path);
    }
}

}  // namespace

void addSoundBoard(Scene* scene, Size win) {
    // The dark backdrop is a child of its own: a colour layer tints its children.
    Layer* panel = Layer::create();
    if (!panel) return;
    panel->setVisible(false);
    scene->addChild(panel, kPanelZ);
    if (LayerColor* backdrop = LayerColor::create(Color4B(20, 12, 34, 235))) panel->addChild(backdrop, -1);

    // The click handlers hold this label as a plain pointer, so it must stay in the panel as long
    // as the buttons can be clicked.
    ui::Text* nowPlaying = ui::Text::create("music: none", "", 18.f);
    if (nowPlaying) {
        nowPlaying->setPosition(win.width * 0.5f, win.height - 28.f);
        panel->addChild(nowPlaying);
    }
    ui::Button* stop = makeButton("Stop music", true);
    stop->setPosition(kCellWidth * 0.5f + 8.f, win.height - 28.f);
    stop->addClickEventListener([nowPlaying](Ref*) {
        SimpleAudioEngine::getInstance()->stopBackgroundMusic();
        if (nowPlaying) nowPlaying->setString("music: none");
    });
    panel->addChild(stop);
    // The flag only picks the colour here; false gives the effect buttons' pink.
    ui::Button* close = makeButton("Close", false);
    close->setPosition(win.width - kCellWidth * 0.5f - 8.f, win.height - 28.f);
    Ptr<Layer> keepPanel(panel);
    close->addClickEventListener([keepPanel](Ref*) { keepPanel->setVisible(false); });
    panel->addChild(close);

    // The grid scrolls when the window is too small to show every button.
    const std::vector<SoundEntry> entries = soundEntries();
    // A width of 1024 gives 1008 / 172, so 5 columns; a narrow window still gets one, which keeps
    // the division below valid.
    const int columns = std::max(1, int((win.width - 16.f) / kCellWidth));
    const int rows = (int(entries.size()) + columns - 1) / columns;
    const Size view(columns * kCellWidth, win.height - 64.f);
    ui::ScrollView* grid = ui::ScrollView::create(view);
    if (!grid) return;
    grid->setDirection(ui::ScrollView::Direction::VERTICAL);
    grid->setClippingToBounds(true);
    // Never shorter than the view, so that a short list still starts at the top edge; rows are
    // placed downwards from `height`.
    const float height = std::max(view.height, rows * kCellHeight);
    grid->setContentSize(Size(view.width, height));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int column = int(i) % columns, row = int(i) / columns;
        ui::Button* button = makeButton(entries[i].label, entries[i].music);
        button->setPosition((column + 0.5f) * kCellWidth, height - (row + 0.5f) * kCellHeight);
        const SoundEntry entry = entries[i];
        button->addClickEventListener([entry, nowPlaying](Ref*) { play(entry, nowPlaying); });
        grid->addChild(button);
    }
    grid->setContentOffset(grid->minContainerOffset());  // the first row at the top
    grid->setPosition((win.width - view.width) * 0.5f, 8.f);
    panel->addChild(grid);

    ui::Button* open = makeButton("Sounds", true);
    open->setPosition(kCellWidth * 0.5f + 8.f, 60.f);  // in the band at the bottom
    open->addClickEventListener([keepPanel](Ref*) { keepPanel->setVisible(true); });
    scene->addChild(open, 5);
}

}  // namespace sugarlane
