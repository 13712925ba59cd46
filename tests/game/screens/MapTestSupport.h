#pragma once
// The level map on a fresh headless director: the generated map art on the
// search path, a GameApp (not launched) as g_App for the saved progress, a
// settings store on a temporary file, and a wall clock the test sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/screens/LevelLayer.h"

namespace map_testing {

// Seconds since 1970 the clock starts at (a Wednesday, 12:00 UTC).
constexpr int64_t kNow = 1773144000;

class MapTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the map (LevelLayer::scene) and runs it as the first scene,
    // without running a frame.
    LevelLayer* openMap();
    static void frames(int n);
    static void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    // A window of w by h pixels: frame size, design resolution, orientation.
    static void setWindow(int w, int h);
    // Progress: the highest open level; the map points at it.
    static void openLevels(int available);

    // Content-space place of a slot's centre.
    engine::Vec2 slotInContent(const LevelButton& slot) const;
    // The slot that shows `level`, or null.
    const LevelButton* slotShowing(int level) const;
    // Scene objects under the running scene, the scene included.
    static int nodeCount();

    static int64_t s_clock;  // seconds the wall clock reads
    LevelLayer* m_map = nullptr;
    engine::Ptr<engine::Scene> m_scene;
    std::unique_ptr<GameApp> m_app;

private:
    engine::SdlImageDecoder m_decoder;
    std::vector<std::string> m_savedSearchPaths;
    std::string m_store;
};

}  // namespace map_testing
