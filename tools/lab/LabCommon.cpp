#include "LabCommon.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "engine/platform/FileUtils.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

int usageError(const std::string& message) {
    std::fprintf(stderr, "sugarlane-lab: %s\n", message.c_str());
    return kExitUsage;
}

std::optional<long long> parseInt(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool loadLabCatalogue(const std::string& levelsDir, std::string& error) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR, SUGARLANE_DATA_FROM_PROGRAM);
    if (levelsDir.empty()) {
        initialize();
        return true;
    }
    auto texts = readCatalogueFolder(levelsDir);
    if (!texts) {
        error = "cannot read ld.json and md.json in '" + levelsDir + "'";
        return false;
    }
    g_strLevelInfoString = std::move(texts->levelInfo);
    g_strMapInfoString = std::move(texts->mapInfo);
    return true;
}
