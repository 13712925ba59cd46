// The asset generator's output: written exactly as the manifest lists it,
// the same bytes on every run, pictures of the sizes the game cuts them
// at, layouts with the node and animation names game code looks up, and no
// asset named anywhere (game code, layouts, particle files, atlases) that
// is not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "AssetManifest.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/layout/LayoutModel.h"
#include "engine/particles/ParticlePlist.h"
#include "engine/skeleton/AtlasModel.h"
#include "engine/skeleton/SpineModel.h"

namespace fs = std::filesystem;
using namespace assets_test;

namespace {

class GeneratedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_tool = fs::path(SUGARLANE_BINARY_DIR) / "tools/artgen/sugarlane-artgen";
        fs::path base = fs::temp_directory_path() / ("sugarlane-assets-" + std::to_string(getpid()));
        s_first = base / "first";
        s_second = base / "second";
        fs::remove_all(base);
        for (const fs::path& dir : {s_first, s_second}) {
            std::string cmd = "\"" + s_tool.string() + "\" \"" + dir.string() + "\" > /dev/null";
            s_exitCodes.push_back(std::system(cmd.c_str()));
        }
        s_manifest = readManifest(readFile(fs::path(SUGARLANE_SOURCE_DIR) / "tools/artgen/manifest.txt"));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(s_first.parent_path(), ec);
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(s_tool)) << s_tool << " is not built";
        ASSERT_EQ(s_exitCodes.size(), 2u);
        ASSERT_EQ(s_exitCodes[0], 0) << "the generator failed";
        ASSERT_EQ(s_exitCodes[1], 0) << "the generator failed on its second run";
    }

    static engine::Image picture(const std::string& path) {
        std::string bytes = readFile(s_first / path);
        engine::Image img;
        engine::SdlImageDecoder decoder;
        decoder.decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), img);
        return img;
    }
    static uint8_t alphaAt(const engine::Image& img, int x, int y) {
        return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
    }

    static inline fs::path s_tool, s_first, s_second;
    static inline std::vector<int> s_exitCodes;
    static inline Manifest s_manifest;
};

TEST_F(GeneratedAssets, TwoRunsWriteTheSameBytes) {
    std::vector<std::string> a = listFiles(s_first), b = listFiles(s_second);
    ASSERT_EQ(a, b);
    ASSERT_FALSE(a.empty());
    for (const std::string& f : a) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(readFile(s_first / f) == readFile(s_second / f));
    }
}

TEST_F(GeneratedAssets, WritesExactlyTheManifest) {
    ASSERT_TRUE(s_manifest.error.empty()) << s_manifest.error.front();
    std::set<std::string> expected;
    for (const std::string& p : expandRows(s_manifest)) expected.insert(fileForGamePath(p));
    std::vector<std::string> written = listFiles(s_first);
    std::set<std::string> produced(written.begin(), written.end());
    for (const std::string& p : expected) EXPECT_TRUE(produced.count(p)) << "listed but not generated: " << p;
    for (const std::string& p : produced) EXPECT_TRUE(expected.count(p)) << "generated but not listed: " << p;
    EXPECT_EQ(s_manifest.sets["code"].size(), 125u);
}

// Sizes the game relies on: glyph sheets are cut into fixed cells, the board
// cuts quarter tiles at fixed origins, pieces are one cell.
TEST_F(GeneratedAssets, PicturesHaveTheSizesTheGameCutsThemAt) {
    struct Case {
        const char* path;
        int width, height;
    };
    const Case cases[] = {
        {"img_res/ui/gameui/redNum.png", 28 * 10, 32},   {"img_res/ui/gameui/yellowNum.png", 28 * 10, 32},
        {"img_res/ui/gameui/blueNum.png", 28 * 10, 32},  {"img_res/ui/gameui/orangeNum.png", 28 * 10, 32},
        {"img_res/ui/gameui/greenNum.png", 28 * 10, 32}, {"img_res/ui/gameui/magentaNum.png", 28 * 10, 32},
        {"img_res/ui/gameui/stepnum.png", 78 * 11, 104}, {"pic/jewels_common/board_back.png", 272, 272},
        {"pic/jewels_common/board_border.png", 110, 40}, {"pic/effect/ice_fragments.png", 256, 256},
        {"pic/effect/foam_pieces.png", 64, 64},          {"pic/jewels_common/WR.png", 256, 128},
        {"pic/jewels_common/WT.png", 128, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Image img = picture(c.path);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
    }
    // Every piece picture fits its cell, except the wide walls and the tall buried figure.
    for (const std::string& code : s_manifest.sets["code"]) {
        if (code == "WR" || code == "WT" || code == "RB") continue;
        SCOPED_TRACE(code);
        engine::Image img = picture("pic/jewels_common/" + code + ".png");
        EXPECT_EQ(img.width, 128);
        EXPECT_EQ(img.height, 128);
    }
    EXPECT_FALSE(picture("img_res/ui/gameui/BG_1.jpg").empty());
}

// The desktop picks an icon by its theme folder: each PNG is the size its
// folder names, a tile with see-through corners; the SVG is the same square.
TEST_F(GeneratedAssets, IconsAreTheSizesTheirThemeFoldersName) {
    for (const std::string& folder : s_manifest.sets["iconsize"]) {
        SCOPED_TRACE(folder);
        const int size = std::stoi(folder);
        engine::Image icon = picture("icons/hicolor/" + folder + "/apps/sugarlane.png");
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        EXPECT_EQ(alphaAt(icon, 0, 0), 0);
        EXPECT_EQ(alphaAt(icon, size - 1, 0), 0);
        EXPECT_EQ(alphaAt(icon, size / 2, size / 2), 255);
        EXPECT_EQ(alphaAt(icon, size / 8, size / 2), 255) << "the tile reaches near the edge";
    }
    EXPECT_EQ(s_manifest.sets["iconsize"], (std::vector<std::string>{"48x48", "64x64", "128x128", "256x256"}));
    const std::string svg = readFile(s_first / "icons/hicolor/scalable/apps/sugarlane.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

// The board builds its background from 34-pixel quarter tiles: the outer
// corners are rounded (transparent at the far corner, solid at the cell
// centre), the inner tiles solid, the two parities told apart.
TEST_F(GeneratedAssets, BoardTilesSitWhereTheBoardCutsThem) {
    engine::Image back = picture("pic/jewels_common/board_back.png");
    ASSERT_EQ(back.width, 272);
    EXPECT_EQ(alphaAt(back, 0, 0), 0);      // odd outer corner: rounded away at its top-left
    EXPECT_GT(alphaAt(back, 33, 33), 150);  // ... solid at the cell centre
    EXPECT_EQ(alphaAt(back, 0, 271), 0);    // even outer corner: rounded away at its bottom-left
    EXPECT_GT(alphaAt(back, 33, 238), 150);
    for (auto [x, y] : {std::pair{68, 68}, {101, 101}, {136, 68}, {169, 101}, {68, 136}}) {
        EXPECT_GT(alphaAt(back, x, y), 150) << x << "," << y;
    }
    auto red = [&](int x, int y) { return back.rgba[(static_cast<size_t>(y) * back.width + x) * 4]; };
    EXPECT_NE(red(80, 80), red(150, 80));  // odd and even cells differ
    engine::Image border = picture("pic/jewels_common/board_border.png");
    ASSERT_EQ(border.width, 110);
    EXPECT_EQ(alphaAt(border, 33, 33), 0);   // the corner's frame stays near the cell's edge
    EXPECT_GT(alphaAt(border, 85, 1), 150);  // the edge's frame runs along the top
    EXPECT_EQ(alphaAt(border, 85, 33), 0);
}

const engine::LayoutNodeModel* findNode(const engine::LayoutNodeModel& n, const std::string& name) {
    if (n.name == name) return &n;
    for (const auto& c : n.children) {
        if (const auto* f = findNode(c, name)) return f;
    }
    return nullptr;
}

std::optional<engine::LayoutModel> loadLayout(const fs::path& root, const std::string& gamePath,
                                              std::string& error) {
    engine::LayoutParseResult r = engine::parseLayout(readFile(root / fileForGamePath(gamePath)));
    error = r.error;
    return r.model;
}

TEST_F(GeneratedAssets, LayoutsCarryTheNamesGameCodeLooksUp) {
    struct Case {
        std::string path;
        std::vector<std::string> nodes;
        std::vector<std::string> animations;
    };
    std::vector<std::string> hud = {"spriteBack",    "character_shadow", "character", "imgGameInfo",
                                    "txtMoveNum",    "txtScore",         "txtStep",   "txtLevelNum",
                                    "progress_back", "imgTargetBack",    "btnPause"};
    for (int i = 1; i <= 3; ++i) hud.push_back("imgStarBar" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) hud.push_back("target" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) hud.push_back("btnBooster" + std::to_string(i));
    std::vector<Case> cases = {
        {"csbUIs/GameScene_Horz.csb", hud, {}},
        {"csbUIs/GameScene_Vert.csb", hud, {}},
        {"animations/crow.csb",
         {},
         {"crow_idle", "crow_cap_idle", "walk_left", "cap_walk", "cap", "disappear"}},
        {"animations/candle.csb", {}, {"fire_start", "fire_repeat"}},
        {"animations/safe.csb", {}, {"open", "close"}},
        {"animations/destroy_book_1.csb", {}, {"create"}},
        {"animations/route.csb", {}, {"rotate"}},
        {"animations/create_plus_candy.csb", {"imgBomb"}, {}},
        {"animations/destroy_candy.csb", {"circle", "piece1", "piece2", "piece3", "piece4"}, {}},
        {"animations/room.csb", {"door", "lock1", "lock2", "lock3", "lock4", "lock5"}, {"open"}},
        {"animations/umbrella.csb",
         {"umbrella_up", "umbrella_red", "umbrella_yellow", "umbrella_green", "umbrella_blue",
          "umbrella_purple"},
         {"break_anim", "last_anim"}},
    };
    for (const char* colour : {"red", "orange", "yellow", "green", "blue", "purple"}) {
        cases.push_back({std::string("animations/box_") + colour + ".csb",
                         {},
                         {"low_medium", "medium_high", "high_nothing", "candy_shoot"}});
    }
    cases.push_back({"csbUIs/LevelSelectMap.csb",
                     {"bg_map_ep0", "bg_map_ep1", "bg_map_ep2", "bg_map_ep3", "bg_map_ep4", "maplock", "level", "ani",
                      "button", "lblNum", "star_1", "star_2", "star_3", "icon_witch"},
                     {}});
    cases.push_back({"csbUIs/LevelSelectScene.csb", {"btnAddCoin", "txtCoinCount", "btnSetting", "btnbonus", "lb_time"}, {}});
    cases.push_back({"csbUIs/LoadingScene.csb", {"imgLoading"}, {}});
    Case rowCol{"animations/destroy_row_col_candy.csb", {"imgEffect"}, {}};
    for (int i = 1; i <= 10; ++i) rowCol.nodes.push_back("imgPiece" + std::to_string(i));
    cases.push_back(rowCol);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto model = loadLayout(s_first, c.path, error);
        ASSERT_TRUE(model) << error;
        for (const std::string& n : c.nodes) EXPECT_NE(findNode(model->root, n), nullptr) << "node " << n;
        for (const std::string& a : c.animations)
            EXPECT_NE(model->findAnimation(a), nullptr) << "animation " << a;
    }
    // Each target slot has its icon, count and tick; each tool button its tags.
    std::string error;
    auto horz = loadLayout(s_first, "csbUIs/GameScene_Horz.csb", error);
    ASSERT_TRUE(horz) << error;
    const auto* slot = findNode(horz->root, "target3");
    ASSERT_NE(slot, nullptr);
    for (const char* n : {"target_icon", "txtCount", "check"}) EXPECT_NE(findNode(*slot, n), nullptr) << n;
    const auto* button = findNode(horz->root, "btnBooster2");
    ASSERT_NE(button, nullptr);
    for (const char* n : {"CoinBack", "CoinNum", "CountBack", "CountNum", "check"}) {
        EXPECT_NE(findNode(*button, n), nullptr) << n;
    }
}

const engine::LayoutNodeModel* childNamed(const engine::LayoutNodeModel& n, const std::string& name) {
    for (const auto& c : n.children)
        if (c.name == name) return &c;
    return nullptr;
}

// The board looks blocker parts up one level at a time: a room's padlocks
// under its "door" (or "door"/"door"), an umbrella's segments under
// "umbrella_up"; the padlock burst plays its whole timeline, so it has one.
TEST_F(GeneratedAssets, BlockerLayoutsHoldTheirPartsWhereTheBoardLooks) {
    std::string error;
    auto room = loadLayout(s_first, "animations/room.csb", error);
    ASSERT_TRUE(room) << error;
    const engine::LayoutNodeModel* door = childNamed(room->root, "door");
    ASSERT_NE(door, nullptr);
    if (const auto* inner = childNamed(*door, "door")) door = inner;
    for (int i = 1; i <= 5; ++i) EXPECT_NE(childNamed(*door, "lock" + std::to_string(i)), nullptr) << "lock" << i;

    auto umbrella = loadLayout(s_first, "animations/umbrella.csb", error);
    ASSERT_TRUE(umbrella) << error;
    const engine::LayoutNodeModel* up = childNamed(umbrella->root, "umbrella_up");
    ASSERT_NE(up, nullptr);
    for (const char* colour : {"red", "yellow", "green", "blue", "purple"}) {
        const auto* segment = childNamed(*up, std::string("umbrella_") + colour);
        ASSERT_NE(segment, nullptr) << colour;
        EXPECT_FALSE(segment->visible) << colour << ": a new umbrella shows no segment";
    }

    auto burst = loadLayout(s_first, "animations/destroy_roomlock.csb", error);
    ASSERT_TRUE(burst) << error;
    EXPECT_GT(burst->duration, 0);
}

// A yarn ball's half strands are the left half of the strand picture turned
// towards each neighbour: the picture is a plain strand along x through the
// centre, nothing above or below it.
TEST_F(GeneratedAssets, YarnStrandRunsAlongXThroughTheCentre) {
    const engine::Image strand = picture("pic/jewels_common/YARN.png");
    ASSERT_EQ(strand.width, 128);
    ASSERT_EQ(strand.height, 128);
    for (int x : {0, 20, 63, 64, 100, 127}) EXPECT_GT(alphaAt(strand, x, 64), 200) << "x " << x;
    for (int y : {10, 40, 88, 118}) EXPECT_EQ(alphaAt(strand, 64, y), 0) << "y " << y;
}

void collectPictures(const engine::LayoutNodeModel& n, std::vector<std::string>& out) {
    for (const std::string* p : {&n.picture, &n.normal, &n.pressed, &n.disabled, &n.charMap, &n.file}) {
        if (!p->empty()) out.push_back(fileForGamePath(*p));
    }
    for (const auto& c : n.children) collectPictures(c, out);
}

// Pictures named inside layouts, particle systems and atlases exist.
TEST_F(GeneratedAssets, FilesNamedInsideGeneratedFilesExist) {
    for (const std::string& f : listFiles(s_first)) {
        SCOPED_TRACE(f);
        std::vector<std::string> named;
        std::string text = readFile(s_first / f);
        if (f.ends_with(".layout.json")) {
            engine::LayoutParseResult r = engine::parseLayout(text);
            ASSERT_TRUE(r.model) << r.error;
            collectPictures(r.model->root, named);
            for (const auto& track : r.model->tracks) {
                for (const auto& k : track.keyframes) {
                    if (!k.picture.empty()) named.push_back(k.picture);
                }
            }
        } else if (f.ends_with(".plist")) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(
                text, m, std::regex("<key>textureFileName</key>\\s*<string>([^<]+)</string>")));
            named.push_back(m[1]);
        } else if (f.ends_with(".atlas")) {
            named.push_back((fs::path(f).parent_path() / text.substr(0, text.find('\n'))).generic_string());
        }
        for (const std::string& n : named) EXPECT_TRUE(fs::exists(s_first / n)) << "missing " << n;
    }
}

// The engine reads the particle systems and the characters: every emitter
// parses, each skeleton has its animations (and the witch her hand bone),
// and every attachment names a region of its atlas.
TEST_F(GeneratedAssets, ParticlesAndSkeletonsLoad) {
    for (const char* plist : {"pic/particle/Tail_particle.plist", "pic/particle/star_achieve.plist"}) {
        SCOPED_TRACE(plist);
        engine::ParticleParseResult r = engine::parseParticlePlist(readFile(s_first / plist));
        ASSERT_TRUE(r.config) << r.error;
        EXPECT_TRUE(fs::exists(s_first / r.config->textureFileName)) << r.config->textureFileName;
    }
    struct Case {
        std::string name;
        std::vector<std::string> animations;
        bool handFire;
    };
    const Case cases[] = {{"girl", {"idle", "win"}, false}, {"witch", {"idle", "fire", "hurt"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto skeleton = engine::spine::parseSkeletonJson(readFile(s_first / ("spine/" + c.name + ".json")));
        ASSERT_TRUE(skeleton.skeleton) << skeleton.error;
        auto atlas = engine::spine::parseAtlas(readFile(s_first / ("spine/" + c.name + ".atlas")));
        ASSERT_TRUE(atlas.atlas) << atlas.error;
        for (const std::string& a : c.animations) EXPECT_GE(skeleton.skeleton->findAnimation(a), 0) << a;
        EXPECT_EQ(skeleton.skeleton->findBone("handfire") >= 0, c.handFire);
        for (const auto& page : atlas.atlas->pages)
            EXPECT_TRUE(fs::exists(s_first / "spine" / page.name)) << page.name;
        for (const auto& skin : skeleton.skeleton->skins) {
            for (const auto& slotAttachments : skin.attachments) {
                for (const auto& [key, region] : slotAttachments) {
                    EXPECT_NE(atlas.atlas->findRegion(region.path), nullptr) << "region " << region.path;
                }
            }
        }
    }
}

// A string literal of game code that looks like an asset path, turned into
// a pattern: printf conversions stand for any text.
std::regex literalPattern(const std::string& literal) {
    std::string re;
    for (size_t i = 0; i < literal.size(); ++i) {
        char c = literal[i];
        if (c == '%') {
            size_t j = i + 1;
            while (j < literal.size() && std::isdigit(static_cast<unsigned char>(literal[j]))) ++j;
            if (j < literal.size() && (literal[j] == 'd' || literal[j] == 's')) {
                re += ".+";
                i = j;
                continue;
            }
        }
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) re += '\\';
        re += c;
    }
    return std::regex(re);
}

// The map recycles its four segments over 2,100 levels; that stays sound
// only while every segment has height, the foot is below a third of the
// four, no segment is taller than twice (a third of the four, less the foot)
// and the four are taller than the tallest view (1,280 units on a 9:20
// portrait screen) plus two segments. Slots lie inside their segment.
TEST_F(GeneratedAssets, MapSegmentsKeepRecyclingSound) {
    std::string error;
    auto map = loadLayout(s_first, "csbUIs/LevelSelectMap.csb", error);
    ASSERT_TRUE(map) << error;
    const auto* foot = findNode(map->root, "bg_map_ep0");
    ASSERT_TRUE(foot && foot->size);
    const float base = foot->size->height;
    std::vector<float> heights;
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const auto* segment = findNode(map->root, "bg_map_ep" + std::to_string(i));
        ASSERT_TRUE(segment && segment->size);
        EXPECT_EQ(segment->size->width, 576.f) << "the map scales its art to the screen's width";
        heights.push_back(segment->size->height);
        const auto* slots = findNode(*segment, "level");
        ASSERT_NE(slots, nullptr);
        EXPECT_FALSE(slots->children.empty());
        for (const auto& slot : slots->children) {
            EXPECT_GT(slot.position.y, 0.f);
            EXPECT_LT(slot.position.y, segment->size->height);
        }
    }
    float cycle = 0.f, tallest = 0.f;
    for (float h : heights) {
        EXPECT_GT(h, 0.f);
        cycle += h;
        tallest = std::max(tallest, h);
    }
    const float threshold = cycle / 3.f - base;
    EXPECT_LT(base, cycle / 3.f);
    EXPECT_LE(tallest, 2.f * threshold);
    std::sort(heights.begin(), heights.end());
    EXPECT_GT(cycle, 1280.f + heights[2] + heights[3]);
}

TEST_F(GeneratedAssets, GameCodeNamesOnlyListedAssets) {
    // Pictures and layouts come from the art generator, music and sounds from the sound generator.
    std::vector<std::string> listed = expandRows(s_manifest);
    const std::vector<std::string> sounds =
        expandRows(readManifest(readFile(fs::path(SUGARLANE_SOURCE_DIR) / "tools/soundgen/manifest.txt")));
    listed.insert(listed.end(), sounds.begin(), sounds.end());
    const std::regex literal("\"([^\"\\\\\\n]*)\"");
    const std::regex assetLike(
        "^[A-Za-z0-9_%./"
        "-]+\\.(png|jpg|csb|plist|json|atlas|ogg|mp3)$|^(pic|img_res|animations|csbUIs|Cookie_res|spine|music|sounds)/");
    // Level files are written by the level generator and committed; fonts come from the system.
    const std::regex notGenerated("^(levels|fonts)/|\\.wav$");
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SUGARLANE_SOURCE_DIR) / "game")) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            std::string lit = (*it)[1];
            if (!std::regex_search(lit, assetLike) || std::regex_search(lit, notGenerated)) continue;
            if (lit.find('/') == std::string::npos && (lit[0] == '.' || lit[0] == '_' || lit[0] == '%')) {
                if (lit[0] != '%') continue;  // a bare suffix such as ".png" names nothing on its own
            }
            SCOPED_TRACE(entry.path().string() + ": \"" + lit + "\"");
            ++checked;
            bool found = false;
            if (lit.back() == '/') {
                found = std::any_of(listed.begin(), listed.end(),
                                    [&](const std::string& p) { return p.rfind(lit, 0) == 0; });
            } else {
                std::regex pattern = literalPattern(lit);
                bool bare = lit.find('/') == std::string::npos;
                found = std::any_of(listed.begin(), listed.end(), [&](const std::string& p) {
                    if (!bare) return std::regex_match(p, pattern);
                    std::string name = p.substr(p.rfind('/') + 1);
                    return std::regex_match(name, pattern);
                });
            }
            EXPECT_TRUE(found) << "game code names an asset the generator does not write";
        }
    }
    RecordProperty("checked_literals", checked);
}

}  // namespace
