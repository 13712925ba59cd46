#pragma once
// Shared set-up of the layout and widget tests: a fresh headless director,
// the fixture layouts on the search path, a captured log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTests();
        CSLoader::getInstance()->purge();
        m_savedPaths = FileUtils::getInstance().getSearchPaths();
        // "layouts/x.csb" reads tests/engine/fixtures/layouts/x.layout.json.
        FileUtils::getInstance().setSearchPaths({std::string(SUGARLANE_TEST_DATA) + "/engine/fixtures"});
        log::resetOnce();
        log::setSink([this](const std::string& line) { m_log.push_back(line); });
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene.get());
    }

    void TearDown() override {
        log::setSink(nullptr);
        m_scene.reset();
        Director::resetForTests();
        CSLoader::getInstance()->purge();
        FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }

    // Advances the director by whole frames of 1/60 s.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop();
    }

    // Log lines that contain `part`.
    int logLinesWith(const std::string& part) const {
        int n = 0;
        for (const auto& line : m_log) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    Ptr<Scene> m_scene;
    std::vector<std::string> m_log;
    std::vector<std::string> m_savedPaths;
};

}  // namespace engine::testing
