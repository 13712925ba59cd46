/*
 * Builds the start menu from its layout, starts its animations and connects the play button and
 * the back key. The root's scale and position are recorded straight after loading, because later
 * layout passes either restore them or fit the root anew. That layout pass runs once during setup
 * and then on a repeating timer, so a turned screen is picked up without a separate notification.
 * Pressing play leaves for the map.
 */
#include "game/screens/MenuLayer.h"

#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/layout/ActionTimeline.h"
#include "engine/layout/CSLoader.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/screens/LevelLayer.h"

using namespace engine;

Scene* MenuLayer::scene() {
    MenuLayer* screen = create();
    if (!screen) return nullptr;
    Scene* scene = Scene::create();
    scene->setTag(MENU_LAYER_TAG);
    scene->addChild(screen, 0, MENU_LAYER_TAG);
    return scene;
}

MenuLayer* MenuLayer::create() {
    MenuLayer* screen = createAutoreleased<MenuLayer>();
    return screen && screen->initMenu() ? screen : nullptr;
}

MenuLayer::~MenuLayer() {
    // The dispatcher must drop the listener because its callback holds a bare this. m_keys is
    // still null if the screen goes before initMenu() reached the listener.
    if (m_keys) Director::getInstance()->getEventDispatcher()->removeEventListener(m_keys.get());
}

bool MenuLayer::initMenu() {
    setTag(MENU_LAYER_TAG);
    m_root = CSLoader::createNode(LAYOUT);
    // Must be read before OnChangeScreenSize() first runs, or a fitted scale would be kept as the
    // loaded one.
    m_loadedScale = m_root->getScale();
    m_loadedPosition = m_root->getPosition();
    m_play = m_root->getChildByNameRecursive("btnPlay");
    if (auto* play = dynamic_cast<ui::Button*>(m_play)) play->addClickEventListener([this](Ref*) { onPlay(); });
    else log::errorOnce("menu-play", std::string(LAYOUT) + ": no button \"btnPlay\"");
    applyFrameRatioRule();
    addChild(m_root);
    OnChangeScreenSize(0.f);
    loopDecorations();
    addCover();

    schedule([this](float elapsed) { OnChangeScreenSize(elapsed); }, RELAYOUT_INTERVAL, "menuLayout");
    m_keys = EventListenerKeyboard::create();
    m_keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
        if (key == EventKeyboard::KeyCode::KEY_BACK) onBackKey();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keys.get(), this);
    if (g_App) g_App->playBGM(BGM_MENU, true);
    // Seeds the generator behind std::rand(), which LoadScene uses to choose its picture. It is
    // seeded again for each new menu.
    std::srand(static_cast<unsigned>(WallClock::seed()));
    return true;
}

void MenuLayer::applyFrameRatioRule() {
    const Size frame = Director::getInstance()->getFrameSize();
    // A 768 x 1024 frame gives 0.75, so the button rises by 130 and the layout's timeline never
    // starts; 720 x 1280 gives about 0.56 and takes the timeline. The height test avoids dividing
    // by zero and sends an empty frame to the timeline too. The rise is added to the current
    // position, so calling this twice would lift the button twice.
    if (frame.height > 0.f && frame.width / frame.height > WIDE_FRAME_RATIO) {
        if (m_play) m_play->setPositionY(m_play->getPositionY() + WIDE_BUTTON_RISE);
        return;
    }
    ActionTimeline* timeline = CSLoader::createTimeline(LAYOUT);
    // The menu's looping timeline, its decorations and its cover figure are
    // decoration: a window in which nothing else moves may draw them at a lower rate.
    m_root->setAmbient(true);
    m_root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

// The decorations' nested timelines run under their own node's tag.
void MenuLayer::loopDecorations() {
    Node* ani = m_root->getChildByNameRecursive("ani");
    if (!ani) return;
    for (Node* decoration : ani->getChildren()) {
        // A child that has no action under its own tag, or one that is no ActionTimeline, is
        // passed over.
        if (auto* timeline = dynamic_cast<ActionTimeline*>(decoration->getActionByTag(decoration->getTag()))) {
            decoration->setAmbient(true);
            timeline->gotoFrameAndPlay(0, true);
        }
    }
}

void MenuLayer::addCover() {
    m_cover = spine::SkeletonAnimation::createWithJsonFile(COVER_SKELETON, COVER_ATLAS, 1.f);
    if (!m_cover) return;
    m_cover->setName("Anim");
    m_cover->setAmbient(true);
    m_cover->setAnimation(0, "start", true);
    m_root->addChild(m_cover, COVER_Z);
    // The button is raised only when a cover was created; otherwise it keeps the layout's order.
    if (m_play) m_play->setLocalZOrder(COVER_Z + 1);
}

void MenuLayer::onPlay() {
    // A second press during the change neither sounds nor builds another map.
    if (isLeaving()) return;
    if (g_App) g_App->playEff(EFF_BN_PRESSED, 0.f);
    processEffectWhenEndScene(this, LevelLayer::scene());
}

void MenuLayer::onBackKey() { ZuBridge::exitCP(); }

void MenuLayer::OnChangeScreenSize(float) {
    const std::string& name = m_root->getName();
    const bool landscape = g_ScreenOrientation != 1;
    // The name test lets a matching root return to its loaded state on every call. A root with any
    // other name is always fitted, whatever the orientation.
    if ((name == "Landscape" && landscape) || (name == "Portrait" && !landscape)) {
        // As loaded, also after a turn away and back.
        m_root->setScale(m_loadedScale);
        m_root->setPosition(m_loadedPosition);
        return;
    }
    fixScale(m_root, SCALE_FIT_WIDTH);
    fixScale(m_root, SCALE_DIALOG);
    goCenter(m_root);
}
