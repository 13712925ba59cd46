// Fuzz target for the layout parser: any bytes must give a model or one
// error line, never a crash, a hang or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/layout/LayoutModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::LayoutParseResult result = engine::parseLayout(text);
    if (result.model) {
        // Touch what a loader reads so that a half-built model would show.
        const engine::LayoutModel& m = *result.model;
        for (const auto& track : m.tracks) {
            if (track.keyframes.empty()) __builtin_trap();
        }
        for (const auto& a : m.animations) {
            if (a.endIndex < a.startIndex || a.endIndex > m.duration) __builtin_trap();
        }
    } else if (result.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
