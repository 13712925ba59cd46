#pragma once
// The play screen on a fresh headless director: a tiny level written inline
// (landscape 1024x576 design unless a test turns the screen), the generated
// HUD art on the search path, a fixed seed, the bridge and the leave handler
// recorded instead of acting, the settings store on a temporary file.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/app/RecordingBridgeHost.h"
#include "game/board/GameBoard.h"
#include "game/play/GameLayer.h"

namespace play_testing {

// One level of the inline catalogue (gid `level`); each board is its 81
// board_data tokens, row 0 first.
struct PlayLevel {
    int level = 1;
    int moves = 5;
    std::string targets = "N1:3";
    std::array<int, 3> stars{100, 200, 300};
    std::vector<std::vector<std::string>> boards;
};

// Plain candies N1..N4 in a pattern without a match or a square (no cell
// generates), except that one swap makes three N1 in row 0: the candy at
// (2, 1) dragged down (kWinColumn, kWinRow, kWinDirection).
std::vector<std::string> winnableBoard();
constexpr int kWinColumn = 2, kWinRow = 1, kWinDirection = 2;
void setToken(std::vector<std::string>& board, int column, int row, const std::string& token);

// Installs the levels as the kept catalogue texts.
void setCatalogue(const std::vector<PlayLevel>& levels);

struct BridgeEvent {
    int level;
    int kind;
    bool operator==(const BridgeEvent&) const = default;
};

// Records the level events among the bridge's calls.
class LevelEventHost : public RecordingBridgeHost {
public:
    explicit LevelEventHost(std::vector<BridgeEvent>& events) : m_events(events) {}
    void sendLevelLog(int level, int kind) override {
        RecordingBridgeHost::sendLevelLog(level, kind);
        m_events.push_back({level, kind});
    }

private:
    std::vector<BridgeEvent>& m_events;
};

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the play screen of `level` in a running scene (GameLayer::scene),
    // without running a frame. Null when it does not open.
    GameLayer* open(const PlayLevel& level);
    GameLayer* open(const std::vector<PlayLevel>& levels, int level);
    // open() and then frames until the board rests.
    GameLayer* openSettled(const PlayLevel& level);
    static void frames(int n);
    // A window of w by h pixels: frame size, design resolution, orientation.
    static void setWindow(int w, int h);
    // Frames until BoardDriver calls the screen settled; fails the test after
    // `seconds` of game time.
    static void settle(float seconds = 60.f);
    // Frames until `done` holds (checked before each frame); the frames run,
    // or -1 after `maxFrames`.
    template <class Done>
    static int runUntil(Done done, int maxFrames) {
        for (int f = 0; f < maxFrames; ++f) {
            if (done()) return f;
            frames(1);
        }
        return done() ? maxFrames : -1;
    }
    // The winning swap of winnableBoard(), as the board driver makes it.
    int swapToWin();

    GameBoard& board() { return *m_screen->currentBoard; }
    // The settings store of the test: a fresh temporary file, open while the test runs.
    static std::string storeFile();

    GameLayer* m_screen = nullptr;
    engine::Ptr<engine::Scene> m_scene;
    std::vector<BridgeEvent> m_events;
    std::vector<int> m_leaves;  // LAYER_ID of every leaveTo

private:
    LevelEventHost m_host{m_events};
    engine::SdlImageDecoder m_decoder;  // the HUD's pictures load as in the game
    std::vector<std::string> m_savedSearchPaths;
};

}  // namespace play_testing
