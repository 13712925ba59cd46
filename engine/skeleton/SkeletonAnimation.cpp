/*
 * Plays skeleton animations on numbered tracks and draws the posed figure as textured quads, one
 * for each slot with a usable region and texture. createWithJsonFile() loads and parses the files,
 * sharing parsed models between figures. Each update() advances the tracks, lets applyTracks()
 * note which pose is owed, and last tells the listener what completed. The bones are worked out
 * separately by settlePose(), so code that reads or draws them must call it first. m_poseCurrent
 * and m_restingPoseApplied let update() skip work while nothing changes.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <cmath>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramesWatched.h"
#include "engine/render/TextureCache.h"

namespace engine::spine {
namespace {

// Keeps the slash: "a/b/x.atlas" gives "a/b/", and a bare file name gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

BlendFunc blendOf(SlotBlend blend) {
    switch (blend) {
        case SlotBlend::Additive:
            return BlendFunc::ADDITIVE;
        case SlotBlend::Multiply:
            return {BlendFunc::DST_COLOR, BlendFunc::ONE_MINUS_SRC_ALPHA};
        case SlotBlend::Screen:
            return {BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_COLOR};
        case SlotBlend::Normal:
            break;
    }
    return BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// A level opens its figure on every run: each file's text is parsed once
// (per scale), keyed by the text itself, so a file that changes is parsed again.
struct ParsedFigure {
    std::shared_ptr<const SkeletonData> skeleton;
    std::shared_ptr<const AtlasModel> atlas;
    std::string error;  // when the one asked for is null
};

// Failed parses are kept too, so a bad text is not parsed again on each try. When 16 entries are
// held, the next new key empties the whole map, so the returned reference is good only until the
// next call on the same map. Figures hold the models by shared_ptr and are unaffected.
template <typename Key, typename Parse>
const ParsedFigure& parsedOnce(std::unordered_map<Key, ParsedFigure>& parsed, const Key& key, Parse parse) {
    constexpr std::size_t kKept = 16;
    if (auto it = parsed.find(key); it != parsed.end()) return it->second;
    if (parsed.size() >= kKept) parsed.clear();
    return parsed.emplace(key, parse()).first->second;
}

const ParsedFigure& parsedAtlas(const std::string& text) {
    static std::unordered_map<std::string, ParsedFigure> parsed;
    return parsedOnce(parsed, text, [&text] {
        AtlasParseResult result = parseAtlas(text);
        ParsedFigure figure;
        if (result.atlas) figure.atlas = std::make_shared<const AtlasModel>(std::move(*result.atlas));
        figure.error = std::move(result.error);
        return figure;
    });
}

const ParsedFigure& parsedSkeleton(const std::string& text, float scale) {
    static std::unordered_map<std::string, ParsedFigure> parsed;
    // The scale goes into the parsed data, so its raw bytes lead the key: the same text at another
    // scale is another entry.
    const std::string key = std::string(reinterpret_cast<const char*>(&scale), sizeof scale) + text;
    return parsedOnce(parsed, key, [&text, scale] {
        SkeletonParseResult result = parseSkeletonJson(text, scale);
        ParsedFigure figure;
        if (result.skeleton) figure.skeleton = std::make_shared<const SkeletonData>(std::move(*result.skeleton));
        figure.error = std::move(result.error);
        return figure;
    });
}

// Multiplies two factors into a byte, clamped and rounded to nearest: 0.5 × 1 × 255 = 127.5 gives
// 128.
uint8_t channel(float a, float b, uint8_t c) {
    const float v = a * b * float(c);
    return uint8_t(v <= 0.f ? 0.f : (v >= 255.f ? 255.f : v + 0.5f));
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonPath,
                                                         const std::string& atlasPath, float scale) {
    const FileUtils& files = FileUtils::getInstance();
    const auto atlasText = files.getStringFromFile(atlasPath);
    if (!atlasText) {
        log::errorOnce("atlas:" + atlasPath, "atlas file " + atlasPath + ": missing or unreadable");
        return nullptr;
    }
    const ParsedFigure& atlas = parsedAtlas(*atlasText);
    if (!atlas.atlas) {
        log::errorOnce("atlas:" + atlasPath, "atlas file " + atlasPath + ": " + atlas.error);
        return nullptr;
    }
    const auto jsonText = files.getStringFromFile(jsonPath);
    if (!jsonText) {
        log::errorOnce("skeleton:" + jsonPath, "skeleton file " + jsonPath + ": missing or unreadable");
        return nullptr;
    }
    // The atlas reference from above stays valid here because skeletons are kept in a map of their
    // own.
    const ParsedFigure& skeleton = parsedSkeleton(*jsonText, scale);
    if (!skeleton.skeleton) {
        log::errorOnce("skeleton:" + jsonPath, "skeleton file " + jsonPath + ": " + skeleton.error);
        return nullptr;
    }
    // Such a figure still loads; the message is the only effect.
    if (skeleton.skeleton->skippedAttachments > 0) {
        log::errorOnce("skeleton-skipped:" + jsonPath,
                       "skeleton file " + jsonPath + ": " +
                           std::to_string(skeleton.skeleton->skippedAttachments) +
                           " attachment(s) other than regions are not drawn");
    }
    std::vector<Ptr<Texture>> pages;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    for (const AtlasPage& page : atlas.atlas->pages) {
        // One entry per atlas page in the same order, null textures included, because draw()
        // indexes m_pages by the region's page number.
        pages.emplace_back(cache->addImage(folderOf(atlasPath) + page.name));
    }
    auto* node = new SkeletonAnimation(skeleton.skeleton, atlas.atlas, std::move(pages), jsonPath);
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// m_pose is built from the member m_data, as the parameter has been moved from. Members initialise
// in the order they are declared, so m_data must stay declared ahead of m_pose.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data,
                                     std::shared_ptr<const AtlasModel> atlas, std::vector<Ptr<Texture>> pages,
                                     std::string jsonPath)
    : m_data(std::move(data)),
      m_atlas(std::move(atlas)),
      m_pages(std::move(pages)),
      m_jsonPath(std::move(jsonPath)),
      m_pose(m_data) {}

// Tracks advance only between onEnter() and onExit(); outside that time the figure holds its
// place.
void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void SkeletonAnimation::missingAnimation(int track, const std::string& name) {
    log::errorOnce("skeleton-anim:" + m_jsonPath + ":" + name,
                   "skeleton file " + m_jsonPath + ": no animation \"" + name + "\"");
    // The name is queued so that the next update() reports it as completed: a listener that waits
    // for this animation before going on is not left hanging.
    m_tracks[track].missing.push_back(name);
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    Track& t = m_tracks[track];
    // The queue is dropped even when the name turns out to be unknown, and the current animation
    // goes with it.
    t.queue.clear();
    const int index = m_data->findAnimation(name);
    if (index < 0) {
        t.current.reset();
        missingAnimation(track, name);
        return false;
    }
    Entry e;
    e.animation = index;
    e.loop = loop;
    t.current = e;
    // Noted at once, so bones read right after this call already show the new animation at time 0.
    applyTracks();
    return true;
}

// An unknown name leaves what is playing and queued untouched, unlike in setAnimation().
bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const int index = m_data->findAnimation(name);
    if (index < 0) {
        missingAnimation(track, name);
        return false;
    }
    Track& t = m_tracks[track];
    Entry e;
    e.animation = index;
    e.loop = loop;
    if (!t.current) {
        // On an empty track the delay is a negative start time: with delay 0.5 the clock runs from
        // -0.5 up to 0, and the pose is held at time 0 until then.
        e.time = -double(std::max(0.f, delay));
        t.current = e;
        // Makes the next update() apply the new entry even if the time scale is 0.
        m_poseCurrent = false;
        return true;
    }
    const Entry& last = t.queue.empty() ? *t.current : t.queue.back();
    // startAt is on the clock of the entry ahead. A positive delay counts from that entry's start;
    // zero or less counts from the end of its current pass. For a loop of 2 s at time 5 that is 2
    // × (1 + floor(2.5)) = 6, and a delay of -0.5 makes it 5.5. A single run that is already over
    // gives its present time, so the new entry starts at the next update.
    if (delay <= 0.f) {
        const float duration = m_data->animations[std::size_t(last.animation)].duration;
        const float lastTime = float(std::max(0.0, last.time));
        if (duration > 0.f) {
            delay +=
                last.loop ? duration * (1.f + std::floor(lastTime / duration)) : std::max(duration, lastTime);
        } else {
            delay += lastTime;
        }
    }
    e.startAt = std::max(0.f, delay);
    t.queue.push_back(e);
    return true;
}

void SkeletonAnimation::clearTracks() {
    m_tracks.clear();
    // With no tracks left, nothing is applied over the setup pose, so the figure returns to it.
    applyTracks();
}

void SkeletonAnimation::clearTrack(int track) {
    m_tracks.erase(track);
    applyTracks();
}

const std::string& SkeletonAnimation::animationName(const Entry& e) const {
    return m_data->animations[std::size_t(e.animation)].name;
}

std::string SkeletonAnimation::getCurrentAnimationName(int track) const {
    const auto it = m_tracks.find(track);
    if (it == m_tracks.end() || !it->second.current) return {};
    return animationName(*it->second.current);
}

Bone* SkeletonAnimation::findBone(const std::string& name) {
    settlePose();
    return m_pose.findBone(name);
}

SkeletonPose& SkeletonAnimation::getPose() {
    settlePose();
    return m_pose;
}

bool SkeletonAnimation::setSkin(const std::string& name) {
    settlePose();  // the pose owed is the one of the skin worn then
    if (m_pose.setSkin(name)) {
        // With both flags down the next update() applies the tracks again in the new skin, even
        // for a figure at rest or held still.
        m_restingPoseApplied = false;
        m_poseCurrent = false;
        detail::markFrameDirty();
        return true;
    }
    log::errorOnce("skeleton-skin:" + m_jsonPath + ":" + name,
                   "skeleton file " + m_jsonPath + ": no skin \"" + name + "\"");
    return false;
}

// Moves one track on by dt, adds to done the names to report, and starts the next queued entry
// when it is due. It calls no listener itself, since update() is iterating over m_tracks at that
// point.
void SkeletonAnimation::advanceTrack(int index, Track& track, float dt,
                                     std::vector<std::pair<int, std::string>>& done) {
    for (const std::string& name : track.missing) done.emplace_back(index, name);
    track.missing.clear();
    if (!track.current) return;
    Entry& e = *track.current;
    const double duration = m_data->animations[std::size_t(e.animation)].duration;
    const double before = e.time;
    e.time += double(dt);
    // Frame times summed in floating point land a hair short of an exact end
    // (60 × 1/60 < 1): within kEps of the end counts as there.
    constexpr double kEps = 1e-5;
    if (e.time + kEps >= 0.0) {
        if (e.loop && duration > 0.0) {
            // Time is not wrapped, so passes are counted by whole durations: with duration 1,
            // going from 0.9 to 1.1 gives 1 - 0 = 1. The clamp keeps a negative start time from
            // counting as a pass.
            const double loops = std::floor((e.time + kEps) / duration) -
                                 std::floor((std::max(0.0, before) + kEps) / duration);
            if (loops > 0.0) done.emplace_back(index, animationName(e));  // once per update, however long
        } else if (!e.completed && (e.loop || e.time + kEps >= duration)) {
            e.completed = true;  // a single run, or an empty looping animation: once
            done.emplace_back(index, animationName(e));
        }
    }
    // Comes after the completion check, so an animation that ends in the very update it is
    // replaced in is still reported. One that is cut short by an earlier startAt is not.
    if (!track.queue.empty() && e.time + kEps >= double(track.queue.front().startAt)) {
        Entry next = track.queue.front();
        track.queue.pop_front();
        // Overshoot is passed on: at time 2.05 with startAt 2, the next entry begins at 0.05.
        next.time = std::max(0.0, e.time - double(next.startAt));  // the time it has already had
        track.current = next;
    }
}

// At rest means no track can change the pose any more: nothing is queued or waiting to be
// reported, and each current entry is a completed single run. A looping entry is never at rest,
// even an empty one.
bool SkeletonAnimation::allTracksAtRest() const {
    for (const auto& [index, track] : m_tracks) {
        if (!track.queue.empty() || !track.missing.empty()) return false;
        if (track.current && (track.current->loop || !track.current->completed)) return false;
    }
    return true;
}

// Lets update() go on at time scale 0, so that missing names are still reported and a queued entry
// that is already due still starts.
bool SkeletonAnimation::hasPendingChange() const {
    for (const auto& [index, track] : m_tracks)
        if (!track.queue.empty() || !track.missing.empty()) return true;
    return false;
}

void SkeletonAnimation::applyTracks() {
    m_restingPoseApplied = false;
    m_poseCurrent = true;
    m_owedPose.clear();
    for (const auto& [index, track] : m_tracks) {
        // The owed pose is a copy of animation, time and loop, so later changes to the tracks do
        // not alter it. A time still below zero is posed as 0.
        if (!track.current) continue;
        const Entry& e = *track.current;
        m_owedPose.push_back({e.animation, float(std::max(0.0, e.time)), e.loop});
    }
    m_poseOwed = true;
    // Unseen, the bones are posed only when someone reads them.
    if (framesWatched()) settlePose();
    // A hidden figure keeps its pose current (bones are read) but changes no frame.
    markFrameDirtyIfShown();
}

// Does nothing unless a pose is owed, so it is cheap to call before each read, and changes a
// caller makes to the bones stand until applyTracks() owes a new pose.
void SkeletonAnimation::settlePose() {
    if (!m_poseOwed) return;
    m_poseOwed = false;
    // Starting over from the setup pose keeps bones that the present animations do not move from
    // holding on to values of earlier ones. World transforms come last, once all tracks are in.
    m_pose.setToSetupPose();
    for (const OwedTrack& t : m_owedPose)
        m_pose.apply(m_data->animations[std::size_t(t.animation)], t.time, t.loop);
    m_pose.updateWorldTransform();
}

void SkeletonAnimation::update(float dt) {
    // Written as a negation so that NaN becomes 0 as well as negative values.
    if (!(dt > 0.f)) dt = 0.f;
    dt *= m_timeScale;
    // Held still (time scale 0): the pose shown is the one applied last, so
    // a figure that rests between its moves redraws nothing.
    if (dt == 0.f && m_poseCurrent && !hasPendingChange()) return;
    std::vector<std::pair<int, std::string>> done;
    for (auto& [index, track] : m_tracks) advanceTrack(index, track, dt, done);
    // A skeleton that has finished playing keeps its last pose; re-applying
    // it every frame would redraw a window in which nothing moves.
    const bool atRest = allTracksAtRest();
    if (!(atRest && m_restingPoseApplied)) {
        applyTracks();
        // Must follow applyTracks(), which clears the flag. The last pose is thus applied once on
        // coming to rest, and later updates skip it.
        m_restingPoseApplied = atRest;
    }
    if (done.empty() || !m_completeListener) return;
    // The listener may remove this node: keep it until the frame ends.
    retain();
    autorelease();
    // A copy, because the listener may set another one while it runs. It is called after the track
    // loop, so it can set or clear animations without disturbing that iteration.
    const CompleteListener listener = m_completeListener;
    for (const auto& [track, name] : done) listener(track, name);
}

void SkeletonAnimation::draw(DrawList& list, const DrawContext& context) {
    // Must come before the slots are read, as an unwatched update leaves the pose merely owed.
    settlePose();
    const std::vector<Slot>& slots = m_pose.slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const RegionAttachment* att = m_pose.attachmentOf(int(i));
        if (!att) continue;
        const AtlasRegion* region = m_atlas->findRegion(att->path);
        if (!region) {
            log::errorOnce("skeleton-region:" + m_jsonPath + ":" + att->path,
                           "skeleton file " + m_jsonPath + ": no atlas region \"" + att->path + "\"");
            continue;
        }
        const Texture* texture = m_pages[std::size_t(region->page)].get();
        // Besides a missing picture this skips empty ones, whose size would be divided by below.
        if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) continue;
        Vec2 corners[4];
        SkeletonPose::regionCorners(m_pose.bones()[std::size_t(slots[i].data->bone)], *att, region, corners);
        const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
        // A rotated region takes up its height across and its width down. Texture coordinates
        // divide by the size of the loaded picture, not the size the atlas states: x = 64 in a 256
        // wide picture gives u = 0.25.
        const float pw = float(region->rotated ? region->height : region->width);
        const float ph = float(region->rotated ? region->width : region->height);
        const float u = float(region->x) / tw, v = float(region->y) / th;
        const float u2 = (float(region->x) + pw) / tw, v2 = (float(region->y) + ph) / th;
        const Color4F& sc = slots[i].color;
        const Color4B color{
            channel(sc.r, att->color.r, context.color.r), channel(sc.g, att->color.g, context.color.g),
            channel(sc.b, att->color.b, context.color.b), channel(sc.a, att->color.a, context.color.a)};
        Vertex quad[4];
        // Upright: bottom-left at (u, v2). Stored turned 90° counter-clockwise:
        // the picture's top-left sits at the bottom-left of its place.
        const Vec2 upright[4] = {{u, v2}, {u2, v2}, {u2, v}, {u, v}};
        // The upright corners moved on by one place, so the picture's bottom-left is read from the
        // bottom-right of its area in the page.
        const Vec2 turned[4] = {{u2, v2}, {u2, v}, {u, v}, {u, v2}};
        for (int k = 0; k < 4; ++k) {
            quad[k] = {context.toPixels.apply(corners[k]), color, region->rotated ? turned[k] : upright[k]};
        }
        // Quads are added in slot order, so where slots overlap, that order decides which is added
        // later.
        list.addQuad(texture, quad, blendOf(slots[i].data->blend));
    }
}

}  // namespace engine::spine
