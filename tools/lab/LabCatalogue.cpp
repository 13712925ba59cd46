#include "LabCatalogue.h"

#include <utility>

#include "engine/platform/FileUtils.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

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
