#pragma once
// Shared set-up of the layout and widget tests: a fresh headless director,
// the fixture layouts on the search path, a captured log, an empty layout
// cache. "layouts/x.csb" reads tests/engine/fixtures/layouts/x.layout.json.

#include "engine/layout/CSLoader.h"
#include "tests/engine/support/FixtureSceneTest.h"

namespace engine::testing {

class LayoutTest : public FixtureSceneTest {
protected:
    void afterDirectorReset(bool /*settingUp*/) override { CSLoader::getInstance()->purge(); }
};

}  // namespace engine::testing
