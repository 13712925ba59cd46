// sugarlane-lab map: builds the level map headless in the lab's own store,
// runs 1.1 s (the automatic check), prints its state, then after each
// --scroll (the content moved through the scroll view, its delegate called,
// 0.1 s run) or --goto prints it again.

#include "LabMap.h"

#include <limits>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LabCommon.h"
#include "LabOutput.h"
#include "LabProgress.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/layout/LayoutModel.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/app/LaunchOverrides.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/board/BoardDriver.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/LevelLayer.h"

namespace {

// The director's frame interval is derived from this rate and the frame counts below assume it, as
// in 66 / 60 = 1.1 s, so changing it means working those counts out again.
constexpr int kFramesPerSecond = 60;
constexpr int kCheckFrames = 66;   // 1.1 s: the automatic check has run
constexpr int kAfterMoveFrames = 6;  // 0.1 s after each scroll or jump
constexpr int kPressFrames = 30;     // 0.5 s after a press: a dialog opens or slides out
constexpr int kMaxSide = 16384;

// One step after the first print. runMapCommand tells the kinds apart in a fixed order: a
// non-empty press wins, then jump, and what is left is a scroll by dy. parseMapArguments fills the
// fields by position, so their order matters.
struct MapStep {
    bool jump = false;  // --goto, else --scroll (or --press)
    float dy = 0.f;
    int level = 0;
    std::string press;  // --press NAME: a button of the top dialog, or of the map with none open
};

// Steps and settings keep the order of the command line. Steps run in that order, each starting
// from the map as the one before left it.
struct MapOptions {
    std::vector<SettingOverride> settings;
    std::optional<int64_t> now;
    std::vector<MapStep> steps;
    int width = 1024, height = 576;
    bool json = false;
};

// "WxH" in pixels, each side from 1 to kMaxSide.
bool parseSize(std::string_view text, MapOptions& options) {
    // "1024x576" splits at index 4 into 1024 and 576. Without an x both sides stay empty and the
    // size is refused.
    const auto x = text.find('x');
    auto width = x == std::string_view::npos ? std::nullopt : parseInt(text.substr(0, x));
    auto height = x == std::string_view::npos ? std::nullopt : parseInt(text.substr(x + 1));
    // The empty checks come before the dereferences, and the limits are tested before the casts to
    // int. On failure the options keep the size they had.
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide) return false;
    options.width = int(*width);
    options.height = int(*height);
    return true;
}

// Reading starts at index 2, past the program and command names. The argument reader and
// parseSettingOverride both get the same error string, so the caller finds the message in one
// place whichever of them failed.
std::optional<MapOptions> parseMapArguments(int argc, char** argv, std::string& error) {
    MapOptions options;
    LabArguments args(argc, argv, 2, "map", error);
    while (args.next()) {
        const std::string_view arg = args.arg();
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--set") {
            auto v = args.value();
            if (!v) return std::nullopt;
            auto setting = parseSettingOverride(*v, error);
            if (!setting) return std::nullopt;
            options.settings.push_back(*setting);
        } else if (arg == "--now") {
            auto now = args.integer("seconds since 1970", 0, std::numeric_limits<long long>::max());
            if (!now) return std::nullopt;
            options.now = *now;
        } else if (arg == "--scroll") {
            // Negative distances are allowed, because they move the view down: --scroll -200 gives
            // dy = -200.
            auto dy = args.integer("a whole number of units", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (!dy) return std::nullopt;
            options.steps.push_back({false, float(*dy), 0, {}});
        } else if (arg == "--press") {
            auto v = args.value();
            if (!v) return std::nullopt;
            // An empty name has to be refused here: a step with an empty press would later run as
            // a scroll by 0.
            if (v->empty()) return args.fail("--press needs a button name");
            options.steps.push_back({false, 0.f, 0, std::string(*v)});
        } else if (arg == "--goto") {
            // The message and the check both take their upper limit from LEVEL_COUNT, so they
            // cannot drift apart.
            const std::string what = "a level from 1 to " + std::to_string(LEVEL_COUNT);
            auto level = args.integer(what.c_str(), 1, LEVEL_COUNT);
            if (!level) return std::nullopt;
            options.steps.push_back({true, 0.f, int(*level), {}});
        } else if (arg == "--size") {
            auto v = args.value();
            if (!v) return std::nullopt;
            if (!parseSize(*v, options)) return args.fail("--size needs WxH in pixels, not '" + std::string(*v) + "'");
        } else {
            return args.unknown();
        }
    }
    return options;
}


// The map's state: what the level slots show, where the segments, the cloud
// and the marker stand, which dialogs are open.
struct MapState {
    // A view of the live map, made afresh for each print. It holds a reference and pointers and
    // owns nothing, so it must not outlive the map or the step. move is null for "enter", which
    // follows no step.
    const LevelLayer& map;
    const char* step;  // "enter", "scroll", "goto" or "press"
    const MapStep* move;
    // Counted by the caller over the whole scene, not just the map layer.
    int nodes;
    bool pressed = false;  // after --press: a shown, enabled button took it
};

// The content offset is the negative of how far up the view stands: an offset of -300 puts the
// view's lower edge at 300 in the content.
float viewBottom(const LevelLayer& map) { return -map.scrollView()->getContentOffset().y; }

// Taken from the progress global, while the coordinates printed beside it come from the marker
// node itself.
int markerLevel() { return g_nAvailableLevelIndex; }

// Writes one object without a trailing newline; the caller adds it to keep one state per line.
std::string mapJson(const MapState& s) {
    const LevelLayer& map = s.map;
    LabJson json;
    json.beginObject();
    json.field("step", s.step);
    if (s.move && !s.move->press.empty())
        json.beginObject("press").field("name", std::string_view(s.move->press)).field("pressed", s.pressed).endObject();
    if (s.move && s.move->jump) json.field("goto", s.move->level);
    if (s.move && !s.move->jump) json.field("scroll", double(s.move->dy));
    json.field("open", g_nAvailableLevelIndex).field("level", g_nLevelIndex).field("blockEnd", map.blockEnd());
    json.field("contentHeight", double(map.scrollView()->getContentSize().height));
    json.field("offset", double(viewBottom(map)));
    json.field("viewHeight", double(map.scrollView()->getViewSize().height));
    json.beginObject("cloud").field("y", double(map.cloud()->getPositionY())).field("comingSoon", map.cloudShowsComingSoon()).endObject();
    json.beginObject("marker")
        .field("level", markerLevel())
        .field("x", double(map.marker()->getPositionX()))
        .field("y", double(map.marker()->getPositionY()))
        .endObject();
    json.field("coins", int(map.shownCoins()));
    json.field("pendingAction", map.m_nPendingAction);
    // Without an application object the day is given as 0.
    json.field("sequenceDay", g_App ? g_App->getSequenceDay() : 0);
    json.beginArray("dialogs");
    // Array elements carry no key, hence the null name.
    for (int tag : map.openDialogs()) json.field(nullptr, tag);
    json.endArray();
    json.beginArray("segments");
    for (const auto& segment : map.segments()) {
        json.beginObject()
            .field("index", segment->index)
            .field("firstLevel", segment->firstLevel)
            .field("y", double(segment->node->getBoundingBox().getMinY()))
            .field("height", double(segment->node->getBoundingBox().size.height))
            .endObject();
    }
    json.endArray();
    json.beginArray("slots");
    for (const auto& segment : map.segments()) {
        for (const LevelButton& slot : segment->buttons) {
            // A slot without a button counts as not enabled; mapText uses the same test for its
            // open mark.
            const bool enabled = slot.button() && slot.button()->isEnabled();
            // Hidden slots are listed too, with visible false, whereas the text form leaves them
            // out. A missing or hidden number label gives an empty text.
            json.beginObject()
                .field("level", slot.shownLevel())
                .field("visible", slot.slot()->isVisible())
                .field("enabled", enabled)
                .field("text", slot.number() && slot.number()->isVisible() ? slot.number()->getString() : std::string())
                .field("stars", slot.starsShown())
                .field("witch", slot.witchShown())
                .endObject();
        }
    }
    json.endArray();
    json.field("nodes", s.nodes);
    json.endObject();
    return json.text();
}

// The text form: a summary line, the segments, then the slots in view.
std::string mapText(const MapState& s) {
    const LevelLayer& map = s.map;
    std::string out;
    char line[256];
    // The leading space belongs to the value, so "enter" prints with nothing after it. The cast to
    // int prints a scroll as 200 and not 200.000000.
    const std::string move =
        s.move ? " " + (s.move->jump ? std::to_string(s.move->level) : std::to_string(int(s.move->dy))) : "";
    // The view is printed as its lower and upper edge: a bottom of 300 with a view 576 high reads
    // 300.0..876.0. snprintf cuts a line that is too long for the buffer instead of overrunning
    // it.
    std::snprintf(line, sizeof line,
                  "%s%s: open %d, level %d, block end %d, view %.1f..%.1f of %.1f, %d coins, %d nodes%s\n", s.step,
                  move.c_str(),
                  g_nAvailableLevelIndex, g_nLevelIndex, map.blockEnd(), double(viewBottom(map)),
                  double(viewBottom(map) + map.scrollView()->getViewSize().height),
                  double(map.scrollView()->getContentSize().height), int(map.shownCoins()), s.nodes,
                  map.cloudShowsComingSoon() ? ", cloud: coming soon" : "");
    out += line;
    std::snprintf(line, sizeof line, "  cloud at %.1f, marker on %d at (%.1f, %.1f)\n", double(map.cloud()->getPositionY()),
                  markerLevel(), double(map.marker()->getPositionX()), double(map.marker()->getPositionY()));
    out += line;
    for (const auto& segment : map.segments()) {
        // The segment number is printed from 1 here, while the JSON form gives the index from 0.
        // The last level is inclusive: first level 1 with 20 slots reads 1..20.
        std::snprintf(line, sizeof line, "  segment %d: levels %d..%d, %.1f..%.1f\n", segment->index + 1,
                      segment->firstLevel, segment->firstLevel + segment->slotCount() - 1,
                      double(segment->node->getBoundingBox().getMinY()), double(segment->node->getBoundingBox().getMaxY()));
        out += line;
    }
    std::string shown = "  slots:";
    for (const auto& segment : map.segments()) {
        for (const LevelButton& slot : segment->buttons) {
            if (!slot.slot()->isVisible()) continue;
            const bool open = slot.button() && slot.button()->isEnabled();
            // An open level 7 with three stars reads 7***, an open one without stars 7, and one
            // that is not open 7#. A trailing w is added when the slot shows its witch.
            shown += " " + std::to_string(slot.shownLevel()) + (open ? std::string(size_t(slot.starsShown()), '*') : "#") +
                     (slot.witchShown() ? "w" : "");
        }
    }
    out += shown + "\n";
    // The line is left out when no dialog is open; the JSON form prints an empty array instead.
    if (!map.openDialogs().empty()) {
        out += "  dialogs:";
        for (int tag : map.openDialogs()) out += " " + std::to_string(tag);
        out += "\n";
    }
    return out;
}

}  // namespace

// Arguments are parsed before anything is set up, so a mistake in them costs no start-up and
// prints no map. The locals below are destroyed in reverse order, which takes the scene down
// before the host, and the host before the application.
int runMapCommand(int argc, char** argv) {
    std::string error;
    const auto options = parseMapArguments(argc, argv, error);
    if (!options) return usageError(error);
    // Made before any setting is written or loaded and kept to the end of the command, so that the
    // whole run works on the lab's own store.
    const PrivateProgress progress;
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The search paths must be in place before the layout is looked up on the next line.
    files.setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR, SUGARLANE_DATA_FROM_PROGRAM);
    if (!files.isFileExist(engine::layoutFileForPath(LevelLayer::MAP_LAYOUT))) {
        return usageError(std::string("the map's layout ") + LevelLayer::MAP_LAYOUT +
                    " is not there: build the generated assets first (cmake --build build)");
    }
    initialize();
    // The clock is set before the progress loads and the map is built, so both see the chosen
    // time.
    if (options->now) startClockAt(*options->now);
    // The overrides go into the store first because loadSetting reads from it; written afterwards
    // they would miss the load.
    applySettingOverrides(options->settings);
    GameApp app;
    g_App = &app;
    app.loadSetting();

    engine::HeadlessHost::Options hostOptions;
    hostOptions.mode = engine::HeadlessHost::Mode::Simulation;
    hostOptions.width = options->width;
    hostOptions.height = options->height;
    engine::HeadlessHost host(hostOptions);
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / kFramesPerSecond);
    // The design resolution is fitted before the scene is created, so the map is laid out for the
    // requested screen.
    GameApp::fitDesignResolution(options->width, options->height);
    // This reference keeps the scene, and with it the raw map pointer below, alive even if the
    // director moves on to another scene. The check at the top of the step loop relies on that.
    engine::Ptr<engine::Scene> scene(LevelLayer::scene());
    director->runWithScene(scene.get());
    // Null when the scene has no child with this tag or the child is of another type.
    auto* map = dynamic_cast<LevelLayer*>(scene->getChildByTag(LEVEL_LAYER_TAG));
    if (!map) return usageError("the map did not open");

    // Serves every state but a press, which has to report pressed as well and so builds its own
    // MapState below.
    const auto print = [&](const char* step, const MapStep* move) {
        const MapState state{*map, step, move, engine::countNodes(scene.get())};
        const std::string text = options->json ? mapJson(state) + "\n" : mapText(state);
        std::fputs(text.c_str(), stdout);
    };
    host.step(kCheckFrames);
    print("enter", nullptr);
    for (const MapStep& step : options->steps) {
        // The map may have left for another screen (a pending level opening).
        if (director->getRunningScene() != scene.get()) break;
        bool pressed = false;
        if (!step.press.empty()) {
            // An open dialog takes the press even when it has no such button; the map's own
            // buttons are searched only when no dialog is open.
            const std::vector<DialogLayer*> open = openDialogsOn(map);
            if (!open.empty()) {
                pressed = open.back()->press(step.press);
            } else if (auto* b = dynamic_cast<engine::ui::Widget*>(map->getChildByNameRecursive(step.press))) {
                // A hidden or disabled widget is not tapped, and the step reports pressed as
                // false.
                pressed = b->isVisible() && b->isEnabled();
                if (pressed) BoardDriver::tapNode(*b);
            }
            // The frames run whether or not something was pressed, so later steps start at the
            // same game time either way.
            host.step(kPressFrames);
            const MapState state{*map, "press", &step, engine::countNodes(scene.get()), pressed};
            const std::string text = options->json ? mapJson(state) + "\n" : mapText(state);
            std::fputs(text.c_str(), stdout);
            continue;
        }
        if (step.jump) {
            map->gotoLevel(step.level);
        } else {
            engine::ui::ScrollView* view = map->scrollView();
            // The content moves against the view: from an offset of -300, a dy of 200 gives -500,
            // and the view's lower edge goes from 300 to 500.
            view->setContentOffset(view->getContentOffset() - engine::Vec2(0.f, step.dy), false);
        }
        host.step(kAfterMoveFrames);
        print(step.jump ? "goto" : "scroll", &step);
    }
    // Steps left over because the map gave way to another screen do not change the exit status.
    return 0;
}
