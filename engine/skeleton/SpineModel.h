#pragma once
// The setup pose, skins and animations of a Spine JSON skeleton
// (docs/formats/skeleton.md). Pure data and a pure parser: text in, model or
// one error line out. No files, no textures; safe on any input (fuzzed).
// Spine space is y up, rotations counter-clockwise in degrees.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace engine::spine {

struct BoneData {
    std::string name;
    int parent = -1;  // index of a bone listed earlier; -1 for the root
    float x = 0.f, y = 0.f;
    float rotation = 0.f;  // degrees, counter-clockwise
    float scaleX = 1.f, scaleY = 1.f;
    float shearX = 0.f, shearY = 0.f;
    bool inheritRotationAndScale = true;  // false for "onlyTranslation"
};

enum class SlotBlend { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachment;  // setup attachment ("" = none)
    SlotBlend blend = SlotBlend::Normal;
};

struct RegionAttachment {
    std::string path;  // atlas region name
    float x = 0.f, y = 0.f, rotation = 0.f;
    float scaleX = 1.f, scaleY = 1.f;
    float width = 0.f, height = 0.f;
    Color4F color;
};

struct Skin {
    std::string name;
    // Per slot index: attachment name → region. Attachments of other types are not kept.
    std::vector<std::map<std::string, RegionAttachment, std::less<>>> attachments;
    const RegionAttachment* find(int slot, std::string_view name) const;
};

// The way from one key to the next, as a cubic Bézier with control points
// normalised to the span: (0, 0), (cx1, cy1), (cx2, cy2), (1, 1).
struct Curve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    float cx1 = 0.f, cy1 = 0.f, cx2 = 1.f, cy2 = 1.f;
    // Eased fraction for the time fraction t in [0, 1].
    float apply(float t) const;
};

struct ValueKey {
    float time = 0.f;     // seconds
    float value[2] = {};  // rotate: [0]; translate and scale: x, y
    Curve curve[2];       // towards the next key, per value
};

enum class BoneTimelineType { Rotate, Translate, Scale };

struct BoneTimeline {
    int bone = 0;
    BoneTimelineType type = BoneTimelineType::Rotate;
    std::vector<ValueKey> keys;  // times non-decreasing, never empty
};

struct AttachmentKey {
    float time = 0.f;
    std::optional<std::string> name;  // none = nothing shown
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

struct ColorKey {
    float time = 0.f;
    Color4F color;
    Curve curve;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<ColorKey> keys;
};

struct AnimationData {
    std::string name;
    float duration = 0.f;  // seconds: the last key's time
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<ColorTimeline> colors;
};

struct SkeletonData {
    int versionMajor = 3, versionMinor = 7;
    float width = 0.f, height = 0.f;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<AnimationData> animations;
    int skippedAttachments = 0;  // meshes, paths ... read but not drawn

    // Index or -1.
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    int findSkin(std::string_view name) const;
    int findAnimation(std::string_view name) const;
};

struct SkeletonParseResult {
    std::optional<SkeletonData> skeleton;
    std::string error;  // one line when skeleton is empty
};

// `scale` multiplies every length (positions, sizes, translations).
SkeletonParseResult parseSkeletonJson(std::string_view text, float scale = 1.f);

}  // namespace engine::spine
