#pragma once
// A libGDX/Spine texture atlas (docs/formats/skeleton.md): pages and the named
// regions inside them. Pure data and a pure parser: text in, model or one
// error line out; safe on any input (fuzzed).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::spine {

struct AtlasPage {
    std::string name;  // picture file, relative to the atlas file's folder
    int width = 0;     // pixels; 0 when the file does not say
    int height = 0;
};

struct AtlasRegion {
    std::string name;
    int page = 0;      // index into AtlasModel::pages
    int x = 0, y = 0;  // top-left corner in the page, pixels, y down
    int width = 0;     // packed size before rotation, pixels
    int height = 0;
    bool rotated = false;  // stored turned 90° clockwise: occupies height × width in the page
    float offsetX = 0.f;   // whitespace trimmed off the left and the bottom, pixels
    float offsetY = 0.f;
    int originalWidth = 0;  // size before trimming
    int originalHeight = 0;
    int index = -1;
};

struct AtlasModel {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

    // First region of that name, or null.
    const AtlasRegion* findRegion(std::string_view name) const;
};

struct AtlasParseResult {
    std::optional<AtlasModel> atlas;
    std::string error;  // one line when atlas is empty
};

AtlasParseResult parseAtlas(std::string_view text);

}  // namespace engine::spine
