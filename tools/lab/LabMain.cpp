// sugarlane-lab: shows a level's board after set-up, or plays swaps on it,
// running the real board headless on the director's frame clock (60 frames
// per second, no window, no sound).
//
//   sugarlane-lab show LEVEL [--board N] [--levels DIR] [--seed N] [--json]
//   sugarlane-lab play LEVEL STEP... [--levels DIR] [--seed N] [--json]
//     STEP: --swap C,R,D | --arm TOOL | --tool TOOL C,R
//   both also take --booster NAME, --own NAME=N, --coins N
//   rate LEVEL... --runs N, solve LEVEL...: the bots (LabBots.h)
//   catalogue --runs N ... --out DIR, catalogue merge: the bots over every level (LabCatalogue.h)
//
// Exit status: 0 done; 2 bad arguments or unknown level (one line on
// stderr); 3 the board did not come to rest within 120 s of game time.

#include <array>
#include <charconv>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LabBots.h"
#include "LabProofs.h"
#include "LabCatalogue.h"
#include "LabCommon.h"
#include "LabMap.h"
#include "LabOutput.h"
#include "LabProgress.h"
#include "LabReplay.h"
#include "engine/input/InputJournal.h"
#include "engine/base/Clock.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/FramesWatched.h"
#include "engine/scene/Scene.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "game/app/GameApp.h"
#include "game/app/GameSound.h"
#include "game/app/RecordingBridgeHost.h"
#include "game/app/ZuBridge.h"
#include "game/app/LaunchOverrides.h"
#include "game/board/BoardDriver.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/play/PlayDialog.h"
#include "game/play/GameLayer.h"
#include "game/screens/DialogLayer.h"

namespace {

constexpr int kExitNotQuiet = 3;
constexpr int kFramesPerSecond = 60;
// A board that has not come to rest after this much game time is stuck.
constexpr int kMaxSettleFrames = 120 * kFramesPerSecond;

// One step of `play`, in the order given: a swap, a tool step or a press.
struct LabStep {
    bool isSwap = true;
    bool isPress = false;
    LabSwap swap;
    LabToolUse tool;
    LabPress press;
    // A proof's swap: first wait, as the bots do, until the board offers a move.
    bool waitForMove = false;
};

struct Options {
    bool play = false;
    int level = 0;
    int board = 1;
    std::vector<LabStep> steps;
    std::vector<int> boosters;              // BOOSTER ids, each fills its own slot
    std::vector<std::pair<int, int>> owned;  // (tool 0..3 or booster 4..6, count)
    std::optional<int> coins;
    std::vector<SettingOverride> settings;  // --set KEY=N, before the progress loads
    std::optional<int64_t> now;             // --now T
    std::string levelsDir;
    std::optional<long long> seed;
    bool json = false;
    bool fakeAds = false;  // adverts ready; a requested video pays on the next frame
    std::string record;    // play --record FILE: the run's input journal
};

// Ends the lab's recording before the host resets the director's frame count.
struct RecordingGuard {
    ~RecordingGuard() { engine::journal::stopRecording(); }
};

// "C,R,D" with column and row 0..8 and direction 1..4.
std::optional<LabSwap> parseSwap(std::string_view text, std::string& error) {
    int values[3];
    for (int k = 0; k < 3; ++k) {
        const auto comma = text.find(',');
        const std::string_view part = k < 2 ? text.substr(0, comma) : text;
        if ((k < 2 && comma == std::string_view::npos) || (k == 2 && text.find(',') != std::string_view::npos)) {
            error = "malformed --swap '" + std::string(text) + "' (want C,R,D)";
            return std::nullopt;
        }
        auto v = parseInt(part);
        if (!v) {
            error = "malformed --swap value '" + std::string(part) + "' (want C,R,D)";
            return std::nullopt;
        }
        values[k] = int(*v);
        if (k < 2) text.remove_prefix(comma + 1);
    }
    if (values[0] < 0 || values[0] > 8 || values[1] < 0 || values[1] > 8) {
        error = "cell " + std::to_string(values[0]) + "," + std::to_string(values[1]) + " is outside columns and rows 0..8";
        return std::nullopt;
    }
    if (values[2] < 1 || values[2] > 4) {
        error = "direction " + std::to_string(values[2]) + " is not 1 (up), 2 (down), 3 (left) or 4 (right)";
        return std::nullopt;
    }
    LabSwap swap;
    swap.column = values[0];
    swap.row = values[1];
    swap.direction = values[2];
    return swap;
}

constexpr const char* kHelp =
    "usage: sugarlane-lab show LEVEL [--board N] [--levels DIR] [--seed N] [--json]\n"
    "       sugarlane-lab play LEVEL STEP... [--levels DIR] [--seed N] [--json]\n"
    "       sugarlane-lab map [--set KEY=N ...] [--now T] [--scroll DY ...] [--goto LEVEL] [--press NAME ...]\n"
    "                         [--size WxH] [--json]\n"
    "       sugarlane-lab rate LEVEL... --runs N [--seed S] [--levels DIR]\n"
    "       sugarlane-lab solve LEVEL... [--seed S] [--tries N] [--levels DIR]\n"
    "       sugarlane-lab proofs FILE [--part K/M] [--levels DIR]\n"
    "       sugarlane-lab catalogue --runs N [--seed S] [--jobs J] [--shard K/M] [--solve [--tries N]]\n"
    "                     [--level-timeout SECONDS] [--levels DIR]\n"
    "                               --out DIR\n"
    "       sugarlane-lab catalogue merge SHARD_DIR... --out DIR\n"
    "       sugarlane-lab replay FILE [--json]\n"
    "       sugarlane-lab --help | --version\n"
    "  STEP: --swap C,R,D | --arm TOOL | --tool TOOL C,R | --press NAME\n"
    "        (both commands: --booster, --own, --coins, --fake-ads)\n"
    "\n"
    "Plays a level of Sugar Lane on the real board, headless, at 60 frames per second of game time.\n"
    "\n"
    "Commands:\n"
    "  show LEVEL        print the board once it has come to rest after set-up\n"
    "  play LEVEL        print the board after set-up, then after each step\n"
    "  map               build the level map, run 1.1 s, print it; then after each\n"
    "                    --scroll DY (the view moves DY units up the map, down when\n"
    "                    negative) or --goto LEVEL, run 0.1 s and print it again\n"
    "  rate LEVEL...     a human-like player plays N seeded runs of each level (seeds S, S+1, ...);\n"
    "                    one JSON line per level: win rate, moves left on wins, stars, score,\n"
    "                    share of runs that needed a reshuffle\n"
    "  solve LEVEL...    a player that looks ahead (each candidate swap tried in a forked copy of\n"
    "                    the game) plays seed S; one proof line per level: level, seed, swaps,\n"
    "                    won, score, stars, which play LEVEL --seed S --swaps-from FILE replays\n"
    "  proofs FILE       replay every proof line of FILE (one per level, from solve) and check\n"
    "                    that each level of the catalogue ends as proved; exit 1 when one does not\n"
    "  catalogue         rate (and with --solve solve) every level, J at a time, and write the report\n"
    "                    to DIR: levels.jsonl, proofs.jsonl, summary.md (levels outside their band of\n"
    "                    plan.jsonl, levels the solver lost) and the pictures win-rate.png, stars.png,\n"
    "                    moves-left.png; the same files whatever J or the shards\n"
    "  catalogue merge   join the folders of all shards of one run into that run's report\n"
    "  replay FILE       play a recorded run (sugarlane --record, the touch soak's --record or\n"
    "                    play --record) through the whole game, frame-exact, and print the board\n"
    "                    at its last frame (exit 4 when it ended off the play screen)\n"
    "Options:\n"
    "  --board N         show: board N of a level with several boards (default 1)\n"
    "  --swap C,R,D      play: touch cell (column C, row R, 0..8) and drag in direction D\n"
    "                    (1 up, 2 down, 3 left, 4 right); may be repeated\n"
    "  --arm TOOL        play: click the HUD button of TOOL (bomb, crane, hammer, shuffle)\n"
    "  --tool TOOL C,R   play: arm TOOL by its button unless armed, then tap cell C,R\n"
    "  --press NAME      map: press the button NAME of the topmost dialog, or of the map with\n"
    "                    none open (btnbonus, btnAddCoin ...), then run 0.5 s and print\n"
    "                    play: press the button NAME of the topmost dialog (btnContinue, btnClose,\n"
    "                    btnRetry, btnNext ...), then run until the screen is quiet or the level\n"
    "                    ends again; after a continue, later swaps are played\n"
    "  --fake-ads        adverts count as ready and a requested video pays on the next frame\n"
    "  --booster NAME    start with booster NAME (add3, double_snow, double_bomb); may be repeated\n"
    "  --own NAME=N      own N of a tool or booster (default 2 of each)\n"
    "  --coins N         own N coins (default 50)\n"
    "  --set KEY=N       set an integer key of the lab's saved progress before it loads; repeatable\n"
    "  --now T           the clock starts at T seconds since 1970 and runs with the frames\n"
    "  --scroll DY       map: move the view DY units up the map (down when negative); repeatable\n"
    "  --goto LEVEL      map: scroll so that LEVEL stands a third of the view up; repeatable\n"
    "  --size WxH        map: the screen in pixels (default 1024x576; 576x1024 is portrait)\n"
    "  --swaps-from FILE play: the swaps of FILE's proof line of LEVEL (from solve), each\n"
    "                    once the board offers a move\n"
    "  --record FILE     play: write the run's seed, clock, progress and every touch with its\n"
    "                    frame number to FILE as JSON lines (sugarlane --replay FILE shows it)\n"
    "  --runs N          rate, catalogue: play N runs of each level\n"
    "  --tries N         solve, catalogue --solve: try seeds S to S+N-1 and keep the first one won\n"
    "                    (default 1)\n"
    "  --part K/M        proofs: replay only the K-th, (K+M)-th ... levels of the catalogue\n"
    "  --jobs J          catalogue: play J levels at a time (default: every core)\n"
    "  --shard K/M       catalogue: play only the K-th of M slices (every M-th level from the K-th)\n"
    "  --solve           catalogue: solve every level too\n"
    "  --level-timeout SECONDS  catalogue: stop a level's process after SECONDS (default: no limit);\n"
    "                    the level is reported as timed out, as a level that could not be played\n"
    "  --out DIR         catalogue: the report's folder\n"
    "  --levels DIR      read the levels from DIR/ld.json and DIR/md.json\n"
    "  --seed N          seed the random generator with N, for a repeatable run\n"
    "  --json            print one JSON object per board state, one per line\n"
    "  -h, --help        print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 (proofs) a level that does not end as proved, (catalogue) some level could not\n"
    "be played or timed out, 2 a bad argument, an unknown level or board, (map) no generated layouts, (catalogue) an\n"
    "unwritable folder or shards of different runs,\n"
    "3 the board did not come to rest within 120 s of game time, 4 (replay) the run ended off the play screen.\n";

// Tool names bomb, crane, hammer, shuffle; -1 for anything else.
int toolNamed(std::string_view name) {
    for (int t = 0; t < TOOL_COUNT; ++t)
        if (name == labToolName(t)) return t;
    return -1;
}

int boosterNamed(std::string_view name) {
    for (const BoosterInfo& booster : g_BoosterInfos)
        if (name == booster.name) return booster.id;
    return -1;
}

// "C,R" with column and row 0..8.
bool parseCell(std::string_view text, int& column, int& row, std::string& error) {
    const auto comma = text.find(',');
    auto c = comma == std::string_view::npos ? std::nullopt : parseInt(text.substr(0, comma));
    auto r = comma == std::string_view::npos ? std::nullopt : parseInt(text.substr(comma + 1));
    if (!c || !r) {
        error = "malformed cell '" + std::string(text) + "' (want C,R)";
        return false;
    }
    if (*c < 0 || *c > 8 || *r < 0 || *r > 8) {
        error = "cell " + std::to_string(*c) + "," + std::to_string(*r) + " is outside columns and rows 0..8";
        return false;
    }
    column = int(*c);
    row = int(*r);
    return true;
}

// "NAME=N": a tool or booster name and a count from 0.
bool parseOwned(std::string_view text, std::pair<int, int>& owned, std::string& error) {
    const auto equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const int tool = toolNamed(name), booster = boosterNamed(name);
    auto n = equals == std::string_view::npos ? std::nullopt : parseInt(text.substr(equals + 1));
    if (tool < 0 && booster < 0) {
        error = "--own: no tool or booster named '" + std::string(name) +
                "' (want bomb, crane, hammer, shuffle, add3, double_snow or double_bomb)";
        return false;
    }
    if (!n || *n < 0 || *n > 1000000) {
        error = "--own needs NAME=N with a count from 0, not '" + std::string(text) + "'";
        return false;
    }
    owned = {tool >= 0 ? tool : TOOL_COUNT + booster, int(*n)};
    return true;
}

// Reads one option of show or play into `options`; false, with `error` set, on a mistake.
bool readPlayOption(LabArguments& args, Options& options) {
    const std::string_view arg = args.arg();
    if (arg == "--json") {
        options.json = true;
    } else if (arg == "--fake-ads") {
        options.fakeAds = true;
    } else if (arg == "--levels") {
        auto folder = args.value();
        if (!folder) return false;
        options.levelsDir = std::string(*folder);
    } else if (arg == "--seed") {
        auto seed = args.seed();
        if (!seed) return false;
        options.seed = *seed;
    } else if (arg == "--board" && !options.play) {
        auto board = args.integer("a board number from 1", 1, 1000);
        if (!board) return false;
        options.board = *board;
    } else if (arg == "--swap" && options.play) {
        auto v = args.value();
        if (!v) return false;
        auto swap = parseSwap(*v, args.error());
        if (!swap) return false;
        LabStep step;
        step.swap = *swap;
        options.steps.push_back(step);
    } else if (arg == "--swaps-from" && options.play) {
        auto v = args.value();
        if (!v) return false;
        std::vector<std::array<int, 3>> swaps;
        if (!readProofSwaps(std::string(*v), options.level, swaps, args.error())) return false;
        for (const auto& [column, row, direction] : swaps) {
            LabStep step;
            step.swap.column = column;
            step.swap.row = row;
            step.swap.direction = direction;
            step.waitForMove = true;
            options.steps.push_back(step);
        }
    } else if ((arg == "--arm" || arg == "--tool") && options.play) {
        auto v = args.value();
        if (!v) return false;
        LabStep step;
        step.isSwap = false;
        step.tool.arm = arg == "--arm";
        step.tool.tool = toolNamed(*v);
        if (step.tool.tool < 0) {
            args.fail(std::string(arg) + ": no tool named '" + std::string(*v) + "' (want bomb, crane, hammer or shuffle)");
            return false;
        }
        if (!step.tool.arm) {
            auto cell = args.value();
            if (!cell || !parseCell(*cell, step.tool.column, step.tool.row, args.error())) return false;
        }
        options.steps.push_back(step);
    } else if (arg == "--press" && options.play) {
        auto v = args.value();
        if (!v) return false;
        if (v->empty()) {
            args.fail("--press needs a button name");
            return false;
        }
        LabStep step;
        step.isSwap = false;
        step.isPress = true;
        step.press.name = std::string(*v);
        options.steps.push_back(step);
    } else if (arg == "--record" && options.play) {
        auto v = args.value();
        if (!v) return false;
        options.record = std::string(*v);
    } else if (arg == "--booster") {
        auto v = args.value();
        if (!v) return false;
        const int booster = boosterNamed(*v);
        if (booster < 0) {
            args.fail("--booster: no booster named '" + std::string(*v) + "' (want add3, double_snow or double_bomb)");
            return false;
        }
        options.boosters.push_back(booster);
    } else if (arg == "--own") {
        auto v = args.value();
        if (!v) return false;
        std::pair<int, int> owned;
        if (!parseOwned(*v, owned, args.error())) return false;
        options.owned.push_back(owned);
    } else if (arg == "--set") {
        auto v = args.value();
        if (!v) return false;
        auto setting = parseSettingOverride(*v, args.error());
        if (!setting) return false;
        options.settings.push_back(*setting);
    } else if (arg == "--now") {
        auto now = args.integer("seconds since 1970", 0, std::numeric_limits<long long>::max());
        if (!now) return false;
        options.now = *now;
    } else if (arg == "--coins") {
        auto coins = args.count(0, 1000000000);
        if (!coins) return false;
        options.coins = *coins;
    } else {
        args.unknown();
        return false;
    }
    return true;
}

std::optional<Options> parseArguments(int argc, char** argv, std::string& error) {
    Options options;
    if (argc < 3) {
        error = "usage: sugarlane-lab show LEVEL [--board N] | play LEVEL --swap C,R,D ... [--levels DIR] [--seed N] [--json]";
        return std::nullopt;
    }
    const std::string_view command = argv[1];
    if (command != "show" && command != "play") {
        error = "unknown command '" + std::string(command) + "' (want show or play)";
        return std::nullopt;
    }
    options.play = command == "play";
    LabArguments args(argc, argv, 2, std::string(command), error);
    args.next();
    auto level = args.level();
    if (!level) return std::nullopt;
    options.level = *level;
    while (args.next())
        if (!readPlayOption(args, options)) return std::nullopt;
    if (!options.record.empty()) {
        // A recorded run takes no seed or clock from the wall clock.
        if (!options.seed) options.seed = engine::WallClock::nowMillis();
        if (!options.now) options.now = engine::WallClock::now();
    }
    if (options.play && options.steps.empty()) {
        error = "play needs at least one --swap C,R,D, --arm NAME, --tool NAME C,R or --press NAME";
        return std::nullopt;
    }
    return options;
}

// A recording host that, with fake adverts, answers ready and pays a
// requested video on the next frame through the host's own callback.
class LabHost : public RecordingBridgeHost {
public:
    void setFakeAds(bool fake) {
        interstitialReady = fake ? 1 : 0;
        rewardVideoReady = fake ? 1 : 0;
        m_fake = fake;
    }
    void showRewardVideoAds(int code) override {
        RecordingBridgeHost::showRewardVideoAds(code);
        if (m_fake) ZuBridge::rewardedVideoOnRedward(code);
    }

private:
    bool m_fake = false;
};

// What the run makes heard (the audio player's recording null backend) and
// what it asks of the host side (a recording host), handed out per state.
class LabEar {
public:
    explicit LabEar(bool fakeAds) {
        m_host.setFakeAds(fakeAds);
        auto backend = std::make_unique<engine::NullAudioBackend>();
        m_audio = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        ZuBridge::setHost(&m_host);
    }
    ~LabEar() {
        ZuBridge::setHost(nullptr);
        engine::SimpleAudioEngine::end();
    }
    LabEar(const LabEar&) = delete;
    LabEar& operator=(const LabEar&) = delete;

    // The events since the last call.
    LabEvents take() {
        LabEvents events;
        if (g_App) {
            if (const char* track = bgmFile(g_App->getCurrentBGM())) events.music = track;
        }
        const std::vector<engine::AudioCall>& calls = m_audio->calls();
        for (std::size_t i = m_seenAudioCalls; i < calls.size(); ++i)
            if (calls[i].op == engine::AudioCall::Op::PlayEffect) events.sounds.push_back(calls[i].path);
        m_seenAudioCalls = calls.size();
        events.bridge = m_host.takeCalls();
        return events;
    }

private:
    engine::NullAudioBackend* m_audio = nullptr;
    std::size_t m_seenAudioCalls = 0;
    LabHost m_host;
};

class Printer {
public:
    Printer(bool json, LabEar& ear) : m_json(json), m_ear(ear) {}
    void print(const GameLayer& screen, const GameBoard& board, int number, const LabSwap* swap,
               const LabToolUse* tool = nullptr, const LabPress* press = nullptr) const {
        const LabEvents events = m_ear.take();
        const std::string text = m_json ? boardStateJson(screen, board, number, swap, tool, &events, press)
                                        : boardStateText(screen, board, number, swap, tool, &events, press);
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
    }

private:
    bool m_json;
    LabEar& m_ear;
};

// The step as the command line gave it, for messages.
std::string describe(const LabStep& step) {
    char text[96];
    if (step.isPress) std::snprintf(text, sizeof text, "--press %s", step.press.name.c_str());
    else if (step.isSwap) std::snprintf(text, sizeof text, "swap %d,%d,%d", step.swap.column, step.swap.row, step.swap.direction);
    else if (step.tool.arm) std::snprintf(text, sizeof text, "--arm %s", labToolName(step.tool.tool));
    else std::snprintf(text, sizeof text, "--tool %s %d,%d", labToolName(step.tool.tool), step.tool.column, step.tool.row);
    return text;
}

// Clicks the tool's HUD button (unless --tool finds it armed), closing the
// tool shop when that opens instead, then taps the cell for --tool. Both
// are touches through the engine's event dispatcher, as a mouse gives them.
void useTool(GameLayer& screen, LabToolUse& use) {
    if (use.arm || g_curToolType != use.tool) {
        const std::string name = "btnBooster" + std::to_string(use.tool + 1);
        if (engine::Node* button = screen.hud() ? screen.hud()->getChildByName(name) : nullptr) BoardDriver::tapNode(*button);
        if (auto* shop = dynamic_cast<PlayDialog*>(screen.getChildByTag(TOOL_SHOP_TAG))) {
            use.shop = true;
            shop->closeDlg();
            return;
        }
    }
    if (!use.arm) use.result = BoardDriver::tapCell(*screen.currentBoard, use.column, use.row);
}

// Presses `press.name` on the topmost dialog of the play screen, then runs
// the clock while a dialog slides, and until the board rests again (or the
// level ends again). A dialog that leaves the level for another screen is
// recorded (leftFor) instead of changing screens.
bool pressOnTopDialog(GameLayer& screen, LabPress& press) {
    const std::vector<DialogLayer*> open = openDialogsOn(&screen);
    if (open.empty()) return true;
    press.pressed = open.back()->press(press.name);
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
        bool sliding = false;
        for (DialogLayer* d : openDialogsOn(&screen)) sliding = sliding || d->isClosing();
        if (!sliding) break;
        BoardDriver::runUntilSettled(1);
        engine::Director::getInstance()->mainLoop();
    }
    return BoardDriver::runUntilSettled(kMaxSettleFrames) >= 0;
}

// The lab's progress starts as a fresh install (2 of each tool and booster,
// 50 coins); --own and --coins change it through the application's own
// operations, as a purchase would.
void applyProgressOptions(GameApp& app, const Options& options) {
    applySettingOverrides(options.settings);
    app.loadSetting();
    for (const auto& [item, count] : options.owned) {
        if (item < TOOL_COUNT) app.changeTool(item, count - g_ToolInfos[item].count);
        else app.changeBooster(item - TOOL_COUNT, count - g_BoosterInfos[item - TOOL_COUNT].count);
    }
    if (options.coins) app.changeGold(*options.coins - g_nCoin);
    for (int& slot : g_curBoosterType) slot = BOOSTER_NONE;
    for (int booster : options.boosters) g_curBoosterType[booster] = booster;
}

// The stuck board's one error line names what it still waits for.
int notAtRest(GameBoard& board, const std::string& after) {
    std::string pending = board.pendingWork();
    if (pending.empty()) pending = "the play screen is not playing";
    std::fprintf(stderr, "sugarlane-lab: the board did not come to rest within 120 s after %s (pending: %s)\n", after.c_str(),
                 pending.c_str());
    return kExitNotQuiet;
}

int run(const Options& options) {
    const PrivateProgress progress;
    std::string error;
    if (!loadLabCatalogue(options.levelsDir, error)) return usageError(error);
    if (options.seed) engine::WallClock::setSeedOverride(*options.seed);
    LabEar ear(options.fakeAds);
    if (options.now) startClockAt(*options.now);
    GameApp app;
    g_App = &app;
    applyProgressOptions(app, options);
    app.soundInit();

    // Simulation-only host: the director's frame clock without a window,
    // rasteriser or audio; pictures still load for their sizes. Nobody looks
    // at its frames, and no asset changes while it plays.
    engine::setFramesWatched(false);
    engine::FileUtils::getInstance().setAssetsUnchanging(true);
    engine::HeadlessHost::Options hostOptions;
    hostOptions.mode = engine::HeadlessHost::Mode::Simulation;
    engine::HeadlessHost host(hostOptions);
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / kFramesPerSecond);
    // The HUD's buttons and the board stand where the game puts them, so
    // that the lab's clicks and taps land as a player's do.
    const engine::Size frame = director->getFrameSize();
    GameApp::fitDesignResolution(int(frame.width), int(frame.height));
    const RecordingGuard recordingGuard;
    if (!options.record.empty() &&
        !startLabRecording(options.record, options.level, options.levelsDir, *options.seed, *options.now, options.boosters, error))
        return usageError(error);
    engine::Ptr<engine::Scene> scene = engine::Scene::create();
    GameLayer* screen = GameLayer::create(options.level);
    if (!screen) return usageError("unknown level " + std::to_string(options.level));
    engine::Ptr<GameLayer> keepScreen(screen);
    // A dialog leaving the level is recorded; the lab stays on this screen.
    int leftFor = -1;
    GameLayer::setLeaveHandler([&leftFor](int layer) { leftFor = layer; });
    scene->addChild(screen);
    director->runWithScene(scene);
    const Printer printer(options.json, ear);

    if (!options.play) {
        if (options.board > screen->boardCount())
            return usageError("level " + std::to_string(options.level) + " has " + std::to_string(screen->boardCount()) + " board(s), not " +
                        std::to_string(options.board));
        GameBoard* board = screen->boardNumber(options.board);
        if (options.board > 1) screen->getTarget_Info(options.board - 1);  // that board's targets
        if (options.board == 1 && BoardDriver::runUntilSettled(kMaxSettleFrames) < 0) return notAtRest(*board, "set-up");
        printer.print(*screen, *board, options.board, nullptr);
        return 0;
    }

    if (BoardDriver::runUntilSettled(kMaxSettleFrames) < 0) return notAtRest(*screen->currentBoard, "set-up");
    printer.print(*screen, *screen->currentBoard, screen->currentBoardNumber(), nullptr);
    for (LabStep step : options.steps) {
        LabSwap& swap = step.swap;
        if (step.isPress) {
            if (leftFor >= 0) step.press.skipped = true;
            else if (!pressOnTopDialog(*screen, step.press)) return notAtRest(*screen->currentBoard, describe(step));
            step.press.leftFor = leftFor;
            printer.print(*screen, *screen->currentBoard, screen->currentBoardNumber(), nullptr, nullptr, &step.press);
            continue;
        }
        if (BoardDriver::isEnded()) {
            (step.isSwap ? swap.skipped : step.tool.skipped) = true;
        } else {
            if (step.waitForMove) waitForBotTurn(*screen);
            if (BoardDriver::isEnded()) swap.skipped = true;
            // A proof's swap goes to the board as the bots gave it, past the tutorial's cover.
            else if (step.waitForMove) swap.result = BoardDriver::swap(*screen->currentBoard, swap.column, swap.row, swap.direction);
            else if (step.isSwap) swap.result = BoardDriver::swapByTouch(*screen->currentBoard, swap.column, swap.row, swap.direction);
            else useTool(*screen, step.tool);
            if (BoardDriver::runUntilSettled(kMaxSettleFrames) < 0) return notAtRest(*screen->currentBoard, describe(step));
        }
        printer.print(*screen, *screen->currentBoard, screen->currentBoardNumber(), step.isSwap ? &swap : nullptr,
                      step.isSwap ? nullptr : &step.tool);
    }
    GameLayer::setLeaveHandler(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version win wherever they stand, as in the game's own command line.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("sugarlane-lab %s\n", SUGARLANE_VERSION);
            return 0;
        }
    }
    if (argc >= 2 && std::string_view(argv[1]) == "map") return runMapCommand(argc, argv);
    if (argc >= 2 && std::string_view(argv[1]) == "proofs") return runProofsCommand(argc, argv);
    if (argc >= 2 && std::string_view(argv[1]) == "catalogue") return runCatalogueCommand(argc, argv);
    if (argc >= 2 && std::string_view(argv[1]) == "replay") return runReplayCommand(argc, argv);
    if (argc >= 2 && (std::string_view(argv[1]) == "rate" || std::string_view(argv[1]) == "solve")) return runBotCommand(argc, argv);
    std::string error;
    auto options = parseArguments(argc, argv, error);
    if (!options) return usageError(error);
    return run(*options);
}
