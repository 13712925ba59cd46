#pragma once
// A fresh headless director per test: null renderer, 1/60 s frames, nothing
// scheduled. step(n) runs n frames.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace engine::test {

// A node that sets `*destroyed` when it dies; created autoreleased, as a
// factory hands out its nodes.
struct DestructionProbe : Node {
    static DestructionProbe* create(bool* destroyed) {
        auto* probe = new DestructionProbe;
        probe->m_destroyed = destroyed;
        probe->autorelease();
        return probe;
    }
    ~DestructionProbe() override { *m_destroyed = true; }

private:
    bool* m_destroyed = nullptr;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { Director::resetForTests(); }
    void TearDown() override { Director::resetForTests(); }

    static Director* director() { return Director::getInstance(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop();
    }
    // A running scene of the default 1024x576 frame.
    static Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
};

}  // namespace engine::test
