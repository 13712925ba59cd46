#pragma once
// A skeletal animation node: a Spine JSON skeleton posed by animations on
// numbered tracks, drawn as textured quads from a texture atlas
// (docs/formats/skeleton.md).
//
// Sections: creation | tracks | listener | bones and skins | engine internal.
//
// The skeleton's origin is the node's position (the content size stays zero,
// so the anchor point has no effect); bone positions are in node space, y up.
// Tracks are applied in ascending order; a higher track overrides what a lower
// one sets. Time comes only from update(dt) (× the time scale).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AtlasModel.h"
#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/SpineModel.h"

namespace engine::spine {

class SkeletonAnimation : public Node {
public:
    // ---- creation -----------------------------------------------------------
    // Null and one log line naming the file and the fault when either file is
    // missing or malformed. A missing page picture only logs (those parts draw
    // nothing). `scale` multiplies every length of the skeleton.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonPath, const std::string& atlasPath,
                                                 float scale = 1.f);

    // ---- tracks ---------------------------------------------------------------
    // Replaces what the track plays (and its queue) with the named animation
    // from its start. An unknown name plays nothing, logs once, and reports
    // completion of that name on the next update so that a waiting caller
    // goes on. Returns whether the animation exists.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues the animation after what the track plays: delay ≤ 0 starts it
    // when the current (or last queued) one completes, plus delay; delay > 0
    // starts it that many seconds after the previous one started. On an empty
    // track it starts after `delay`. Unknown names behave as in setAnimation.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    void clearTracks();
    void clearTrack(int track);
    // Name of the animation a track plays now ("" when none).
    std::string getCurrentAnimationName(int track = 0) const;
    bool hasAnimation(const std::string& name) const { return m_data->findAnimation(name) >= 0; }

    // 0 holds the figure still: it keeps its pose and redraws nothing.
    void setTimeScale(float scale) { m_timeScale = scale < 0.f ? 0.f : scale; }
    float getTimeScale() const { return m_timeScale; }

    // ---- listener --------------------------------------------------------------
    // Called after the update in which an animation completes: a looping one
    // at the end of every loop (at most once per update), a single one once
    // when it reaches its end.
    // The listener may set animations or remove the node.
    using CompleteListener = std::function<void(int track, const std::string& name)>;
    void setCompleteListener(CompleteListener listener) { m_completeListener = std::move(listener); }

    // ---- bones and skins ----------------------------------------------------------
    // Null when there is no bone of that name. The pointer stays valid while
    // the node lives; its world values follow the last update (when frames
    // are not watched, as of the last findBone, getPose or draw).
    Bone* findBone(const std::string& name);
    // False (skin unchanged, one log line) when there is no skin of that name.
    bool setSkin(const std::string& name);
    const SkeletonData& getSkeletonData() const { return *m_data; }
    SkeletonPose& getPose();

    // ---- engine internal ------------------------------------------------------------
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return true; }

protected:
    SkeletonAnimation(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const AtlasModel> atlas,
                      std::vector<Ptr<Texture>> pages, std::string jsonPath);

private:
    struct Entry {
        int animation = -1;
        bool loop = false;
        double time = 0.0;    // seconds into the animation (negative while delayed)
        float startAt = 0.f;  // queued: predecessor's time at which this one starts
        bool completed = false;
    };
    struct Track {
        std::optional<Entry> current;
        std::deque<Entry> queue;
        std::vector<std::string> missing;  // unknown names to report as completed
    };

    void advanceTrack(int index, Track& track, float dt, std::vector<std::pair<int, std::string>>& done);
    // Owes the pose of the tracks at their present times; poses at once when
    // frames are watched, else when the bones are read or drawn.
    void applyTracks();
    void settlePose();
    bool allTracksAtRest() const;
    // A queued animation or an unknown name still to report.
    bool hasPendingChange() const;
    void missingAnimation(int track, const std::string& name);
    const std::string& animationName(const Entry& e) const;

    std::shared_ptr<const SkeletonData> m_data;
    std::shared_ptr<const AtlasModel> m_atlas;
    std::vector<Ptr<Texture>> m_pages;
    std::string m_jsonPath;
    SkeletonPose m_pose;
    std::map<int, Track> m_tracks;
    CompleteListener m_completeListener;
    float m_timeScale = 1.f;
    // Every track has finished a single run (or is empty) and the pose shown
    // is that final one: updates then change nothing and draw nothing new.
    bool m_restingPoseApplied = false;
    // The pose shown is the tracks applied at their present times.
    bool m_poseCurrent = false;
    // What applyTracks() saw, until settlePose() poses the bones with it.
    struct OwedTrack {
        int animation;
        float time;  // seconds, at least 0
        bool loop;
    };
    std::vector<OwedTrack> m_owedPose;
    bool m_poseOwed = false;
};

}  // namespace engine::spine
