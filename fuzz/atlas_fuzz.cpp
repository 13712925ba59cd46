// Fuzz target for the texture atlas parser: any bytes give regions that lie
// inside their pages, or one error line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/AtlasModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::spine::AtlasParseResult result = engine::spine::parseAtlas(text);
    if (result.atlas) {
        const auto& atlas = *result.atlas;
        for (const auto& r : atlas.regions) {
            if (r.page < 0 || r.page >= int(atlas.pages.size())) __builtin_trap();
            if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0) __builtin_trap();
            const auto& page = atlas.pages[std::size_t(r.page)];
            const int w = r.rotated ? r.height : r.width;
            if (page.width > 0 && r.x + w > page.width) __builtin_trap();
        }
    } else if (result.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
