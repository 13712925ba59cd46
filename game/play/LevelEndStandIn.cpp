/*
 * Shows the result of an ended level and holds the screen until the player goes on. Creation does
 * all the work in order: the result is stored, recorded, drawn, and only then are touches listened
 * for. Recording comes before any tap, so a win is handed to passLevel even if the player never
 * leaves the panel. The score and stars come from globals, which must be final before create is
 * called.
 */
#include "game/play/LevelEndStandIn.h"

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

using namespace engine;

LevelEndStandIn* LevelEndStandIn::create(bool won) {
    auto dialog = makeRef<LevelEndStandIn>();
    if (!dialog->init() || !dialog->initWithResult(won)) return nullptr;
    // The local reference ends with this function; the extra one, handed to autorelease, keeps the
    // dialog alive until the caller adds it to a parent.
    dialog->retain();
    dialog->autorelease();
    return dialog.get();
}

LevelEndStandIn::~LevelEndStandIn() {
    // The listener is registered by priority, not through this node, and its callback captures
    // this, so it must not outlive the dialog.
    if (m_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
}

bool LevelEndStandIn::initWithResult(bool won) {
    m_won = won;
    recordResult();
    buildPanel();
    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    // Claiming every touch is what brings its end to onTouchEnded and lets the listener swallow
    // it.
    m_listener->onTouchBegan = [](Touch*, Event*) { return true; };
    m_listener->onTouchEnded = [this](Touch*, Event*) {
        // The clock is read at release: a finger down at 0.8 s and lifted at 1.1 s leaves.
        if (m_shown >= TAP_AFTER) leave();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_listener.get(), -100);
    schedule([this](float dt) { m_shown += dt; }, "standInClock");
    return true;
}

void LevelEndStandIn::recordResult() {
    if (!m_won) {
        ZuBridge::sendUMEvent(g_nLevelIndex, 2);
        return;
    }
    // Compared before passLevel runs, so against the available level as it stood before this win.
    g_bTopLevelSuccess = g_nLevelIndex == g_nAvailableLevelIndex && g_nAvailableLevelIndex < LEVEL_COUNT;
    if (g_App) {
        g_App->passLevel(g_nLevelIndex, g_nScore, g_nStar);
        g_App->playBGM(BGM_LEVEL_COMPLETE, false);
    }
    else log::errorOnce("standin-no-app", "level end: no application object, the win of this run is not saved");
}

void LevelEndStandIn::buildPanel() {
    const Size size = Director::getInstance()->getWinSize();
    addChild(LayerColor::create(Color4B(20, 0, 30, 170)));
    const Vec2 centre = getPostionWithAdmobWidth(this, Vec2(size.width / 2, size.height / 2));
    char line[96];
    if (m_won) std::snprintf(line, sizeof line, "Level %d complete", g_nLevelIndex);
    else std::snprintf(line, sizeof line, "Level %d: out of moves", g_nLevelIndex);
    if (Label* title = Label::createWithSystemFont(line, "", 40.f)) {
        title->setPosition(centre + Vec2(0, 70));
        addChild(title);
    }
    const std::string score = "Score " + getCommaStr(g_nScore);
    if (Label* text = Label::createWithSystemFont(score, "", 30.f)) {
        text->setPosition(centre);
        addChild(text);
    }
    if (m_won) {
        for (int i = 0; i < 3; ++i) {
            // With g_nStar 2, i = 0 and 1 are lit and 2 is unlit, at x offsets -70, 0 and 70.
            const char* picture = i < g_nStar ? "img_res/ui/gameui/game_star1.png" : "img_res/ui/gameui/game_star0.png";
            if (Sprite* star = Sprite::create(getResPath(picture))) {
                star->setPosition(centre + Vec2(float(i - 1) * 70.f, -70.f));
                addChild(star);
            }
        }
    }
    if (Label* hint = Label::createWithSystemFont("tap to go on", "", 20.f)) {
        hint->setPosition(centre + Vec2(0, -130));
        addChild(hint);
    }
}

void LevelEndStandIn::leave() {
    // Taps and closeDlg both end here; the flag lets only the first call leaveLevel.
    if (m_left) return;
    m_left = true;
    unschedule("standInClock");
    GameLayer::leaveLevel(m_won);
}
