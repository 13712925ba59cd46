#pragma once
// The shipped level catalogue (content/levels) played on the real board,
// headless in the simulation-only mode: one play screen per run, a fixed
// seed, the end dialogs' leave handler a no-op.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "game/play/GameLayer.h"

namespace content_testing {

constexpr int kShippedLevels = 2100;
constexpr int kFramesPerSecond = 60;
constexpr int kSettleFrames = 120 * kFramesPerSecond;

// Reads content/levels into the kept catalogue texts (once per process).
void loadShippedCatalogue();

// One level on a fresh director, set up and (if it comes to rest) quiet.
class LevelRun {
public:
    LevelRun(int level, long long seed);
    ~LevelRun();
    GameLayer* screen() const { return m_screen.get(); }
    GameBoard* board() const;
    bool settled() const { return m_settled; }
    // Every (column, row, direction) whose swap canSwapCandy accepts with a
    // match or combination (code >= 1), in cell order.
    struct Move {
        int column, row, direction, code, groupSize;
        int targetHits;  // target pieces the group collects or hits
        bool snow;       // a snow block runs (its path is the group)
    };
    std::vector<Move> legalMoves() const;
    // The swap as a player makes it, then frames until the board rests;
    // returns the canSwapCandy code, or -3 when the board did not come to rest.
    int play(int column, int row, int direction);

private:
    std::unique_ptr<engine::HeadlessHost> m_host;
    engine::Ptr<engine::Scene> m_scene;
    engine::Ptr<GameLayer> m_screen;
    bool m_settled = false;
};

// Plays the level greedily until it ends: the move whose group hits most
// targets (then a combination, then the largest group, lower rows on ties).
struct GreedyResult {
    bool won = false;
    int movesLeft = 0;
    int score = 0;
    int stars = 0;
    std::string targets;  // "code collected/required" of each target
};
GreedyResult playGreedy(int level, long long seed);

}  // namespace content_testing
