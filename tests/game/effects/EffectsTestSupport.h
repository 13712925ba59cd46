#pragma once
// A fresh headless director with the generated art on the search path and
// its pictures decoded (sizes matter to the probes), a running scene to put
// effects in, and frames of exactly 1/60 s.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetForTests();
        engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
        engine::Director::getInstance()->setImageDecoder(&m_decoder);
        m_savedSearchPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
        engine::CSLoader::getInstance()->purge();
        std::srand(11);
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
    }
    void TearDown() override {
        m_scene.reset();
        engine::Director::resetForTests();
        engine::AutoreleasePool::current().clear();
        engine::FileUtils::getInstance().setSearchPaths(m_savedSearchPaths);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop();
    }

    engine::Ptr<engine::Scene> m_scene;

private:
    engine::SdlImageDecoder m_decoder;
    std::vector<std::string> m_savedSearchPaths;
};
