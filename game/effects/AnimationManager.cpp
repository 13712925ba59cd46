#include "game/effects/AnimationManager.h"

#include "game/board/RefUtil.h"

AnimationManager* AnimationManager::create() { return createAutoreleased<AnimationManager>(); }

void AnimationManager::runCandyDestroyAnim(int type, engine::Vec2 position, float scale) {
    // Body comes with the animation manager.
    (void)type, (void)position, (void)scale;
}

void AnimationManager::runAnimRow(engine::Vec2 centre, engine::Vec2 endA, engine::Vec2 endB, int type) {
    // Body comes with the animation manager.
    (void)centre, (void)endA, (void)endB, (void)type;
}
