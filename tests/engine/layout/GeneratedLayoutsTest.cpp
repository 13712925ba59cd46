// Every layout the asset generator wrote must parse, and every picture and
// nested layout it names must exist, so that a drift between the generator
// and the format shows here rather than as an empty node at run time.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/layout/LayoutModel.h"
#include "tests/engine/support/FixtureFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = SUGARLANE_GENERATED_ASSETS;
const fs::path kContent = fs::path(SUGARLANE_SOURCE_DIR) / "content";

bool assetExists(const std::string& path) {
    return fs::exists(kAssets / path) || fs::exists(kContent / path);
}

// Pictures and files a node names, with the key that names them.
void collectPaths(const LayoutNodeModel& node, std::vector<std::pair<std::string, std::string>>& out) {
    const auto add = [&](const char* key, const std::string& path) {
        if (!path.empty()) out.emplace_back(key, path);
    };
    add("picture", node.picture);
    add("normal", node.normal);
    add("pressed", node.pressed);
    add("disabled", node.disabled);
    add("charMap", node.charMap);
    if (!node.file.empty()) out.emplace_back("file", layoutFileForPath(node.file));
    for (const auto& child : node.children) collectPaths(child, out);
}

std::vector<fs::path> generatedLayouts() {
    std::vector<fs::path> files;
    if (!fs::exists(kAssets)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.ends_with(".layout.json")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(GeneratedLayouts, ParseAndNameOnlyExistingFiles) {
    const auto files = generatedLayouts();
    if (files.empty()) GTEST_SKIP() << "no generated layouts in " << kAssets;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const LayoutParseResult result = parseLayout(testing::readWholeFile(file.string()));
        ASSERT_TRUE(result.model) << result.error;
        std::vector<std::pair<std::string, std::string>> paths;
        collectPaths(result.model->root, paths);
        for (const auto& track : result.model->tracks) {
            for (const auto& key : track.keyframes) {
                if (!key.picture.empty()) paths.emplace_back("keyframe picture", key.picture);
            }
        }
        for (const auto& [key, path] : paths) EXPECT_TRUE(assetExists(path)) << key << " \"" << path << "\" is missing";
    }
}

}  // namespace
}  // namespace engine
