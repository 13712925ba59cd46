/*
 * Turns shared skeleton data and animation times into posed bones, slot states and quad corners.
 * The pose starts from the setup values; apply then overwrites only what its timelines have
 * reached, so calls stack and a later one wins. Local bone values reach the world values only
 * through updateWorldTransform, which has to follow the last change. Slots need no such step:
 * attachmentOf resolves the current name through the skins, and regionCorners places the region
 * found with a bone's world values.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <cmath>

namespace engine::spine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// The last key at or before `time`; -1 when time is before the first key.
template <class Key>
int keyAt(const std::vector<Key>& keys, float time) {
    // Keys are in time order, so the scan can stop at the first later one. With keys at 0, 0.5 and
    // 0.5, a time of 0.5 gives index 2: of keys at equal times the last wins.
    int found = -1;
    for (std::size_t i = 0; i < keys.size() && keys[i].time <= time; ++i) found = int(i);
    return found;
}

template <class Key>
float spanFraction(const Key& from, const Key& to, float time) {
    // Keys at the same time would divide by zero and count as finished instead. Between keys at 1
    // and 3 seconds, time 1.5 gives 0.25.
    const float span = to.time - from.time;
    return span > 0.f ? (time - from.time) / span : 1.f;
}

// Shortest way round, as 3.x plays rotations: a change of 350° turns -10°.
float wrapDegrees(float delta) {
    // The result lies in [-180, 180): 350 / 360 + 0.5 floors to 1 and gives -10, while exactly 180
    // becomes -180.
    return delta - 360.f * std::floor(delta / 360.f + 0.5f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The bone's x axis in the world is (a, c), so parents are included. The angle stays within 180
// degrees either way; full turns are lost.
float Bone::getWorldRotationX() const {
    return std::atan2(c, a) / kDegToRad;
}
// A length, hence not negative: a mirrored bone reports a positive scale too.
float Bone::getWorldScaleX() const {
    return std::sqrt(a * a + c * c);
}
float Bone::getWorldScaleY() const {
    return std::sqrt(b * b + d * d);
}

// Bones and slots keep raw pointers into the data, which the shared pointer holds alive as long as
// the pose.
SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
    m_bones.resize(m_data->bones.size());
    for (std::size_t i = 0; i < m_bones.size(); ++i) {
        m_bones[i].data = &m_data->bones[i];
        m_bones[i].parent = m_data->bones[i].parent;
    }
    m_slots.resize(m_data->slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) m_slots[i].data = &m_data->slots[i];
    // Without a skin of this name both indices are -1, and attachmentOf finds nothing until
    // setSkin succeeds.
    m_defaultSkin = m_data->findSkin("default");
    m_skin = m_defaultSkin;
    setToSetupPose();
    updateWorldTransform();
}

// World values keep their old state until updateWorldTransform runs.
void SkeletonPose::setBonesToSetupPose() {
    for (Bone& b : m_bones) {
        const BoneData& d = *b.data;
        b.x = d.x;
        b.y = d.y;
        b.rotation = d.rotation;
        b.scaleX = d.scaleX;
        b.scaleY = d.scaleY;
        b.shearX = d.shearX;
        b.shearY = d.shearY;
    }
}

void SkeletonPose::setSlotsToSetupPose() {
    for (Slot& s : m_slots) {
        s.attachment = s.data->attachment;
        s.color = s.data->color;
    }
}

// Results are built from the setup values, not from the bone's present ones, so applying an
// animation twice does not add up.
void SkeletonPose::apply(const AnimationData& animation, float time, bool loop) {
    // With a duration of 2, time 5 wraps to 1 and time 4 to 0. A single run past its end holds its
    // last keys. Duration 0 is left out because fmod by zero gives NaN.
    if (loop && animation.duration > 0.f) time = std::fmod(time, animation.duration);
    const bool wrapRotations = m_data->versionMajor < 4;
    for (const BoneTimeline& t : animation.bones) {
        const int i = keyAt(t.keys, time);
        if (i < 0) continue;  // before the first key the setup pose stands
        const ValueKey& from = t.keys[std::size_t(i)];
        float v[2] = {from.value[0], from.value[1]};
        if (std::size_t(i) + 1 < t.keys.size()) {
            const ValueKey& to = t.keys[std::size_t(i) + 1];
            const float f = spanFraction(from, to, time);
            for (int k = 0; k < 2; ++k) {
                float delta = to.value[k] - from.value[k];
                if (t.type == BoneTimelineType::Rotate && wrapRotations) delta = wrapDegrees(delta);
                // The curve belongs to the key that starts the span, one per component. Values 10
                // and 30 at a linear 0.25 give 15.
                v[k] = from.value[k] + delta * from.curve[k].apply(f);
            }
        }
        Bone& bone = m_bones[std::size_t(t.bone)];
        const BoneData& d = *bone.data;
        switch (t.type) {
            case BoneTimelineType::Rotate:
                // Rotation and translation keys are offsets from the setup pose, scale keys are
                // factors on it.
                bone.rotation = d.rotation + v[0];
                break;
            case BoneTimelineType::Translate:
                bone.x = d.x + v[0];
                bone.y = d.y + v[1];
                break;
            case BoneTimelineType::Scale:
                bone.scaleX = d.scaleX * v[0];
                bone.scaleY = d.scaleY * v[1];
                break;
        }
    }
    for (const AttachmentTimeline& t : animation.attachments) {
        const int i = keyAt(t.keys, time);
        if (i < 0) continue;
        const auto& name = t.keys[std::size_t(i)].name;
        // Names switch at the key's time without blending; a key without a name empties the slot.
        m_slots[std::size_t(t.slot)].attachment = name ? *name : std::string();
    }
    for (const ColorTimeline& t : animation.colors) {
        const int i = keyAt(t.keys, time);
        if (i < 0) continue;
        const ColorKey& from = t.keys[std::size_t(i)];
        // Unlike bone values, the colour replaces the setup colour, and one curve drives all four
        // channels.
        Color4F c = from.color;
        if (std::size_t(i) + 1 < t.keys.size()) {
            const ColorKey& to = t.keys[std::size_t(i) + 1];
            const float f = from.curve.apply(spanFraction(from, to, time));
            c = {lerp(from.color.r, to.color.r, f), lerp(from.color.g, to.color.g, f),
                 lerp(from.color.b, to.color.b, f), lerp(from.color.a, to.color.a, f)};
        }
        m_slots[std::size_t(t.slot)].color = c;
    }
}

void SkeletonPose::updateWorldTransform() {
    for (Bone& bone : m_bones) {
        const float rx = (bone.rotation + bone.shearX) * kDegToRad;
        // The y axis has its own angle, 90 degrees ahead of x, so that shear can tilt the axes
        // apart.
        const float ry = (bone.rotation + 90.f + bone.shearY) * kDegToRad;
        const float la = std::cos(rx) * bone.scaleX, lb = std::cos(ry) * bone.scaleY;
        const float lc = std::sin(rx) * bone.scaleX, ld = std::sin(ry) * bone.scaleY;
        if (bone.parent < 0) {
            bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
            bone.worldX = bone.x;
            bone.worldY = bone.y;
            continue;
        }
        const Bone& p = m_bones[std::size_t(bone.parent)];
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
        if (bone.data->inheritRotationAndScale) {
            bone.a = p.a * la + p.b * lc;
            bone.b = p.a * lb + p.b * ld;
            bone.c = p.c * la + p.d * lc;
            bone.d = p.c * lb + p.d * ld;
        } else {
            // The position above still follows the parent; only the axes ignore its rotation and
            // scale.
            bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
        }
    }
}

Bone* SkeletonPose::findBone(std::string_view name) {
    const int i = m_data->findBone(name);
    return i < 0 ? nullptr : &m_bones[std::size_t(i)];
}

// Slots keep their attachment names, which the next attachmentOf call resolves in the new skin.
bool SkeletonPose::setSkin(std::string_view name) {
    const int i = m_data->findSkin(name);
    if (i < 0) return false;
    m_skin = i;
    return true;
}

const RegionAttachment* SkeletonPose::attachmentOf(int slot) const {
    const std::string& name = m_slots[std::size_t(slot)].attachment;
    if (name.empty()) return nullptr;
    if (m_skin >= 0) {
        if (const RegionAttachment* a = m_data->skins[std::size_t(m_skin)].find(slot, name)) return a;
    }
    if (m_defaultSkin >= 0 && m_defaultSkin != m_skin) {
        return m_data->skins[std::size_t(m_defaultSkin)].find(slot, name);
    }
    return nullptr;
}

void SkeletonPose::regionCorners(const Bone& bone, const RegionAttachment& att, const AtlasRegion* region,
                                 Vec2 out[4]) {
    // The packer may have trimmed transparent borders: place the packed part
    // where it sat inside the original picture.
    float packedW = att.width, packedH = att.height, offX = 0.f, offY = 0.f;
    float origW = att.width, origH = att.height;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        packedW = float(region->width);
        packedH = float(region->height);
        origW = float(region->originalWidth);
        origH = float(region->originalHeight);
        offX = region->offsetX;
        offY = region->offsetY;
    }
    // Skeleton units per unit of the original picture: an attachment 100 wide for a picture 50
    // wide gives 2. An empty picture collapses the quad instead of dividing by zero.
    const float rsx = origW != 0.f ? att.width / origW * att.scaleX : 0.f;
    const float rsy = origH != 0.f ? att.height / origH * att.scaleY : 0.f;
    // The attachment's origin is the centre of the untrimmed picture. In the same example an
    // offset of 5 and a packed width of 40 give x1 = -50 + 10 = -40 and x2 = -40 + 80 = 40.
    const float x1 = -att.width / 2.f * att.scaleX + offX * rsx;
    const float y1 = -att.height / 2.f * att.scaleY + offY * rsy;
    const float x2 = x1 + packedW * rsx;
    const float y2 = y1 + packedH * rsy;
    const float cs = std::cos(att.rotation * kDegToRad), sn = std::sin(att.rotation * kDegToRad);
    const Vec2 local[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; ++i) {
        // The attachment's own rotation and offset act in the bone's space, before the bone's
        // world transform carries the corner into skeleton space.
        const float lx = local[i].x * cs - local[i].y * sn + att.x;
        const float ly = local[i].x * sn + local[i].y * cs + att.y;
        out[i] = {bone.a * lx + bone.b * ly + bone.worldX, bone.c * lx + bone.d * ly + bone.worldY};
    }
}

}  // namespace engine::spine
