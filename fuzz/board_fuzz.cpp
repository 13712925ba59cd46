// Fuzz target for levels that reach the board: any level catalogue text and
// any board catalogue text are loaded, every board of level 1 is set up on
// the real play screen (headless, simulation only) and each board in turn is
// played with a few swaps and taps: when a board's share of the moves is
// spent the screen changes to the next board the way a cleared board does. A crash, a sanitizer report, a hang in wall-clock time or a
// piece kept off the grid is a fault; a board that does not come to rest
// within the game-time cap only ends the run (a level may cascade for ever).
//
// Input: the level catalogue text (ld.json), a NUL byte, the board catalogue
// text (md.json), and optionally a NUL byte and the moves: three bytes each
// (cell index modulo 81, action: 0..3 a swap up/down/left/right, else a
// tap; the third byte is spare and ignored). Without moves, six moves are
// drawn from a generator seeded by the input's hash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/board/BoardDriver.h"
#include "game/board/CandyBlock.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"

namespace {

// Game time at 60 frames a second: one step may take 20 s to come to rest,
// one input a minute in all (real levels settle in a few seconds).
constexpr int kSettleCap = 20 * 60;
constexpr int kInputCap = 60 * 60;
constexpr std::size_t kMaxMoves = 12;  // bounds one input's run
constexpr std::size_t kMoveBytes = 3;
constexpr std::size_t kDrawnMoves = 6;

struct Move {
    int cell;
    int action;  // 0..3 swap direction - 1, otherwise a tap
};

struct Input {
    std::string levelInfo;
    std::string mapInfo;
    std::vector<Move> moves;
};

uint32_t hashOf(std::string_view text) {
    uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

Input split(std::string_view text) {
    Input in;
    const std::size_t first = text.find('\0');
    in.levelInfo = std::string(text.substr(0, first));
    if (first == std::string_view::npos) return in;
    const std::string_view rest = text.substr(first + 1);
    const std::size_t second = rest.find('\0');
    in.mapInfo = std::string(rest.substr(0, second));
    if (second != std::string_view::npos) {
        const std::string_view bytes = rest.substr(second + 1);
        for (std::size_t i = 0; i + kMoveBytes <= bytes.size() && in.moves.size() < kMaxMoves; i += kMoveBytes)
            in.moves.push_back({static_cast<unsigned char>(bytes[i]) % 81, static_cast<unsigned char>(bytes[i + 1]) % 5});
        return in;
    }
    uint32_t state = hashOf(text) | 1u;
    for (std::size_t i = 0; i < kDrawnMoves; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        in.moves.push_back({int(state % 81), int((state >> 8) % 5)});
    }
    return in;
}

// Game time left for this input, in frames. A board that never comes to rest
// (an endless cascade a level may well ask for) ends the run when it is spent.
int g_framesLeft = 0;

bool settle() {
    const int cap = std::min(kSettleCap, g_framesLeft);
    const int ran = BoardDriver::runUntilSettled(cap);
    g_framesLeft -= ran < 0 ? cap : ran;
    return ran >= 0;
}

// Every piece a layer keeps stands on a cell of the grid.
void checkPieces(const GameBoard& board) {
    for (const PieceLayer& layer : board.m_objects) {
        for (int i = 0; i < board::CELL_COUNT; ++i) {
            const CandyBlock* piece = layer.atIndex(i);
            if (piece && !board::isOnGrid(piece->m_pos)) __builtin_trap();
        }
    }
}

// Plays `moves[first, last)` on the current board; false once the level
// has ended or a board will not come to rest.
bool playSome(const std::vector<Move>& moves, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        GameBoard* board = BoardDriver::currentBoard();
        if (!board || BoardDriver::isEnded()) return false;
        checkPieces(*board);
        const int column = moves[i].cell % 9;
        const int row = moves[i].cell / 9;
        if (moves[i].action < 4) BoardDriver::swap(*board, column, row, moves[i].action + 1);
        else BoardDriver::tapCell(*board, column, row);
        if (!settle()) return false;
    }
    return !BoardDriver::isEnded();
}

// Each board gets an even share of the moves (the last one the rest); a
// board whose share is spent gives way to the next as a cleared one does.
void play(GameLayer& screen, const std::vector<Move>& moves) {
    g_framesLeft = kInputCap;
    if (!settle()) return;
    const std::size_t boards = std::size_t(std::max(1, screen.boardCount()));
    const std::size_t share = std::max<std::size_t>(1, moves.size() / boards);
    std::size_t next = 0;
    for (std::size_t number = 1; number <= boards; ++number) {
        const std::size_t last = number == boards ? moves.size() : std::min(moves.size(), next + share);
        if (!playSome(moves, next, last)) break;
        next = last;
        if (number == boards || screen.currentBoardNumber() != int(number)) continue;
        screen.ShowStepComplete();
        if (!settle()) break;
    }
    if (GameBoard* board = BoardDriver::currentBoard()) checkPieces(*board);
}

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::log::setStderrEnabled(false);
    engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    const Input input = split(std::string_view(reinterpret_cast<const char*>(data), size));
    g_strLevelInfoString = input.levelInfo;
    g_strMapInfoString = input.mapInfo;
    g_GameOver = false;
    g_bInit = false;
    g_nScore = 0;
    engine::WallClock::setSeedOverride(hashOf(input.levelInfo));
    {
        engine::HeadlessHost::Options options;
        options.mode = engine::HeadlessHost::Mode::Simulation;
        engine::HeadlessHost host(options);
        engine::Director* director = engine::Director::getInstance();
        director->setAnimationInterval(1.0 / 60.0);
        // The board and the HUD stand where the game puts them, so that the
        // swaps and taps land on the cells as a player's do.
        const engine::Size frame = director->getFrameSize();
        GameApp::fitDesignResolution(int(frame.width), int(frame.height));
        engine::Ptr<engine::Scene> scene = engine::Scene::create();
        GameLayer* screen = GameLayer::create(1);
        if (screen) {
            const engine::Ptr<GameLayer> keep(screen);
            scene->addChild(screen);
            engine::Director::getInstance()->runWithScene(scene);
            // Every board is set up when the screen is made; each is checked,
            // then played in turn.
            for (int number = 1; number <= screen->boardCount(); ++number)
                if (const GameBoard* board = screen->boardNumber(number)) checkPieces(*board);
            play(*screen, input.moves);
        }
    }
    engine::AutoreleasePool::current().clear();
    engine::MessageBox::clearRecords();
    return 0;
}
