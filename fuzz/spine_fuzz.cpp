// Fuzz target for the Spine JSON parser: any bytes give a skeleton whose
// indices all point inside it, or one error line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/SpineModel.h"

namespace {

bool consistent(const engine::spine::SkeletonData& s) {
    const int bones = int(s.bones.size());
    const int slots = int(s.slots.size());
    for (int i = 0; i < bones; ++i) {
        if (s.bones[std::size_t(i)].parent >= i) return false;
    }
    for (const auto& slot : s.slots) {
        if (slot.bone < 0 || slot.bone >= bones) return false;
    }
    for (const auto& skin : s.skins) {
        if (int(skin.attachments.size()) != slots) return false;
    }
    for (const auto& a : s.animations) {
        for (const auto& t : a.bones) {
            if (t.bone < 0 || t.bone >= bones || t.keys.empty() || t.keys.back().time > a.duration) return false;
        }
        for (const auto& t : a.attachments) {
            if (t.slot < 0 || t.slot >= slots) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::spine::SkeletonParseResult result = engine::spine::parseSkeletonJson(text, 1.f);
    if (result.skeleton) {
        if (!consistent(*result.skeleton)) __builtin_trap();
        for (const auto& a : result.skeleton->animations) {
            for (const auto& t : a.bones) {
                for (const auto& k : t.keys) {
                    (void)k.curve[0].apply(0.5f);
                    (void)k.curve[1].apply(0.25f);
                }
            }
        }
    } else if (result.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
