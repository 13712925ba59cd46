// Fuzz target for the Spine JSON parser: any bytes give a skeleton whose
// indices all point inside it, or one error line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/SpineModel.h"

namespace {

bool consistent(const engine::spine::SkeletonData& s) {
    const int bones = int(s.bones.size());
    const int slots = int(s.slots.size());
    for (int i = 0; i < bones; ++i) {
        // A parent must sit earlier in the list than its child, which rules out self-parenting and
        // cycles. Bone 0 can therefore only pass with a negative parent.
        if (s.bones[std::size_t(i)].parent >= i) return false;
    }
    for (const auto& slot : s.slots) {
        if (slot.bone < 0 || slot.bone >= bones) return false;
    }
    for (const auto& skin : s.skins) {
        // Skins are checked by length, one entry per slot, so that a valid slot number is also a
        // valid index into each skin's list.
        if (int(skin.attachments.size()) != slots) return false;
    }
    for (const auto& a : s.animations) {
        for (const auto& t : a.bones) {
            // The empty test has to come before back(), which is undefined on an empty vector.
            if (t.bone < 0 || t.bone >= bones || t.keys.empty() || t.keys.back().time > a.duration)
                return false;
        }
        for (const auto& t : a.attachments) {
            if (t.slot < 0 || t.slot >= slots) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input has no terminating zero, so its length must travel with the pointer.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::spine::SkeletonParseResult result = engine::spine::parseSkeletonJson(text, 1.f);
    if (result.skeleton) {
        if (!consistent(*result.skeleton)) __builtin_trap();
        // Pose every animation at a few times, as the node would, and place
        // every region: indices from the file must never reach outside.
        auto model = std::make_shared<const engine::spine::SkeletonData>(*result.skeleton);
        engine::spine::SkeletonPose pose(model);
        // Each skin name is tried, and the animations below run with whatever the last call left
        // selected.
        for (const auto& skin : model->skins) pose.setSkin(skin.name);
        for (const auto& a : model->animations) {
            // Start, inside, end and well past the end: a duration of 2 gives 0, 0.74, 2 and 5.1,
            // and a duration of 0 still gives 0.1 as its last time.
            for (const float t : {0.f, 0.37f * a.duration, a.duration, 2.5f * a.duration + 0.1f}) {
                pose.setToSetupPose();
                pose.apply(a, t, true);
                // Runs on the pose the first call left, without a reset, so both values of the
                // flag are exercised at each time.
                pose.apply(a, t, false);
                pose.updateWorldTransform();
                for (int slot = 0; slot < int(model->slots.size()); ++slot) {
                    if (const auto* att = pose.attachmentOf(slot)) {
                        engine::Vec2 corners[4];
                        const auto& bone = pose.bones()[std::size_t(model->slots[std::size_t(slot)].bone)];
                        engine::spine::SkeletonPose::regionCorners(bone, *att, nullptr, corners);
                    }
                }
            }
        }
    } else if (result.error.empty()) {
        // A refusal without a message breaks the parser's promise just as a bad index does, so it
        // also stops the run.
        __builtin_trap();
    }
    return 0;
}
