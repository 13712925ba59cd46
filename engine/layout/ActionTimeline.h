#pragma once
// The timeline of a layout file, run as an action on the layout's root node:
// it plays frame ranges (named animations or explicit frames) and writes the
// keyframed properties of the nodes it finds under its target.
//
// Usage: node->runAction(timeline); timeline->play("walk_left", false);
// The timeline stays on its node when a run ends (isDone() is always false),
// so it can be played again later; stopping the node's actions removes it, and
// it removes itself once nothing but the action manager holds its node.
// It can be kept as the node's user object (retained) to be played later.
//
// Failure: a timeline from a missing or malformed file, or a request for an
// animation the file does not have, plays nothing, logs the file (and the
// name) once, and calls the last-frame callback on the next engine frame, so
// whoever waits for the end never stalls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/layout/LayoutModel.h"
#include "engine/layout/TimelinePlayback.h"

namespace engine {

class ActionTimeline : public Action {
public:
    // A timeline over `model` (null = the stand-in of a file that could not
    // be read); `path` names the file in log lines. Autoreleased, never null.
    static ActionTimeline* create(std::shared_ptr<const LayoutModel> model, const std::string& path);

    // ---- playing ------------------------------------------------------------
    // Plays the named animation's frame range.
    void play(const std::string& animationName, bool loop);
    // Plays from `startFrame` to the timeline's last frame.
    void gotoFrameAndPlay(int startFrame, bool loop);
    // Plays frames startFrame..endFrame (inclusive).
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // Shows one frame and stands still.
    void gotoFrameAndPause(int frame);
    void pause();
    void resume();
    bool isPlaying() const { return m_playback.isPlaying(); }

    // Multiplies the frame rate (1 = the file's rate); negative counts as 0.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return m_timeSpeed; }

    // Called once each time the playing range's last frame has been reached
    // (once for a run without loop, once per pass when looping). May play,
    // stop or clear anything, this timeline included.
    void setLastFrameCallFunc(std::function<void()> callback) { m_lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { m_lastFrameCallback = nullptr; }

    // ---- frames and animations (frame numbers of the file) --------------------
    int getCurrentFrame() const { return m_playback.getCurrentFrame(); }
    int getStartFrame() const { return m_playback.getStartFrame(); }
    int getEndFrame() const { return m_playback.getEndFrame(); }
    // Index of the timeline's last frame (0 for a file without a timeline).
    int getDuration() const { return m_model ? m_model->duration : 0; }
    float getFrameRate() const { return m_model ? m_model->frameRate : 60.f; }
    bool IsAnimationInfoExists(const std::string& animationName) const;
    // The named range; {name, 0, 0} when there is none.
    AnimationInfo getAnimationInfo(const std::string& animationName) const;
    const std::string& getFilePath() const { return m_path; }
    // True when the file could not be read (the stand-in timeline).
    bool isEmpty() const { return m_model == nullptr; }

    // A fresh timeline over the same file (not playing, no callback).
    ActionTimeline* clone() const;

    // ---- Action ---------------------------------------------------------------
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    // Not playing and no end to report: the timeline changes nothing by itself.
    bool isStandingBy() const override { return !m_playback.isPlaying() && !m_playback.isPendingEnd(); }

private:
    ActionTimeline() = default;
    // Writes every track's value at the current position onto the nodes.
    void applyFrame();
    void applyTrack(size_t index, Node& node, double frame);
    Node* findNode(const std::vector<std::string>& path) const;
    // The track's node, looked up again only when the target's tree changed
    // since the last lookup (the same node the lookup would find).
    Node* trackNode(size_t index);
    void startStandIn(const std::string& what);

    std::shared_ptr<const LayoutModel> m_model;
    std::string m_path;
    TimelinePlayback m_playback;
    float m_timeSpeed = 1.f;
    bool m_started = false;  // a play or goto was asked for since creation
    std::function<void()> m_lastFrameCallback;
    std::vector<std::string> m_shownPicture;  // per track: the picture last set
    struct FoundNode {
        Node* node = nullptr;  // not retained: valid while the target's tree version stands
        uint64_t treeVersion = 0;  // the target's version at the lookup; 0 = none yet
    };
    std::vector<FoundNode> m_trackNodes;  // per track
};

}  // namespace engine
