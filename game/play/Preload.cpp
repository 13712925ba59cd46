// Preloading at the play screen's creation: every picture and layout the
// level may show is read once here, so that no frame of play (the level
// end's banner, a first blast) stalls on a file.

#include <cstdio>
#include <string>

#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/render/TextureCache.h"
#include "game/catalogue/CandyCatalogue.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

using namespace engine;

namespace {

constexpr const char* kAnimationLayouts[] = {
    "animations/chameleon.csb",          "animations/choco_maker.csb",       "animations/create_plus_candy.csb",
    "animations/crow.csb",               "animations/destroy_candy.csb",     "animations/destroy_mask.csb",
    "animations/destroy_plus_candy.csb", "animations/destroy_row_col_candy.csb", "animations/snow_create.csb",
    "animations/candle.csb",
};

constexpr const char* kPictures[] = {
    "img_res/ui/gameui/greenNum.png",   "img_res/ui/gameui/redNum.png",        "img_res/ui/gameui/yellowNum.png",
    "img_res/ui/gameui/blueNum.png",    "img_res/ui/gameui/orangeNum.png",     "img_res/ui/gameui/magentaNum.png",
    "img_res/ui/gameui/text_step.png",  "img_res/ui/gameui/stepnum.png",       "img_res/ui/texts/text_no_match.png",
    "img_res/ui/texts/score_text_1.png", "img_res/ui/texts/score_text_2.png",  "img_res/ui/texts/score_text_3.png",
    "img_res/ui/texts/score_text_4.png", "img_res/ui/texts/move_5_left.png",   "img_res/effect/powder.png",
    "img_res/effect/sprinkle02.png",
};

// The level end's banner and its two large light rays (2.5 MB of pixels),
// shown once a level: kept as files' bytes until then.
constexpr const char* kLevelEndPictures[] = {
    "img_res/ui/texts/sweet_party.png",
    "img_res/effect/shine1.png",
    "img_res/effect/shine2.png",
};

constexpr const char* kColourPictures[] = {
    "img_res/effect/destroy_candy/%sCircle.png", "img_res/effect/destroy_candy/%sPiece.png", "pic/effect/bubble_%s.png",
    "pic/effect/Obstacle_jam_%s_damage.png",     "img_res/effect/create_candy/%s_create_back1.png",
};

constexpr const char* kEffectPictures[] = {
    "pic/effect/bubble.png",           "pic/effect/guanghuan.png",         "pic/effect/ice_fragments.png",
    "pic/effect/chocolate_drop.png",   "pic/effect/color_wipe_effect.png", "pic/effect/D_paticle_01.png",
    "pic/effect/D_paticle_03.png",     "pic/effect/ribbon_cookie_ef01.png", "pic/effect/ribbon_cookie_ef02.png",
    "pic/effect/ribbon_cookie_ef03.png", "pic/effect/ribbon_damage01.png", "pic/effect/ribbon_damage02.png",
    "pic/effect/ribbon_ef01.png",      "pic/effect/ribbon_ef02.png",       "pic/effect/ribbon_ef03.png",
    "pic/effect/ring_colorwipe.png",   "pic/effect/row_col_effect_piece.png", "pic/particle/explode_effect.png",
};

// A level shows a handful of the hundred-odd piece pictures and few of the
// effects and messages: each is read now and decoded from memory when it is
// first shown (the board's own pieces while the board is built), so the
// others cost their file's bytes, not their pixels. A first decode of a
// small effect picture from memory takes well under a millisecond.
void preloadFile(const std::string& path) {
    Director::getInstance()->getTextureCache()->preloadFile(getResPath(path));
}

// A layout's model is kept by the loader once built; the nodes are dropped.
void preloadLayout(const char* path) {
    CSLoader::createNode(path);
    CSLoader::createTimeline(path);
}

}  // namespace

void GameLayer::loadUsingTextures() {
    for (int type = 1; type < CANDY_TYPE_COUNT; ++type)
        preloadFile(std::string("pic/jewels_common/") + g_CandyInfos[type].name + ".png");
    // The layouts of the pause, out-of-moves and quit dialogs join this list with the dialogs.
    for (const char* path : kAnimationLayouts) preloadLayout(path);
    for (const char* path : kPictures) preloadFile(path);
    for (const char* path : kLevelEndPictures) preloadFile(path);
    for (const char* colour : g_strColorName) {
        for (const char* pattern : kColourPictures) {
            char path[128];
            std::snprintf(path, sizeof path, pattern, colour);
            preloadFile(path);
        }
    }
    for (const char* path : kEffectPictures) preloadFile(path);
}
