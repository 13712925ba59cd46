/*
 * Shows a loading screen for a fixed time, then replaces it with the scene that a LAYER_ID
 * selects. The id is checked and stored when the screen is built, and is used only when the timer
 * fires. At that point onLoadFinish() saves the settings and createNextScene() builds the target.
 * Every target except the play screen is the map, which differs only in the pending action or the
 * completion call it receives.
 */
#include "game/screens/LoadScene.h"

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/screens/LevelLayer.h"

using namespace engine;

namespace {

constexpr const char* kLoadingPictures[2] = {
    "img_res/ui/loading_icon/LoadingTip_story04.png",
    "img_res/ui/loading_icon/LoadingTip_story04_1.png",
};

// A plain range test, valid because the LAYER_ID values run from 0 to 4 without gaps. A new id
// must extend this range and get its own case in createNextScene().
bool isLayerId(int id) { return id >= LAYER_GAME && id <= LAYER_LEVEL_COMPLETE; }

// The map; `action` (1 replay, 2 next level) is set right after it is built.
Scene* mapWithPendingAction(int action) {
    Scene* scene = LevelLayer::scene();
    auto* map = dynamic_cast<LevelLayer*>(scene->getChildByTag(LEVEL_LAYER_TAG));
    // An action of 0 leaves the map's own m_nPendingAction untouched instead of overwriting it.
    if (map && action != 0) map->m_nPendingAction = action;
    return scene;
}

}  // namespace

Scene* LoadScene::scene(LAYER_ID next) {
    LoadScene* screen = create(next);
    if (!screen) return nullptr;
    Scene* scene = Scene::create();
    scene->setTag(LOAD_SCENE_TAG);
    scene->addChild(screen, 0, LOAD_SCENE_TAG);
    return scene;
}

LoadScene* LoadScene::create(LAYER_ID next) {
    auto screen = makeRef<LoadScene>();
    if (!screen->init() || !screen->initWithLayer(next)) return nullptr;
    // The local reference ends on return, so the extra retain, balanced by autorelease, keeps the
    // screen alive until the caller has added it to a parent.
    screen->retain();
    screen->autorelease();
    return screen.get();
}

bool LoadScene::initWithLayer(LAYER_ID next) {
    // An id such as 7 is replaced here, so m_next holds a valid id by the time the timer reads it.
    if (!isLayerId(next)) {
        log::error("loading screen: no screen %d to open; opening the map", static_cast<int>(next));
        next = LAYER_LEVEL;
    }
    m_next = next;
    setTag(LOAD_SCENE_TAG);
    m_root = CSLoader::createNode(LAYOUT);
    addChild(m_root);
    chooseLoadingPicture();
    OnChangeScreenSize();
    stopAllActions();
    // The lambda holds a bare this, so the timer must not outlive the screen.
    scheduleOnce([this](float) { onLoadFinish(); }, LOAD_TIME, "loadFinish");
    return true;
}

// One of the two loading pictures, by the lowest bit of the C generator,
// when the layout has its picture node and both pictures exist.
void LoadScene::chooseLoadingPicture() {
    Node* picture = m_root->getChildByName("imgLoading");
    if (!picture) return;
    const FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(kLoadingPictures[0]) || !files.isFileExist(kLoadingPictures[1])) return;
    // The mask gives 0 or 1, the two valid indexes: a draw of 7 takes the second picture, 8 the
    // first. More pictures would need another way to choose.
    const std::string chosen = getResPath(kLoadingPictures[std::rand() & 1]);
    if (auto* sprite = dynamic_cast<Sprite*>(picture)) sprite->setTexture(chosen);
    else if (auto* image = dynamic_cast<ui::ImageView*>(picture)) image->loadTexture(chosen);
}

void LoadScene::OnChangeScreenSize() {
    fixScale(m_root, SCALE_DIALOG);
    goCenter(m_root);
}

Scene* LoadScene::createNextScene(LAYER_ID next) {
    switch (next) {
        case LAYER_GAME:
            // A null play scene is an expected result, and the map then opens with no pending
            // action.
            if (Scene* play = GameLayer::scene()) return play;
            log::error("loading screen: level %d does not open; back to the map", g_nLevelIndex);
            return mapWithPendingAction(0);
        case LAYER_LEVEL_REPLAY: return mapWithPendingAction(1);
        case LAYER_LEVEL_NEXT: return mapWithPendingAction(2);
        case LAYER_LEVEL_COMPLETE: {
            Scene* scene = mapWithPendingAction(0);
            // The finished map is told of the completion before its scene is returned, so this
            // happens ahead of the scene change.
            if (auto* map = dynamic_cast<LevelLayer*>(scene->getChildByTag(LEVEL_LAYER_TAG))) map->completelevel();
            return scene;
        }
        case LAYER_LEVEL:
        default: return mapWithPendingAction(0);
    }
}

void LoadScene::onLoadFinish() {
    // Saving comes before createNextScene(), so whatever building the next scene changes,
    // completelevel() included, is made after this save.
    if (g_App) g_App->saveSetting();
    else log::errorOnce("loadscene-no-app", "loading screen: no application object, the progress is not saved");
    processEffectWhenEndScene(this, createNextScene(m_next));
}
