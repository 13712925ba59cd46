/*
 * Plays one catalogue level at a time on the real board without a window and reports what can be
 * done there. A LevelRun builds the host, the seeded generator, the game's globals and a scene,
 * then runs frames until the board rests. From that resting board legalMoves() probes the swaps
 * and weighs their groups, and play() makes one swap and waits for rest again. playGreedy()
 * repeats those two steps until the level ends or no move is left. The score, the pause and end
 * flags and the director are process-wide, so each run sets them up anew.
 */
#include "ShippedLevels.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/board/BoardDriver.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

namespace content_testing {

void loadShippedCatalogue() {
    engine::FileUtils::getInstance().setSearchPaths({std::string(SUGARLANE_SOURCE_DIR) + "/content"});
    initialize();
    JsonUtil::m_mapLd.clear();
}

// The order matters: the host exists before the director is used, and the seed and the globals are
// set before GameLayer::create() builds the level. If create() returns null, the constructor stops
// early, m_settled stays false, legalMoves() gives an empty list and play() gives -2.
LevelRun::LevelRun(int level, long long seed) {
    engine::HeadlessHost::Options options;
    options.mode = engine::HeadlessHost::Mode::Simulation;
    m_host = std::make_unique<engine::HeadlessHost>(options);
    engine::WallClock::setSeedOverride(seed);
    std::srand(static_cast<unsigned>(seed));
    g_GameOver = false;
    g_GamePause = false;
    g_nScore = 0;
    GameLayer::setLeaveHandler([](bool) {});
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / kFramesPerSecond);
    m_scene = engine::Scene::create();
    m_screen = GameLayer::create(level);
    if (!m_screen) return;
    m_scene->addChild(m_screen.get());
    director->runWithScene(m_scene.get());
    // A negative result means the board was still moving after kSettleFrames, that is 120 * 60 =
    // 7200 frames.
    m_settled = BoardDriver::runUntilSettled(kSettleFrames) >= 0;
}

// The screen and the scene are let go while the host still stands, because resetting the host also
// resets the director they were run on.
LevelRun::~LevelRun() {
    m_screen.reset();
    m_scene.reset();
    m_host.reset();  // resets the director
}

GameBoard* LevelRun::board() const { return m_screen ? m_screen->currentBoard : nullptr; }

namespace {

// Is `type` one of the screen's open targets (by family: any stage of a
// layered piece, either floor tile)?
bool isOpenTarget(const GameLayer& screen, int type) {
    if (type <= 0) return false;
    const std::string code = candyInfo(type).name;
    for (int t = 0; t < screen.targetCount; ++t) {
        // A target that has reached its required count is closed, so further pieces of its kind no
        // longer add to a move's worth.
        if (screen.targetCollected[t] >= screen.targetRequired[t]) continue;
        const std::string target = candyInfo(screen.targetTypes[t]).name;
        if (code == target) return true;
        // The widening goes one way: a BK4 piece counts for a BK1 target, but a target named BK4
        // would accept only BK4 itself.
        if (target == "O2.1" && code.rfind("O2.", 0) == 0) return true;
        if (target == "BK1" && code.rfind("BK", 0) == 0) return true;
        if (target == "B1" && code == "B2") return true;
    }
    return false;
}

// What a matched group does for the targets: its candies, their floors,
// the blockers and covers beside them, the items above them.
int targetHits(const GameBoard& b, const GameLayer& screen, const std::vector<int>& cells) {
    // This is a weight for ranking moves and not a count of distinct pieces: a blocker that
    // touches two cells of the group adds two.
    int hits = 0;
    bool onJelly = false;
    // Needs its own pass, since jelly under the last cell also changes what the first cell is
    // worth. With J open and jelly under one of three cells, the two cells without a floor piece
    // add one each.
    for (int pos : cells) onJelly = onJelly || b.hasJellyFloor(pos);
    for (int pos : cells) {
        if (const CandyBlock* c = b.getObject(KIND_CANDY, pos)) hits += isOpenTarget(screen, c->m_type);
        if (const CandyBlock* f = b.getObject(KIND_FLOOR, pos)) hits += isOpenTarget(screen, f->m_type);
        else if (onJelly && isOpenTarget(screen, pt::J)) ++hits;
        // Removing a candy below an item brings the item down a row.
        for (int up = GameBoard::getPos(pos, 1); up >= 0; up = GameBoard::getPos(up, 1)) {
            const CandyBlock* c = b.getObject(KIND_CANDY, up);
            if (c && pt::isItem(c->m_type) && isOpenTarget(screen, c->m_type)) {
                ++hits;
                break;
            }
        }
        // Blocker and cover are looked up separately, so a neighbour holding both can add two.
        for (int d = 1; d <= 4; ++d) {
            const int n = GameBoard::getPos(pos, d);
            if (n < 0) continue;
            if (const CandyBlock* k = b.getObject(KIND_BLOCKER, n)) hits += isOpenTarget(screen, k->m_type);
            if (const CandyBlock* k = b.getObject(KIND_COVER, n)) hits += isOpenTarget(screen, k->m_type);
        }
    }
    return hits;
}

}  // namespace

// Probes 81 cells in four directions, so a swap of two candies is tried from both sides. Although
// the method is const, canSwapCandy() fills the board's own m_matchGroup, which is copied out as
// positions and emptied after every probe so that no group leaks into the next one or into a real
// swap.
std::vector<LevelRun::Move> LevelRun::legalMoves() const {
    std::vector<Move> moves;
    GameBoard* b = board();
    if (!b) return moves;
    std::vector<int> cells;
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            for (int direction = 1; direction <= 4; ++direction) {
                const int pos = board::makePos(column, row);
                if (!b->getObject(KIND_CANDY, pos)) continue;
                const int code = b->canSwapCandy(pos, direction);
                cells.clear();
                for (const CandyBlock* m : b->m_matchGroup) cells.push_back(m->m_pos);
                b->m_matchGroup.clear();
                const int other = GameBoard::getPos(pos, direction);
                const CandyBlock* b2 = other >= 0 ? b->getObject(KIND_CANDY, other) : nullptr;
                const bool snow = code == 3 && (b->getObject(KIND_CANDY, pos)->m_type == pt::N0L || (b2 && b2->m_type == pt::N0L));
                if (snow) {
                    // A snow run clears the board cells from the block's neighbour to the edge.
                    cells.clear();
                    // The path starts one cell beyond the snow block and excludes the block's own
                    // cell: with four board cells ahead of it the group size is 4, with none it is
                    // 0 and the move is still listed. If both pieces are N0L, the one at pos is
                    // followed.
                    const int snowPos = b->getObject(KIND_CANDY, pos)->m_type == pt::N0L ? pos : other;
                    for (int cell = GameBoard::getPos(snowPos, direction); cell >= 0 && b->isBoardCell(cell);
                         cell = GameBoard::getPos(cell, direction))
                        cells.push_back(cell);
                }
                if (code >= 1)
                    moves.push_back({column, row, direction, code, static_cast<int>(cells.size()), targetHits(*b, *m_screen, cells), snow});
            }
        }
    }
    return moves;
}

// Returns -2 without a board. A board that fails to rest gives -3, which replaces the code of the
// swap.
int LevelRun::play(int column, int row, int direction) {
    GameBoard* b = board();
    if (!b) return -2;
    const int code = BoardDriver::swap(*b, column, row, direction);
    if (BoardDriver::runUntilSettled(kSettleFrames) < 0) return -3;
    return code;
}

GreedyResult playGreedy(int level, long long seed) {
    LevelRun run(level, seed);
    GreedyResult result;
    if (!run.screen() || !run.settled()) return result;
    // A cell whose move scored nothing (a snow block pushed into a corner)
    // is not moved again until something else has scored.
    std::vector<std::array<int, 2>> fruitless;
    // A plain match of four with two target hits in row 6 is worth 8 + 12 - 2 = 18, while a code 3
    // move of three cells in row 0 with no hits is worth 20 + 6 = 26. A fruitless cell's -1000
    // lies below every other worth, yet such a move is still played when nothing else is left.
    auto worth = [&](const LevelRun::Move& m) {
        for (const auto& f : fruitless)
            if (f == std::array<int, 2>{m.column, m.row}) return -1000;
        return (m.code == 3 ? 20 : 0) + m.groupSize * 2 + m.targetHits * 6 - m.row / 3;
    };
    // The guard ends a game that neither finishes nor runs out of moves after 200 swaps.
    for (int guard = 0; guard < 200 && !BoardDriver::isEnded(); ++guard) {
        const auto moves = run.legalMoves();
        if (moves.empty()) break;
        const LevelRun::Move* best = &moves.front();
        // The strict comparison keeps the earliest move in cell order on a tie, so the choice is
        // repeatable for a given board.
        for (const auto& m : moves)
            if (worth(m) > worth(*best)) best = &m;
        const int before = g_nScore;
        const int code = run.play(best->column, best->row, best->direction);
        // Prints the code legalMoves() predicted and, after the arrow, the one play() returned.
        if (std::getenv("SUGARLANE_GREEDY_TRACE"))
            std::printf("  move %d,%d,%d code %d group %d -> %d (score %d, moves %d)\n", best->column, best->row, best->direction, best->code,
                        best->groupSize, code, g_nScore, run.screen()->movesLeft);
        if (code == -3) break;
        if (g_nScore == before) fruitless.push_back({best->column, best->row});
        else fruitless.clear();
    }
    // Reached after a break as well, so the result then describes the level as far as it was
    // played.
    GameLayer* screen = run.screen();
    result.won = screen->levelWon;
    result.movesLeft = screen->movesLeft;
    result.score = g_nScore;
    result.stars = screen->starsEarned;
    for (int t = 0; t < screen->targetCount; ++t)
        result.targets += std::string(t ? ", " : "") + candyInfo(screen->targetTypes[t]).name + " " + std::to_string(screen->targetCollected[t]) +
                          "/" + std::to_string(screen->targetRequired[t]);
    return result;
}

}  // namespace content_testing
