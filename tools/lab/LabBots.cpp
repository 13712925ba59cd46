// The lab's bots: a human-like player that rates a level over many seeded
// runs, and a solver that looks ahead by trying each swap in a forked copy of
// the game. Both play only through the board driver, as a player would.

#include "LabBots.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "LabCommon.h"
#include "LabOutput.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/FramesWatched.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/board/BoardDriver.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/PieceTypes.h"
#include "game/level/JsonUtil.h"
#include "game/level/LevelsData.h"
#include "game/play/GameLayer.h"

namespace {

constexpr int kFramesPerSecond = 60;
// A board that has not come to rest after this much game time is stuck.
constexpr int kMaxSettleFrames = 120 * kFramesPerSecond;
// No shipped level has a budget near this: a run that gets here is stuck.
constexpr int kMaxSwapsPerRun = 400;
// Frames a board without a move gets to reshuffle itself before the run is
// called stuck (the reshuffle takes 2.5 s of game time).
constexpr int kMaxReshuffleFrames = 10 * kFramesPerSecond;

struct BotOptions {
    bool solve = false;
    std::vector<int> levels;
    int runs = 0;
    long long seed = 1;
    int tries = 1;  // solve: seeds S, S+1, ... until one is won
    std::string levelsDir;
};

std::optional<BotOptions> parseBotArguments(int argc, char** argv, std::string& error) {
    BotOptions options;
    const std::string command = argv[1];
    options.solve = command == "solve";
    LabArguments args(argc, argv, 2, command, error);
    while (args.next()) {
        const std::string_view arg = args.arg();
        if (arg == "--runs" && !options.solve) {
            auto runs = args.count(1, 1000000);
            if (!runs) return std::nullopt;
            options.runs = *runs;
        } else if (arg == "--seed") {
            auto seed = args.seed();
            if (!seed) return std::nullopt;
            options.seed = *seed;
        } else if (arg == "--tries" && options.solve) {
            auto tries = args.count(1, 1000);
            if (!tries) return std::nullopt;
            options.tries = *tries;
        } else if (arg == "--levels") {
            auto folder = args.value();
            if (!folder) return std::nullopt;
            options.levelsDir = std::string(*folder);
        } else if (args.isOperand()) {
            auto level = args.level();
            if (!level) return std::nullopt;
            options.levels.push_back(*level);
        } else {
            return args.unknown();
        }
    }
    if (options.levels.empty()) return args.fail(command + " needs at least one LEVEL");
    if (!options.solve && options.runs == 0) return args.fail("rate needs --runs N");
    return options;
}

// ------------------------------------------------------------ one level open

// The headless engine the bots play on, made at the first run and kept for
// the process: the pictures and layouts it has read stay read from one run
// to the next (as in a game that plays level after level), while each run
// leaves the director's scenes, timers and actions behind.
// Nobody ever looks at a bot's frames, and no asset changes while it plays.
engine::HeadlessHost& botHost() {
    static engine::HeadlessHost host([] {
        engine::setFramesWatched(false);
        engine::FileUtils::getInstance().setAssetsUnchanging(true);
        engine::HeadlessHost::Options options;
        options.mode = engine::HeadlessHost::Mode::Simulation;
        return options;
    }());
    return host;
}

// A level open on the play screen, headless, with a progress store of its
// own that lives in memory (a fresh install: a won run records itself there,
// and the next run starts from nothing again). Members are made in this
// order and undone in the reverse one.
class OpenLevel {
public:
    OpenLevel(int level, long long seed) {
        botHost();
        engine::WallClock::setSeedOverride(seed);
        engine::SettingsStore::getInstance().openInMemory();
        auto backend = std::make_unique<engine::NullAudioBackend>();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        g_App = &m_app;
        m_app.loadSetting();
        for (int& slot : g_curBoosterType) slot = BOOSTER_NONE;
        m_app.soundInit();
        // The stage is bare, at frame 0, before the level is built.
        engine::Director* director = engine::Director::getInstance();
        director->leaveScenes();
        director->setAnimationInterval(1.0 / kFramesPerSecond);
        const engine::Size frame = director->getFrameSize();
        GameApp::fitDesignResolution(int(frame.width), int(frame.height));
        m_scene = engine::Scene::create();
        m_screen = GameLayer::create(level);
        if (!m_screen) return;
        m_scene->addChild(m_screen.get());
        director->runWithScene(m_scene);
    }
    ~OpenLevel() {
        engine::Director::getInstance()->leaveScenes();
        m_screen.reset();
        m_scene.reset();
        engine::SimpleAudioEngine::end();
        engine::SettingsStore::getInstance().openInMemory();
        if (g_App == &m_app) g_App = nullptr;
    }
    OpenLevel(const OpenLevel&) = delete;
    OpenLevel& operator=(const OpenLevel&) = delete;

    GameLayer* screen() const { return m_screen.get(); }

private:
    GameApp m_app;
    engine::Ptr<engine::Scene> m_scene;
    engine::Ptr<GameLayer> m_screen;
};

// ------------------------------------------------------------ legal swaps

struct Candidate {
    int column = 0;
    int row = 0;
    int direction = 0;
    double appeal = 0.0;  // what a person sees in it
};

// How many pieces of `type` the level still wants (0 when it is no target).
int stillWanted(const GameLayer& screen, int type) {
    for (const GameLayer::TargetState& target : screen.targets()) {
        const bool same = target.type == type ||
                          (pt::isPlain(target.type) && pt::isPlainOrStriped(type) && pt::matchColour(type) == target.type);
        if (same && target.collected < target.required) return target.required - target.collected;
    }
    return 0;
}

// Layers a removal reaches: what lies under, over or beside a matched candy.
constexpr int kReachedKinds[] = {KIND_FLOOR, KIND_COVER, KIND_CHAIN, KIND_LOCK, KIND_BLOCKER};

// What a player sees in the swap whose match group the board has just
// filled: the pieces of the targets it takes, the special it makes, its size.
double appealOf(GameBoard& board, const GameLayer& screen, int result) {
    if (result == 3) return 8.0;  // two specials, a wipe or a snow block: the big moment
    double appeal = double(board.m_matchGroup.size());
    if (board.m_matchGroup.size() >= 4) appeal += 4.0;  // four or more make a special
    std::array<bool, board::CELL_COUNT> seen{};  // by cell index
    for (const CandyBlock* member : board.m_matchGroup) {
        if (stillWanted(screen, member->m_type) > 0) appeal += 2.0;
        for (int direction = 0; direction <= 4; ++direction) {
            const int cell = direction == 0 ? member->m_pos : GameBoard::getPos(member->m_pos, direction);
            if (cell < 0 || seen[std::size_t(board::cellIndex(cell))]) continue;
            seen[std::size_t(board::cellIndex(cell))] = true;
            for (int kind : kReachedKinds) {
                const CandyBlock* piece = board.getObject(kind, cell);
                if (!piece || (direction != 0 && kind == KIND_FLOOR)) continue;
                appeal += stillWanted(screen, piece->m_type) > 0 ? 1.5 : 0.5;
            }
        }
    }
    return appeal;
}

// Every swap the board takes now (canSwapCandy above 0), each pair of cells
// once, in cell-index order.
std::vector<Candidate> legalSwaps(GameBoard& board, const GameLayer& screen) {
    std::vector<Candidate> swaps;
    // Pairs of cells already offered, by their cell indices plus one (0: off the board).
    constexpr std::size_t kSlots = board::CELL_COUNT + 1;
    std::array<bool, kSlots * kSlots> offered{};
    auto pairSlot = [](int pos, int other) {
        const std::size_t a = std::size_t(board::cellIndex(pos)) + 1;
        const std::size_t b = other < 0 ? 0 : std::size_t(board::cellIndex(other)) + 1;
        return std::min(a, b) * kSlots + std::max(a, b);
    };
    for (int row = 0; row < board::GRID_SIZE; ++row)
        for (int column = 0; column < board::GRID_SIZE; ++column) {
            const int pos = board::makePos(column, row);
            if (!board.getObject(KIND_CANDY, pos)) continue;
            for (int direction = 1; direction <= 4; ++direction) {
                const int other = GameBoard::getPos(pos, direction);
                if (offered[pairSlot(pos, other)]) continue;
                board.m_matchGroup.clear();
                const int result = board.canSwapCandy(pos, direction);
                if (result < 1) continue;
                offered[pairSlot(pos, other)] = true;
                swaps.push_back({column, row, direction, appealOf(board, screen, result)});
            }
        }
    board.m_matchGroup.clear();
    return swaps;
}

// ------------------------------------------------------------ playing a run

// One run's outcome, passed from the child process as raw bytes.
struct RunOutcome {
    bool opened = false;  // the level exists
    bool stuck = false;   // the board never came to rest, or never offered a move
    bool won = false;
    bool reshuffled = false;  // the board ran out of moves and shuffled itself
    int movesLeft = 0;
    int stars = 0;
    int score = 0;
    int swaps = 0;
};

enum class Waited { Move, Ended, Stuck };

// Runs frames until the level has ended or the settled board offers a
// swap; a board with none shuffles itself meanwhile (noted in `reshuffled`).
Waited waitForTurn(GameLayer& screen, std::vector<Candidate>& swaps, bool& reshuffled) {
    for (int frame = 0; frame < kMaxReshuffleFrames; ++frame) {
        if (BoardDriver::runUntilSettled(kMaxSettleFrames) < 0) return Waited::Stuck;
        if (BoardDriver::isEnded()) return Waited::Ended;
        swaps = legalSwaps(*screen.currentBoard, screen);
        if (!swaps.empty() && screen.currentBoard->acceptsInput()) return Waited::Move;
        if (swaps.empty()) reshuffled = true;
        engine::Director::getInstance()->mainLoop();
    }
    return Waited::Stuck;
}

void recordEnd(const GameLayer& screen, RunOutcome& outcome) {
    outcome.won = screen.endedWon();
    outcome.movesLeft = screen.moves();
    outcome.stars = outcome.won ? screen.stars() : 0;  // a lost level earns none
    outcome.score = g_nScore;
}

// The human-like player: the most appealing swap after seeded noise.
RunOutcome playLikeAPerson(int level, long long seed) {
    RunOutcome outcome;
    OpenLevel open(level, seed);
    GameLayer* screen = open.screen();
    if (!screen) return outcome;
    outcome.opened = true;
    std::mt19937_64 noise(static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1);
    std::uniform_real_distribution<double> jitter(0.0, 3.0);
    std::vector<Candidate> swaps;
    while (outcome.swaps < kMaxSwapsPerRun) {
        const Waited waited = waitForTurn(*screen, swaps, outcome.reshuffled);
        if (waited == Waited::Stuck) break;
        if (waited == Waited::Ended) {
            recordEnd(*screen, outcome);
            return outcome;
        }
        const Candidate* best = nullptr;
        double bestValue = -1.0;
        for (const Candidate& swap : swaps) {
            const double value = swap.appeal + jitter(noise);
            if (value > bestValue) bestValue = value, best = &swap;
        }
        BoardDriver::swap(*screen->currentBoard, best->column, best->row, best->direction);
        ++outcome.swaps;
    }
    outcome.stuck = true;
    recordEnd(*screen, outcome);
    return outcome;
}

// Runs `work` in a child process and hands back what it returned, so that
// no global state of one run (the game's shared variables, the C random
// generator, singletons) reaches another. nullopt when the child died.
template <typename Result, typename Work>
std::optional<Result> inChild(Work work) {
    const auto child = forkWithPipe([&work] {
        const Result result = work();
        return std::string(reinterpret_cast<const char*>(&result), sizeof result);
    });
    if (!child) return std::nullopt;
    Result result{};
    char* bytes = reinterpret_cast<char*>(&result);
    std::size_t got = 0;
    while (got < sizeof result) {
        const ssize_t n = ::read(child->fd, bytes + got, sizeof result - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(child->fd);
    int status = 0;
    ::waitpid(child->pid, &status, 0);
    if (got != sizeof result || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

double share(int count, int of) { return of == 0 ? 0.0 : double(count) / double(of); }

// Ratios to four decimals, so that a report reads the same everywhere.
double rounded(double value) { return double(static_cast<long long>(value * 10000.0 + (value < 0 ? -0.5 : 0.5))) / 10000.0; }

}  // namespace

std::optional<std::string> rateLine(int level, int runs, long long seed) {
    int wins = 0, reshuffled = 0, stuck = 0, swaps = 0;
    long long movesLeftOnWins = 0, scores = 0;
    int stars[4] = {0, 0, 0, 0};
    for (int run = 0; run < runs; ++run) {
        const RunOutcome outcome = playLikeAPerson(level, seed + run);
        if (!outcome.opened) return std::nullopt;
        wins += outcome.won;
        reshuffled += outcome.reshuffled;
        stuck += outcome.stuck;
        swaps += outcome.swaps;
        if (outcome.won) movesLeftOnWins += outcome.movesLeft;
        scores += outcome.score;
        ++stars[std::clamp(outcome.stars, 0, 3)];
    }
    LabJson json;
    json.beginObject()
        .field("level", level)
        .field("runs", runs)
        .number("seed", double(seed))
        .number("win_rate", rounded(share(wins, runs)))
        .number("moves_left_on_wins", rounded(wins ? double(movesLeftOnWins) / wins : 0.0))
        .beginArray("stars");
    for (int count : stars) json.number(nullptr, count);
    json.endArray()
        .number("score", rounded(double(scores) / runs))
        .number("reshuffle_rate", rounded(share(reshuffled, runs)))
        .number("swaps_per_run", rounded(double(swaps) / runs))
        .field("stuck", stuck)
        .endObject();
    return json.text();
}

namespace {


// ------------------------------------------------------------ the solver

// Longest proof a line carries; no shipped level has a budget near it.
constexpr int kMaxProofSwaps = 200;
// Candidates the solver tries at each turn (the most appealing ones) and
// the greedy moves it plays after each before judging the board.
constexpr int kSolverWidth = 8;
constexpr int kSolverRollout = 4;

// How good a board is for the solver: a win beats everything (sooner, with
// more moves left, is better), then the share of the targets collected, then
// the score; a lost level is worst.
double standing(const GameLayer& screen) {
    double collected = 0.0;
    int targets = 0;
    for (const GameLayer::TargetState& target : screen.targets()) {
        if (target.required <= 0) continue;
        collected += double(std::min(target.collected, target.required)) / target.required;
        ++targets;
    }
    const double progress = targets ? collected / targets : 0.0;
    const double value = progress * 1e4 + std::min(double(g_nScore), 1e6) / 1e3;
    if (BoardDriver::isEnded()) return screen.endedWon() ? 1e7 + screen.moves() * 1e5 + value : -1e7 + value;
    return value;
}

struct Trial {
    double value = 0.0;
    int moves = 0;  // moves played in the trial
};

// Plays `first`, then up to kSolverRollout greedy moves (no noise), and
// judges where that leaves the level. Run in a forked copy of the game.
Trial tryAhead(GameLayer& screen, const Candidate& first) {
    Trial trial;
    bool reshuffled = false;
    std::vector<Candidate> swaps;
    BoardDriver::swap(*screen.currentBoard, first.column, first.row, first.direction);
    ++trial.moves;
    for (int step = 0; step <= kSolverRollout; ++step) {
        const Waited waited = waitForTurn(screen, swaps, reshuffled);
        if (waited == Waited::Stuck) {
            trial.value = -2e7;
            return trial;
        }
        if (waited == Waited::Ended || step == kSolverRollout) break;
        const Candidate* best = &swaps.front();
        for (const Candidate& swap : swaps)
            if (swap.appeal > best->appeal) best = &swap;
        BoardDriver::swap(*screen.currentBoard, best->column, best->row, best->direction);
        ++trial.moves;
    }
    trial.value = standing(screen) - trial.moves * 1e-3;
    return trial;
}

struct SolveOutcome {
    bool opened = false;
    bool stuck = false;
    bool won = false;
    int movesLeft = 0;
    int stars = 0;
    int score = 0;
    int swapCount = 0;
    int swaps[kMaxProofSwaps][3] = {};
    long long movesTried = 0;  // moves played, the trials' included
};

SolveOutcome solveLevel(int level, long long seed) {
    SolveOutcome outcome;
    OpenLevel open(level, seed);
    GameLayer* screen = open.screen();
    if (!screen) return outcome;
    outcome.opened = true;
    std::vector<Candidate> swaps;
    bool reshuffled = false;
    while (outcome.swapCount < kMaxProofSwaps) {
        const Waited waited = waitForTurn(*screen, swaps, reshuffled);
        if (waited == Waited::Stuck) break;
        if (waited == Waited::Ended) {
            outcome.won = screen->endedWon();
            outcome.movesLeft = screen->moves();
            outcome.stars = outcome.won ? screen->stars() : 0;
            outcome.score = g_nScore;
            return outcome;
        }
        std::stable_sort(swaps.begin(), swaps.end(), [](const Candidate& a, const Candidate& b) { return a.appeal > b.appeal; });
        if (swaps.size() > std::size_t(kSolverWidth)) swaps.resize(kSolverWidth);
        const Candidate* best = &swaps.front();
        double bestValue = -1e300;
        for (const Candidate& swap : swaps) {
            auto trial = inChild<Trial>([&] { return tryAhead(*screen, swap); });
            if (!trial) continue;
            outcome.movesTried += trial->moves;
            if (trial->value > bestValue) bestValue = trial->value, best = &swap;
        }
        int* proof = outcome.swaps[outcome.swapCount++];
        proof[0] = best->column, proof[1] = best->row, proof[2] = best->direction;
        BoardDriver::swap(*screen->currentBoard, best->column, best->row, best->direction);
        ++outcome.movesTried;
    }
    outcome.stuck = true;
    outcome.score = g_nScore;
    return outcome;
}

}  // namespace

// A level no seed wins gives the last seed's line, marked not won.
std::optional<std::string> solveLine(int level, long long seed, int tries) {
    std::optional<SolveOutcome> outcome;
    const long long firstSeed = seed;
    for (int attempt = 0; attempt < tries; ++attempt) {
        seed = firstSeed + attempt;
        outcome = solveLevel(level, seed);
        if (!outcome || !outcome->opened) return std::nullopt;
        if (outcome->won) break;
    }
    LabJson json;
    json.beginObject().field("level", level).number("seed", double(seed)).beginArray("swaps");
    for (int i = 0; i < outcome->swapCount; ++i) {
        json.beginArray(nullptr);
        for (int value : outcome->swaps[i]) json.number(nullptr, value);
        json.endArray();
    }
    json.endArray()
        .field("won", outcome->won)
        .field("moves_left", outcome->movesLeft)
        .field("score", outcome->score)
        .field("stars", outcome->stars)
        .number("moves_tried", double(outcome->movesTried))
        .field("stuck", outcome->stuck)
        .endObject();
    return json.text();
}

namespace {

int printLine(const std::optional<std::string>& line, int level, const char* what) {
    if (!line) return usageError("level " + std::to_string(level) + ": " + what + " did not finish");
    std::printf("%s\n", line->c_str());
    return 0;
}

// Plays a proof's swaps as the solver did: each once the board offers a move.
ProofEnd replayInThisProcess(int level, long long seed, const std::vector<std::array<int, 3>>& swaps) {
    ProofEnd end;
    OpenLevel open(level, seed);
    GameLayer* screen = open.screen();
    if (!screen) return end;
    end.opened = true;
    std::vector<Candidate> legal;
    bool reshuffled = false;
    for (const std::array<int, 3>& swap : swaps) {
        const Waited waited = waitForTurn(*screen, legal, reshuffled);
        if (waited != Waited::Move) {
            end.stuck = waited == Waited::Stuck;
            break;
        }
        if (BoardDriver::swap(*screen->currentBoard, swap[0], swap[1], swap[2]) < 1) break;
        ++end.swapsPlayed;
    }
    if (end.swapsPlayed == int(swaps.size())) end.stuck = waitForTurn(*screen, legal, reshuffled) == Waited::Stuck;
    end.ended = BoardDriver::isEnded();
    end.won = end.ended && screen->endedWon();
    end.movesLeft = screen->moves();
    end.stars = end.won ? screen->stars() : 0;
    end.score = g_nScore;
    return end;
}

}  // namespace

std::optional<ProofEnd> replayProof(int level, long long seed, const std::vector<std::array<int, 3>>& swaps) {
    ProofEnd end = replayInThisProcess(level, seed, swaps);
    if (!end.opened) return std::nullopt;
    return end;
}

bool waitForBotTurn(GameLayer& screen) {
    std::vector<Candidate> swaps;
    bool reshuffled = false;
    return waitForTurn(screen, swaps, reshuffled) == Waited::Move;
}

bool readProofSwaps(const std::string& path, int level, std::vector<std::array<int, 3>>& swaps, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        error = "--swaps-from: cannot read '" + path + "'";
        return false;
    }
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        rapidjson::Document line;
        line.Parse(text.c_str() + start, end - start);
        start = end + 1;
        if (line.HasParseError() || !line.IsObject()) continue;
        if (!line.HasMember("level") || !line["level"].IsInt() || line["level"].GetInt() != level) continue;
        if (!line.HasMember("swaps") || !line["swaps"].IsArray()) break;
        for (const rapidjson::Value& swap : line["swaps"].GetArray()) {
            if (!swap.IsArray() || swap.Size() != 3) break;
            std::array<int, 3> step{};
            for (rapidjson::SizeType k = 0; k < 3; ++k) step[k] = swap[k].IsInt() ? swap[k].GetInt() : -1;
            if (step[0] < 0 || step[0] > 8 || step[1] < 0 || step[1] > 8 || step[2] < 1 || step[2] > 4) {
                swaps.clear();
                break;
            }
            swaps.push_back(step);
        }
        if (swaps.size() == line["swaps"].Size() && !swaps.empty()) return true;
        break;
    }
    error = "--swaps-from: '" + path + "' has no proof line of level " + std::to_string(level) + " with swaps C,R,D";
    return false;
}

int runBotCommand(int argc, char** argv) {
    std::string error;
    auto options = parseBotArguments(argc, argv, error);
    if (!options) return usageError(error);
    if (!loadLabCatalogue(options->levelsDir, error)) return usageError(error);
    for (int level : options->levels)
        if (LevelsData::getInstance()->getMapCount(level) < 1) return usageError("unknown level " + std::to_string(level));
    for (int level : options->levels) {
        const int status = options->solve ? printLine(solveLine(level, options->seed, options->tries), level, "the solver")
                                          : printLine(rateLine(level, options->runs, options->seed), level, "a run");
        if (status != 0) return status;
    }
    return 0;
}
