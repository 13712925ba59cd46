#pragma once
// Shared set-up of the particle, skeleton and audio tests: a fresh headless
// director with the SDL image decoder, the fixtures folder on the search
// path, a captured log.

#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/render/DrawList.h"
#include "tests/engine/support/FixtureSceneTest.h"

namespace engine::testing {

class MediaTest : public FixtureSceneTest {
protected:
    void afterDirectorReset(bool settingUp) override {
        Director::getInstance()->setImageDecoder(settingUp ? &m_decoder : nullptr);
    }

    // What `node` alone draws, in its own space.
    static DrawList drawnBy(Node& node) {
        DrawList list;
        node.draw(list, DrawContext{AffineTransform::IDENTITY, Color4B(255, 255, 255, 255)});
        return list;
    }

    SdlImageDecoder m_decoder;
};

}  // namespace engine::testing
