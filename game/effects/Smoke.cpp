#include "game/effects/Smoke.h"

#include "engine/base/Ref.h"
#include "game/board/RefUtil.h"

Smoke* Smoke::create() { return createAutoreleased<Smoke>(); }

void Smoke::setSmokeType(int type) {
    m_smokeType = type;
    // The trail's own picture comes with the smoke trails.
}

void Smoke::smokeStart() {
    // Body comes with the smoke trails (the pieces dropped per tick).
}

void Smoke::smokeEnd() {
    engine::Ptr<Smoke> keep(this);
    unscheduleAllCallbacks();
    removeFromParentAndCleanup(true);
}
