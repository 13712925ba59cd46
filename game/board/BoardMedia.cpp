/*
 * Wraps layout loading, timeline playback, digit labels and cell-edge arrows, so that board code
 * runs the same in a build without the layout loader. playLayout makes a new timeline on each
 * call, while standKeptLayout and playKeptLayout share one through keptTimeline, which stores it
 * as the node's user object. Both ways of playing leave the choice between running and standing
 * still to startTimeline. Without the loader, layouts are empty nodes, lengths are 0 and a waiting
 * callback runs through a zero-length action.
 */
#include "game/board/BoardMedia.h"

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#if __has_include("engine/layout/CSLoader.h")
#include "engine/layout/CSLoader.h"
#define BOARD_HAS_LAYOUTS 1
#endif
#include "engine/render/FramesWatched.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/level/LevelsData.h"
#include "game/catalogue/PieceTypes.h"
#include "game/effects/UIUtils.h"

namespace BoardMedia {

std::string piecePicture(int type) {
    return getResPath(std::string("pic/jewels_common/") + candyInfo(type).name + ".png");
}

engine::Node* loadLayout(const std::string& path) {
#ifdef BOARD_HAS_LAYOUTS
    if (engine::Node* node = engine::CSLoader::createNode(path)) return node;
#else
    (void)path;
#endif
    return engine::Node::create();
}

#ifdef BOARD_HAS_LAYOUTS
namespace {

// Starts the animation (the whole timeline when empty). Unseen, a loop that
// nobody waits on stands on its first frame: it starts in the pose it would
// start in, and all it would do after is move pictures.
void startTimeline(engine::ActionTimeline* timeline, const std::string& animation, bool loop, bool awaited) {
    // An empty timeline or an unlisted animation name does not count as known: it has no start
    // frame to stand on, so it goes to the ordinary play calls below.
    const bool known = !timeline->isEmpty() && (animation.empty() || timeline->IsAnimationInfoExists(animation));
    // A loop with a last-frame callback keeps running even unseen; paused on its first frame it
    // would never reach the last one, and the waiting code would hang.
    if (loop && !awaited && known && !engine::framesWatched()) {
        timeline->gotoFrameAndPause(animation.empty() ? 0 : timeline->getAnimationInfo(animation).startIndex);
    } else if (animation.empty()) {
        timeline->gotoFrameAndPlay(0, loop);
    } else {
        timeline->play(animation, loop);
    }
}

}  // namespace
#endif

void playLayout(engine::Node* node, const std::string& path, const std::string& animation, bool loop, float speed,
                std::function<void()> onLastFrame) {
    if (!node) return;
#ifdef BOARD_HAS_LAYOUTS
    engine::ActionTimeline* timeline = engine::CSLoader::createTimeline(path);
    node->runAction(timeline);
    timeline->setTimeSpeed(speed);
    const bool awaited = bool(onLastFrame);
    if (onLastFrame) timeline->setLastFrameCallFunc(std::move(onLastFrame));
    startTimeline(timeline, animation, loop, awaited);
#else
    // Without the layout loader the timeline is empty: its end is the next frame.
    (void)path, (void)animation, (void)loop, (void)speed;
    if (onLastFrame)
        node->runAction(engine::Sequence::create(engine::DelayTime::create(0.f), engine::CallFunc::create(std::move(onLastFrame))));
#endif
}

#ifdef BOARD_HAS_LAYOUTS
namespace {

engine::ActionTimeline* keptTimeline(engine::Node* node, const std::string& path) {
    auto* timeline = dynamic_cast<engine::ActionTimeline*>(node->getUserObject());
    if (!timeline || timeline->getFilePath() != path) {
        // Stops whatever runs on the node, the old file's timeline included, before the new one
        // takes the user-object slot. Other actions on the node stop too.
        node->stopAllActions();
        timeline = engine::CSLoader::createTimeline(path);
        node->setUserObject(timeline);
    }
    // A new timeline has no target yet, and a kept one loses its target when the node's actions
    // are stopped. Running it only in those cases keeps it from being added twice.
    if (timeline->getTarget() != node) node->runAction(timeline);
    return timeline;
}

}  // namespace
#endif

void standKeptLayout(engine::Node* node, const std::string& path, const std::string& animation) {
    if (!node) return;
#ifdef BOARD_HAS_LAYOUTS
    engine::ActionTimeline* timeline = keptTimeline(node, path);
    // A callback from an earlier play belongs to a run that ends here, so it must not fire later.
    timeline->clearLastFrameCallFunc();
    timeline->gotoFrameAndPause(timeline->getAnimationInfo(animation).startIndex);
#else
    (void)path, (void)animation;
#endif
}

void playKeptLayout(engine::Node* node, const std::string& path, const std::string& animation, bool loop, float speed,
                    std::function<void()> onLastFrame) {
    if (!node) return;
#ifdef BOARD_HAS_LAYOUTS
    engine::ActionTimeline* timeline = keptTimeline(node, path);
    timeline->setTimeSpeed(speed);
    const bool awaited = bool(onLastFrame);
    timeline->setLastFrameCallFunc(std::move(onLastFrame));
    startTimeline(timeline, animation, loop, awaited);
#else
    playLayout(node, path, animation, loop, speed, std::move(onLastFrame));
#endif
}

float animationSeconds(const std::string& path, const std::string& animation, float speed) {
#ifdef BOARD_HAS_LAYOUTS
    engine::Ptr<engine::ActionTimeline> timeline(engine::CSLoader::createTimeline(path));
    if (!timeline || speed <= 0.f || timeline->getFrameRate() <= 0.f) return 0.f;
    int frames = timeline->getDuration();
    if (!animation.empty()) {
        if (!timeline->IsAnimationInfoExists(animation)) return 0.f;
        const engine::AnimationInfo info = timeline->getAnimationInfo(animation);
        // An animation from frame 30 to 75 has 45 frames; at 60 frames a second and speed 1.5 that
        // gives 45 / 60 / 1.5 = 0.5 seconds.
        frames = info.endIndex - info.startIndex;
    }
    return float(frames) / timeline->getFrameRate() / speed;
#else
    (void)path, (void)animation, (void)speed;
    return 0.f;
#endif
}

engine::Node* createDigitLabel(const std::string& text, const std::string& stripPath, int itemWidth, int itemHeight,
                               char startChar) {
    return engine::LabelAtlas::create(text, stripPath, itemWidth, itemHeight, startChar);
}

engine::Sprite* fallMarker(const CellInfo& cell) {
    if (!cell.exitMarker && !cell.entryMarker) return nullptr;
    // The back is one picture: flipped (negative scale) it points into the board.
    constexpr float kScale = 128.f / 68.f;
    engine::Sprite* mark = engine::Sprite::create(getResPath("pic/jewels_common/bottom_back.png"));
    if (!mark) return nullptr;
    const int d = cell.fallDirection;
    mark->setScale(cell.exitMarker ? kScale : -kScale);
    // The anchor lies 3.1 picture heights up, far outside the picture, so a mark placed at the
    // cell's centre hangs below it, and the rotation swings it round to the side the pieces fall
    // towards. The negative scale of an entry puts it on the opposite side.
    mark->setAnchorPoint(engine::Vec2(0.5f, 3.1f));
    mark->setRotation(d == 4 ? -90.f : d == 3 ? 90.f : d == 1 ? 180.f : 0.f);
    if (engine::Sprite* arrow = engine::Sprite::create(getResPath(cell.exitMarker ? "pic/jewels_common/bottom_arrow_1.png"
                                                                                 : "pic/jewels_common/bottom_arrow_2.png"))) {
        arrow->setPosition(34, 9);
        // Cancels the parent's negative scale, so the entry arrow is drawn unflipped.
        if (!cell.exitMarker) arrow->setScale(-1.f);
        mark->addChild(arrow);
    }
    return mark;
}

}  // namespace BoardMedia
