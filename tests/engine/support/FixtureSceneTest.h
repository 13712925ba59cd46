#pragma once
// A fresh headless director running an empty scene, tests/engine/fixtures on
// the search path and the log captured; the base of the layout, widget,
// particle, skeleton and audio tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

class FixtureSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTests();
        afterDirectorReset(true);
        m_savedPaths = FileUtils::getInstance().getSearchPaths();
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
        afterDirectorReset(false);
        FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }

    // Called right after each reset of the director, before the scene runs
    // (`settingUp`) and once the test is over; for the services a suite adds.
    virtual void afterDirectorReset(bool settingUp) { (void)settingUp; }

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
