#include "game/effects/Character.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/RefUtil.h"
#include "game/effects/UIUtils.h"

using namespace engine;
using engine::spine::SkeletonAnimation;

const char* const characName[2] = {"girl", "witch"};
const char* const subchName1[2] = {"idle", "win"};
const char* const subchName2[3] = {"idle", "fire", "hurt"};

namespace {

constexpr int kStateTrack = 1;
constexpr const char* kSkeletonName = "CharacterAnim";
// The girl's way back to idle after a completed animation; a jump that
// starts meanwhile cancels it, so it never cuts the new jump short.
constexpr int kBackToIdleTag = 0x43484152;
constexpr float kBackToIdleDelay = 0.1f;
// Between two passes of her idle a figure stands still this long: a window
// in which nothing moves redraws nothing, and a figure that sways all the
// time only draws the eye away from the board.
constexpr float kIdleRestSeconds = 6.f;
constexpr const char* kRestKey = "idleRest";

}  // namespace

Character* Character::create() { return createAutoreleased<Character>(); }

SkeletonAnimation* Character::skeleton() const {
    return dynamic_cast<SkeletonAnimation*>(getChildByName(kSkeletonName));
}

void Character::setInitInfo(CHARACTER_TYPE type) {
    m_characterType = type == CHARACTER_WITCH ? CHARACTER_WITCH : CHARACTER_GIRL;
    const std::string base = std::string("spine/") + characName[m_characterType];
    SkeletonAnimation* figure = SkeletonAnimation::createWithJsonFile(getResPath(base + ".json"), getResPath(base + ".atlas"), 1.f);
    if (!figure) return;
    if (m_characterType == CHARACTER_GIRL) figure->setAnimation(0, subchName1[1], false);
    else figure->setAnimation(0, subchName2[0], true);
    figure->setName(kSkeletonName);
    // Her moves are decoration: a window in which nothing else moves may draw them at a lower rate.
    figure->setAmbient(true);
    // The listener is held by the figure, a child of this character: it
    // never outlives the character it calls.
    figure->setCompleteListener([this](int track, const std::string& name) { onAnimationComplete(track, name.c_str()); });
    figure->setAnchorPoint(Vec2(0.5f, 0.f));
    figure->setScale(1.f);
    figure->setPosition(Vec2::ZERO);
    addChild(figure);
    m_hasHandFire = figure->findBone("handfire") != nullptr;
}

bool Character::isIdlePass(int track, const char* name) const {
    if (std::string(name) != "idle") return false;
    // The witch's start is her idle on track 0; every later idle plays on track 1.
    if (m_state == STATE_IDLE) return track == kStateTrack;
    return m_state == STATE_CREATED && m_characterType == CHARACTER_WITCH && track == 0;
}

void Character::rest() {
    SkeletonAnimation* figure = skeleton();
    if (!figure) return;
    figure->setTimeScale(0.f);
    scheduleOnce([this](float) { wake(); }, kIdleRestSeconds, kRestKey);
}

void Character::wake() {
    unschedule(kRestKey);
    if (SkeletonAnimation* figure = skeleton()) figure->setTimeScale(1.f);
}

void Character::onAnimationComplete(int track, const char* name) {
    if (isIdlePass(track, name)) rest();
    if (m_characterType == CHARACTER_GIRL) {
        SkeletonAnimation* figure = skeleton();
        if (!figure) return;
        figure->stopAllActionsByTag(kBackToIdleTag);
        Action* back = Sequence::create(DelayTime::create(kBackToIdleDelay), CallFunc::create(this, [this] { idle(); }));
        back->setTag(kBackToIdleTag);
        figure->runAction(back);
        return;
    }
    const std::string completed = name;
    if (track == kStateTrack && ((m_state == STATE_ATTACKING && completed == subchName2[1]) ||
                                 (m_state == STATE_HURT && completed == subchName2[2])))
        idle1();
}

void Character::enter(int state, const char* animation, bool loop) {
    wake();
    m_state = state;
    ++m_entered[state];
    if (SkeletonAnimation* figure = skeleton()) figure->setAnimation(kStateTrack, animation, loop);
}

void Character::idle() {
    if (m_state != STATE_IDLE) enter(STATE_IDLE, "idle", true);
}

void Character::jump() {
    if (m_characterType == CHARACTER_WITCH || m_state == STATE_JUMPING) return;
    if (SkeletonAnimation* figure = skeleton()) figure->stopAllActionsByTag(kBackToIdleTag);
    enter(STATE_JUMPING, subchName1[1], true);
}

void Character::attack() {
    if (m_characterType == CHARACTER_GIRL || m_state == STATE_ATTACKING) return;
    enter(STATE_ATTACKING, subchName2[1], false);
}

void Character::shock() {
    if (m_characterType == CHARACTER_GIRL) return;
    enter(STATE_HURT, subchName2[2], false);
}

bool Character::isResting() const {
    const SkeletonAnimation* figure = skeleton();
    return figure && figure->getTimeScale() == 0.f;
}

Vec2 Character::getHandFirePosition() {
    SkeletonAnimation* figure = skeleton();
    const spine::Bone* hand = figure ? figure->findBone("handfire") : nullptr;
    return hand ? Vec2(hand->getWorldX(), hand->getWorldY()) : FIXED_HAND_POSITION;
}
