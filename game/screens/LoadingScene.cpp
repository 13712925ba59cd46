/*
 * Shows the splash layout, and when a single timer fires, loads the level information and changes
 * to the start menu. The layout root must exist before OnChangeScreenSize(), which uses it
 * unchecked.
 */
#include "game/screens/LoadingScene.h"

#include "engine/layout/CSLoader.h"
#include "engine/scene/Scene.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/level/JsonUtil.h"
#include "game/screens/MenuLayer.h"

using namespace engine;

Scene* LoadingScene::scene() {
    LoadingScene* screen = create();
    if (!screen) return nullptr;
    Scene* scene = Scene::create();
    scene->setTag(LOADING_SCENE_TAG);
    scene->addChild(screen, 0, LOADING_SCENE_TAG);
    return scene;
}

LoadingScene* LoadingScene::create() {
    LoadingScene* screen = createAutoreleased<LoadingScene>();
    return screen && screen->initSplash() ? screen : nullptr;
}

bool LoadingScene::initSplash() {
    setTag(LOADING_SCENE_TAG);
    m_root = CSLoader::createNode(LAYOUT);
    addChild(m_root);
    OnChangeScreenSize();
    scheduleOnce([this](float) { onLoadFinish(); }, SPLASH_TIME, "splashFinish");
    return true;
}

void LoadingScene::OnChangeScreenSize() {
    fixScale(m_root, SCALE_DIALOG);
    // The scale is set outright, not multiplied, so repeated calls do not make the picture grow. A
    // layout without this node is still fitted and centred.
    if (Node* picture = m_root->getChildByName("Image_1"))
        picture->setScale(g_ScreenOrientation == 1 ? 1.f : LANDSCAPE_PICTURE_SCALE);
    goCenter(m_root);
}

void LoadingScene::onLoadFinish() {
    // Runs before MenuLayer::scene(), so the level information is loaded by the time the menu is
    // built.
    JsonUtil::LoadLevelInfo();
    processEffectWhenEndScene(this, MenuLayer::scene());
}
