#include "engine/layout/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"

namespace engine {

namespace {

// The keyframe pair around `frame`: index of the last keyframe at or before it
// (0 before the first) and the eased progress towards the next one.
struct Segment {
    size_t index = 0;
    float progress = 0.f;  // 0 = keyframe[index], 1 = keyframe[index + 1]
};

Segment segmentAt(const std::vector<Keyframe>& keys, double frame) {
    if (frame <= keys.front().frame || keys.size() == 1) return {0, 0.f};
    if (frame >= keys.back().frame) return {keys.size() - 1, 0.f};
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](double f, const Keyframe& k) { return f < k.frame; });
    const size_t i = static_cast<size_t>(next - keys.begin()) - 1;
    const double span = keys[i + 1].frame - keys[i].frame;
    const float t = static_cast<float>((frame - keys[i].frame) / span);
    return {i, applyEase(keys[i].ease, t)};
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return roundToByte(lerp(a, b, t));
}

}  // namespace

ActionTimeline* ActionTimeline::create(std::shared_ptr<const LayoutModel> model, const std::string& path) {
    auto* timeline = new ActionTimeline();
    timeline->m_model = std::move(model);
    timeline->m_path = path;
    if (timeline->m_model) {
        timeline->m_shownPicture.resize(timeline->m_model->tracks.size());
        timeline->m_trackNodes.resize(timeline->m_model->tracks.size());
    }
    timeline->autorelease();
    return timeline;
}

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create(m_model, m_path);
    copy->m_timeSpeed = m_timeSpeed;
    copy->setTag(getTag());
    return copy;
}

void ActionTimeline::startStandIn(const std::string& what) {
    log::errorOnce(m_path + "#" + what, m_path + ": " + what + "; playing nothing");
    m_started = true;
    m_playback.playNothing();
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    if (!m_model) return startStandIn("layout file missing or unreadable");
    const AnimationInfo* info = m_model->findAnimation(animationName);
    if (!info) return startStandIn("no animation \"" + animationName + "\"");
    gotoFrameAndPlay(info->startIndex, info->endIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, getDuration(), loop);
}

void ActionTimeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    if (!m_model) return startStandIn("layout file missing or unreadable");
    m_started = true;
    m_playback.play(startFrame, endFrame, loop);
    applyFrame();
}

void ActionTimeline::gotoFrameAndPause(int frame) {
    m_started = true;
    m_playback.pauseAt(frame);
    applyFrame();
}

void ActionTimeline::pause() { m_playback.pause(); }

void ActionTimeline::resume() { m_playback.resume(); }

void ActionTimeline::setTimeSpeed(float speed) { m_timeSpeed = std::isfinite(speed) ? std::max(0.f, speed) : 0.f; }

bool ActionTimeline::IsAnimationInfoExists(const std::string& animationName) const {
    return m_model && m_model->findAnimation(animationName) != nullptr;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& animationName) const {
    if (m_model) {
        if (const AnimationInfo* info = m_model->findAnimation(animationName)) return *info;
    }
    return {animationName, 0, 0};
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Pictures may have been changed by hand while the timeline was off.
    std::fill(m_shownPicture.begin(), m_shownPicture.end(), std::string());
    std::fill(m_trackNodes.begin(), m_trackNodes.end(), FoundNode{});
    if (m_started) applyFrame();
}

void ActionTimeline::step(float dt) {
    // A timeline never ends by itself, so a node that only the action manager
    // still holds (a layout built and dropped, e.g. to warm the cache) would
    // otherwise be stepped for ever.
    if (m_target && m_target->getReferenceCount() == 1) {
        stopOnTarget();
        return;
    }
    // The callback may stop and release this action.
    Ptr<ActionTimeline> keepAlive(this);
    const double frames = double(std::max(0.f, dt)) * getFrameRate() * m_timeSpeed;
    const bool wasPlaying = m_playback.isPlaying();
    const bool reachedEnd = m_playback.advance(frames);
    if (wasPlaying) applyFrame();
    if (reachedEnd && m_lastFrameCallback) {
        const auto callback = m_lastFrameCallback;  // it may clear or replace itself
        callback();
    }
}

Node* ActionTimeline::findNode(const std::vector<std::string>& path) const {
    Node* node = m_target;
    for (const std::string& name : path) {
        if (!node) break;
        node = node->getChildByName(name);
    }
    return node;
}

Node* ActionTimeline::trackNode(size_t index) {
    // Every node on the way is held by its parent up to the target, and any
    // change of children or names below the target moves its version on, so
    // a kept pointer is alive and is what findNode would return.
    FoundNode& found = m_trackNodes[index];
    const uint64_t version = m_target->getTreeVersion();
    if (found.treeVersion != version) {
        found.node = findNode(m_model->tracks[index].path);
        found.treeVersion = version;
    }
    return found.node;
}

void ActionTimeline::applyFrame() {
    if (!m_model || !m_target) return;
    const double frame = m_playback.getPosition();
    for (size_t i = 0; i < m_model->tracks.size() && m_target; ++i) {
        // A node the game removed or renamed is skipped.
        if (Node* node = trackNode(i)) applyTrack(i, *node, frame);
    }
}

void ActionTimeline::applyTrack(size_t index, Node& node, double frame) {
    const TimelineTrack& track = m_model->tracks[index];
    const Segment seg = segmentAt(track.keyframes, frame);
    const Keyframe& a = track.keyframes[seg.index];
    const Keyframe& b = track.keyframes[std::min(seg.index + 1, track.keyframes.size() - 1)];
    const float t = seg.progress;
    switch (track.property) {
        case TrackProperty::Position:
            node.setPosition(lerp(a.vec.x, b.vec.x, t), lerp(a.vec.y, b.vec.y, t));
            break;
        case TrackProperty::Scale: node.setScale(lerp(a.vec.x, b.vec.x, t), lerp(a.vec.y, b.vec.y, t)); break;
        case TrackProperty::Rotation: node.setRotation(lerp(a.vec.x, b.vec.x, t)); break;
        case TrackProperty::Opacity:
            node.setOpacity(lerpByte(static_cast<uint8_t>(a.vec.x), static_cast<uint8_t>(b.vec.x), t));
            break;
        case TrackProperty::Color:
            node.setColor({lerpByte(a.color.r, b.color.r, t), lerpByte(a.color.g, b.color.g, t),
                           lerpByte(a.color.b, b.color.b, t)});
            break;
        case TrackProperty::Visible: node.setVisible(a.visible); break;
        case TrackProperty::Picture:
            if (m_shownPicture[index] == a.picture) break;
            m_shownPicture[index] = a.picture;
            if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
                sprite->setTexture(a.picture);
            } else if (auto* image = dynamic_cast<ui::ImageView*>(&node)) {
                image->loadTexture(a.picture);
            }
            break;
    }
}

}  // namespace engine
