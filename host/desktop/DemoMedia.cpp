#include "DemoMedia.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace sugarlane {
namespace {

using namespace engine;

constexpr const char* kBurstFile = "pic/particle/star_achieve.plist";
constexpr float kBurstEverySeconds = 2.f;
// The demo settles after a few seconds so that a still window costs no CPU:
// the burst goes off this many more times and the girl's idle plays this many
// times, then both rest until a click.
constexpr unsigned kBurstRepeats = 1;
constexpr int kIdleRounds = 2;
constexpr float kGirlScale = 0.4f;
// The girl's box at that scale, for the click test (her art is 160 by 300).
constexpr float kGirlHalfWidth = 80.f * kGirlScale;
constexpr float kGirlHeight = 300.f * kGirlScale;

void addBurst(Scene* scene, Size win) {
    ParticleSystemQuad* burst = ParticleSystemQuad::create(kBurstFile);
    if (!burst) return;
    burst->setPosition(win.width * 0.5f, win.height - 70.f);
    scene->addChild(burst, 4);
    Ptr<ParticleSystemQuad> keep(burst);
    burst->schedule([keep](float) { keep->resetSystem(); }, kBurstEverySeconds, kBurstRepeats, 0.f, "again");
}

void addGirl(Scene* scene, Size win) {
    auto* girl =
        spine::SkeletonAnimation::createWithJsonFile("spine/girl.json", "spine/girl.atlas", kGirlScale);
    if (!girl) return;
    girl->setPosition(win.width - 82.f, 4.f);
    girl->setAnimation(0, "idle", false);
    for (int i = 1; i < kIdleRounds; ++i) girl->addAnimation(0, "idle", false);
    scene->addChild(girl, 4);

    auto* listener = EventListenerTouchOneByOne::create();
    Ptr<spine::SkeletonAnimation> keep(girl);
    listener->onTouchBegan = [keep](Touch* touch, Event*) {
        const Vec2 p = keep->getParent()->convertToNodeSpace(touch->getLocation()) - keep->getPosition();
        if (p.x < -kGirlHalfWidth || p.x > kGirlHalfWidth || p.y < 0.f || p.y > kGirlHeight) return false;
        if (keep->getCurrentAnimationName(0) == "win") return true;
        keep->setAnimation(0, "win", false);
        keep->addAnimation(0, "idle", false);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, girl);
}

}  // namespace

void addMediaDemo(Scene* scene, Size win) {
    addBurst(scene, win);
    addGirl(scene, win);
}

}  // namespace sugarlane
