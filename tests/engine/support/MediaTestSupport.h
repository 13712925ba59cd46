#pragma once
// Shared set-up of the particle, skeleton and audio tests: a fresh headless
// director with the SDL image decoder, the fixtures folder on the search
// path, a captured log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTests();
        Director::getInstance()->setImageDecoder(&m_decoder);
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
        Director::getInstance()->setImageDecoder(nullptr);
        FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }

    // Advances the director by whole frames of 1/60 s.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop();
    }

    int logLinesWith(const std::string& part) const {
        int n = 0;
        for (const auto& line : m_log) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // What `node` alone draws, in its own space.
    static DrawList drawnBy(Node& node) {
        DrawList list;
        node.draw(list, DrawContext{AffineTransform::IDENTITY, Color4B(255, 255, 255, 255)});
        return list;
    }

    SdlImageDecoder m_decoder;
    Ptr<Scene> m_scene;
    std::vector<std::string> m_log;
    std::vector<std::string> m_savedPaths;
};

}  // namespace engine::testing
