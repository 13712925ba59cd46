/*
 * Turns the command line into an Options value or a single error message. One loop reads the
 * arguments from left to right and checks each value by itself; the rules that involve several
 * arguments come after the loop, when the whole set is known, so they do not depend on the order
 * typed. The first failure ends the parse. Help and version only set flags, so a bad argument
 * after them is still reported.
 */
#include "Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "game/screens/DialogShowcase.h"

namespace sugarlane {
namespace {

// Asks the showcase for its names, so the parser accepts what the game can open. The list in the
// --dialog error message and the one in helpText() are written by hand and must follow when a
// dialog is added.
bool isDialogName(std::string_view name) {
    for (const std::string& n : dialogs::showcaseNames())
        if (n == name) return true;
    return false;
}

// Largest window or frame side accepted; far beyond any screen, small enough
// that width * height * 4 bytes cannot overflow.
constexpr int kMaxSide = 16384;
// Ten hours of frames: a typo guard, not a real limit.
constexpr int kMaxFrames = 60 * 60 * 60 * 10;

// Succeeds only when the whole text is one number that fits T: "12x", "+5", " 5" and an
// overflowing value all fail. A minus sign is accepted for signed types, so callers check the
// range themselves. On failure `out` may already have changed ("12x" leaves 12), so a caller must
// not use it then.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Splits at the first x of either case: "1024x576" gives 1024 and 576. A second x stays in the
// height and fails there, as "20x30" does in "10x20x30"; a missing side fails as empty text. As
// with parseNumber, w and h may have changed even when the result is false.
bool parseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= kMaxSide && h <= kMaxSide;
}

}  // namespace

// Kept to one line because parseOptions appends it to the message for an unknown argument.
const char* usage() {
    return "usage: sugarlane [--size WxH] [--seed N] [--level N] [--levels DIR] [--screen splash|menu|map|play|loading] "
           "[--set KEY=N ...] [--now T] [--demo] [--bridge rate|exit|popup] [--booster NAME ...] "
           "[--dialog NAME] [--fake-ads] [--record FILE | --replay FILE] "
           "[--headless [--frames N] [--screenshot FILE.png]]";
}

// Nothing ties this text to the parser: a new argument, or a change to the values one accepts, has
// to be made here as well as in parseOptions().
const char* helpText() {
    return "Sugar Lane, a match-3 puzzle game.\n"
           "\n"
           "Options:\n"
           "  --size WxH           window size, or headless frame size, in pixels (default 1024x576)\n"
           "  --seed N             replace every random seed the game makes (replays)\n"
           "  --level N            open the play screen of level N directly (default: the splash,\n"
           "                       then the start menu)\n"
           "  --levels DIR         read the levels from DIR/ld.json and DIR/md.json\n"
           "  --screen SCREEN      start on the splash (splash, the default without --level), the\n"
           "                       start menu (menu), the level map (map), the play screen of the\n"
           "                       saved open level or of --level (play) or the loading screen\n"
           "                       before the map (loading)\n"
           "  --set KEY=N          set an integer key of the saved progress for this run only\n"
           "                       (repeatable; the saved progress itself is not changed)\n"
           "  --now T              start the clock at T seconds since 1970; it runs with the frames\n"
           "  --booster NAME       start the first level with booster NAME (add3, double_snow,\n"
           "                       double_bomb), paid from stock or coins; may be repeated\n"
           "  --dialog NAME        open one dialog on its screen after the first frame: target,\n"
           "                       coinshop, daily, rate (on the map), complete, continue, failed,\n"
           "                       quit, toolshop (on the play screen); runs on a scratch copy of\n"
           "                       the saved progress, which is never changed\n"
           "  --fake-ads           for developers: adverts count as ready and a requested video\n"
           "                       pays on the next frame (no advert is shown)\n"
           "  --demo               run the engine demo instead of the game\n"
           "  --bridge CALL        after the first frame make the host call CALL: rate (open the\n"
           "                       rating page), exit (ask whether to leave), popup (cross-promotion)\n"
           "  --record FILE        write the run's seed, clock, start and saved progress, then\n"
           "                       every touch, key and window change with its frame number, to\n"
           "                       FILE as JSON lines (without --seed and --now the run picks\n"
           "                       both and its clock runs with the frames)\n"
           "  --replay FILE        play a recorded run back frame-exact, in a window or with\n"
           "                       --headless, on a scratch copy of the progress it started from;\n"
           "                       in a window the mouse and keys take over after its last frame\n"
           "  --headless           no window and no sound: run a fixed number of frames and exit\n"
           "  --frames N           frames of 1/60 s to run (headless default 60; in a window,\n"
           "                       quit after N frames)\n"
           "  --screenshot FILE    with --headless: write the last frame to FILE as PNG\n"
           "  --report-first-frame print the wall-clock time when the first frame is on screen\n"
           "  -h, --help           print this help and exit\n"
           "  --version            print the version and exit\n"
           "\n"
           "Exit status: 0 done, 1 no display or a failed run, 2 a bad argument.\n"
           "Saved progress: $XDG_DATA_HOME/sugarlane/settings.db (or ~/.local/share/sugarlane/).\n";
}

// Skips argv[0], the program name. When an argument with a single value is repeated the last one
// wins, while --set and --booster add to their lists with each use.
ParseResult parseOptions(int argc, const char* const* argv) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result with the message filled in. Options read before the failure are
    // still in it, so the caller has to look at `error` before using any of them.
    auto fail = [&r](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument, whatever it looks like, and moves `i` past it so that the loop
        // does not read it again as an option. In "--now -5" the -5 is therefore taken as the
        // value and refused by the range check. Returns false at the end of the command line,
        // leaving `i` and `out` as they were.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--report-first-frame") {
            o.reportFirstFrame = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--frames") {
            if (!value(v)) return fail("--frames needs a number of frames");
            if (!parseNumber(v, o.frames) || o.frames < 0 || o.frames > kMaxFrames) {
                return fail("--frames: \"" + std::string(v) + "\" is not a frame count (0 to " +
                            std::to_string(kMaxFrames) + ")");
            }
            // Remembered apart from the number because the last step of the parse must tell a
            // typed count from the default one.
            o.framesGiven = true;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (arg == "--size") {
            if (!value(v)) return fail("--size needs WxH, e.g. 1024x576");
            if (!parseSize(v, o.width, o.height)) {
                return fail("--size: \"" + std::string(v) + "\" is not WxH with sides 1 to " + std::to_string(kMaxSide));
            }
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--level") {
            if (!value(v)) return fail("--level needs a level number");
            if (!parseNumber(v, o.level) || o.level < 1) {
                return fail("--level: \"" + std::string(v) + "\" is not a level number (1 or more)");
            }
        } else if (arg == "--bridge") {
            // The same three words are compared in queueBridgeCall(), which does nothing for a
            // word it does not know, so a new call has to be added in both places.
            if (!value(v) || (v != "rate" && v != "exit" && v != "popup"))
                return fail("--bridge needs rate, exit or popup");
            o.bridgeCall = v;
        } else if (arg == "--booster") {
            // The position in this table is the booster's number, and prepareGame() uses that
            // number both as the slot and as the value put in it: "double_snow" is 1 and fills
            // slot 1 with 1. Reordering the names would therefore start the level with a different
            // booster.
            static constexpr const char* kBoosters[] = {"add3", "double_snow", "double_bomb"};
            int booster = -1;
            if (value(v))
                for (int b = 0; b < 3; ++b)
                    if (v == kBoosters[b]) booster = b;
            // A missing value and an unknown name both leave -1, so one message serves for both.
            if (booster < 0) return fail("--booster needs add3, double_snow or double_bomb");
            o.boosters.push_back(booster);
        } else if (arg == "--dialog") {
            if (!value(v) || !isDialogName(v))
                return fail("--dialog needs target, coinshop, daily, rate, complete, continue, failed, quit or toolshop");
            o.dialog = v;
            // The dialog can open only while its own screen is running, so the run has to start
            // there; otherwise queueDialog() just logs an error.
            o.screen = dialogs::opensOnMap(o.dialog) ? GameApp::LaunchOptions::Start::Map : GameApp::LaunchOptions::Start::Play;
        } else if (arg == "--fake-ads") {
            o.fakeAds = true;
        } else if (arg == "--levels") {
            if (!value(v) || v.empty()) return fail("--levels needs a folder holding ld.json and md.json");
            o.levelsDir = v;
        } else if (arg == "--screen") {
            using Start = GameApp::LaunchOptions::Start;
            if (!value(v)) return fail("--screen needs splash, menu, map, play or loading");
            if (v == "splash") o.screen = Start::Splash;
            else if (v == "menu") o.screen = Start::Menu;
            else if (v == "map") o.screen = Start::Map;
            else if (v == "play") o.screen = Start::Play;
            else if (v == "loading") o.screen = Start::Loading;
            else return fail("--screen: \"" + std::string(v) + "\" is not splash, menu, map, play or loading");
            // Keeps --level from choosing the screen after the loop: "--level 5 --screen map"
            // starts on the map, in either order.
            o.screenGiven = true;
        } else if (arg == "--set") {
            if (!value(v)) return fail("--set needs KEY=N");
            std::string error;
            auto setting = parseSettingOverride(v, error);
            if (!setting) return fail(error);
            o.settings.push_back(*setting);
        } else if (arg == "--now") {
            if (!value(v)) return fail("--now needs seconds since 1970");
            // Parsed into a local first, so that the option is set only from a value that passed
            // the check.
            int64_t now = 0;
            if (!parseNumber(v, now) || now < 0) return fail("--now: \"" + std::string(v) + "\" is not seconds since 1970");
            o.now = now;
        } else if (arg == "--record" || arg == "--replay") {
            if (!value(v) || v.empty()) return fail(std::string(arg) + " needs a file name");
            (arg == "--record" ? o.record : o.replay) = v;
        } else if (arg == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            int64_t seed = 0;
            // Negative seeds are accepted; the value only has to fit a signed 64-bit integer.
            if (!parseNumber(v, seed)) return fail("--seed: \"" + std::string(v) + "\" is not a whole number");
            o.seed = seed;
        } else {
            // Arguments are compared whole, so the joined form "--level=5" and stray words end up
            // here too.
            return fail("unknown argument \"" + std::string(arg) + "\"; " + usage());
        }
    }
    if (!o.screenshot.empty() && !o.headless) return fail("--screenshot needs --headless");
    // A designer's --level opens that level's play screen at once.
    if (!o.screenGiven && o.level > 0) o.screen = GameApp::LaunchOptions::Start::Play;
    // prepareGame() returns at once for the demo, so a level or a start screen would have no
    // effect; they are refused rather than dropped in silence.
    if (o.demo && (o.level > 0 || !o.levelsDir.empty() || o.screenGiven || !o.settings.empty())) {
        return fail("--demo runs the engine demo; it takes no --level, --levels, --screen or --set");
    }
    if (o.demo && !o.bridgeCall.empty()) return fail("--demo runs the engine demo; it takes no --bridge");
    if (o.demo && !o.boosters.empty()) return fail("--demo runs the engine demo; it takes no --booster");
    if (o.demo && (!o.dialog.empty() || o.fakeAds)) return fail("--demo runs the engine demo; it takes no --dialog or --fake-ads");
    if (!o.replay.empty()) {
        // The recording says how the run started.
        if (o.level > 0 || !o.levelsDir.empty() || o.screenGiven || !o.settings.empty() || o.now || o.seed ||
            !o.boosters.empty() || !o.dialog.empty() || o.fakeAds || !o.bridgeCall.empty() || o.demo) {
            return fail("--replay starts the run as it was recorded; it takes only --headless, --frames, --screenshot "
                        "and --record");
        }
        // A replay may be recorded again, but into another file; the two names are compared as
        // written.
        if (o.record == o.replay) return fail("--record and --replay name the same file");
    }
    if (o.demo && !o.record.empty()) return fail("--demo runs the engine demo; it takes no --record");
    // The default count is meant for headless runs. A window without --frames gets 0, which
    // runWindow() passes on as its frame limit and which lets it run until it is closed; "--frames
    // 120" keeps 120. This has to wait for the end of the loop, since --headless may be the last
    // argument.
    if (!o.headless && !o.framesGiven) o.frames = 0;
    return r;
}

}  // namespace sugarlane
