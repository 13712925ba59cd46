/*
 * Runs the settings panel in two forms, chosen by initInfo() after creation: one for the map and
 * one for play. Each toggle's off mark doubles as its state, so a press flips the mark and then
 * passes the result to the application. Closing takes two steps: onClose() slides the panel out,
 * and closeDlg() at the end of the slide resumes play if needed and removes it.
 */
#include "game/screens/SettingLayer.h"

#include "engine/layout/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/screens/MenuLayer.h"

using namespace engine;

SettingLayer* SettingLayer::create() {
    SettingLayer* layer = createAutoreleased<SettingLayer>();
    return layer && layer->initSetting() ? layer : nullptr;
}

bool SettingLayer::initSetting() {
    if (!initDialog(LAYOUT, TAG, "mainImg")) return false;
    playOpening();
    Node* main = mainImage();
    // The toggles play their sound themselves: only a press sounds, not the back key.
    m_music = wire("btnMusic", [this] { onCheckBGM(this); }, false, main);
    m_sound = wire("btnSound", [this] { onCheckSounds(this); }, false, main);
    wire("btnHome", [this] { onHome(this); }, false, main);
    wire("btnClose", [this] { onClose(this); }, false, main);
    wire("btnRate", [] { ZuBridge::rateApp(); }, true, main);
    // Without an application object the condition is true, so both marks show as off.
    if (Node* off = musicOffMark()) off->setVisible(!(g_App && g_App->isBGMEnable()));
    if (Node* off = soundOffMark()) off->setVisible(!(g_App && g_App->isEffEnable()));
    return true;
}

void SettingLayer::playOpening() {
    ActionTimeline* line = timeline();
    if (!line || line->isEmpty()) return;
    // showLayer() replays the same timeline, so it is run on the root only while it has no target,
    // not once per opening.
    if (!line->getTarget()) root()->runAction(line);
    line->setTimeSpeed(OPEN_SPEED);
    if (line->IsAnimationInfoExists(OPEN_ANIMATION)) line->play(OPEN_ANIMATION, false);
    else line->gotoFrameAndPlay(0, false);
}

void SettingLayer::initInfo(WORKLAYER work) {
    m_work = work;
    // The layout already has the map form, so there is nothing to undo; a panel put into play form
    // cannot be turned back by calling this with WORK_LEVEL.
    if (work != WORK_GAME) return;
    if (auto* home = button("btnHome")) home->loadTextures(QUIT_PICTURE, QUIT_PICTURE_DOWN, QUIT_PICTURE_DOWN);
    if (auto* rate = button("btnRate")) rate->setVisible(false);
}

void SettingLayer::showLayer() {
    setPosition(Vec2::ZERO);
    goCenter(root());
    setVisible(true);
    playOpening();
}

Node* SettingLayer::offMarkOf(const ui::Button* b) {
    return b && !b->getChildren().empty() ? b->getChildren().front() : nullptr;
}

Node* SettingLayer::musicOffMark() const { return offMarkOf(m_music); }
Node* SettingLayer::soundOffMark() const { return offMarkOf(m_sound); }

void SettingLayer::onCheckBGM(Ref* sender) {
    if (sender) playButtonSound();
    Node* off = musicOffMark();
    if (!off || !g_App) return;
    // A visible mark means off: pressing then hides it, on becomes true and the music starts. The
    // track depends on m_work, so initInfo() must have run before a press during play.
    off->setVisible(!off->isVisible());
    const bool on = !off->isVisible();
    g_App->setBGMEnable(on);
    if (on) g_App->playBGM(m_work == WORK_GAME ? BGM_PENGUIN : BGM_MENU, true);
    else g_App->stopBGM();
}

void SettingLayer::onCheckSounds(Ref* sender) {
    if (sender) playButtonSound();
    Node* off = soundOffMark();
    if (!off || !g_App) return;
    off->setVisible(!off->isVisible());
    g_App->setEffEnable(!off->isVisible());
}

void SettingLayer::onHome(Ref* sender) {
    if (sender) playButtonSound();
    if (m_work == WORK_GAME) {
        if (GameLayer* screen = GameLayer::getInstance()) screen->openQuitLayer();
        return;
    }
    // The panel is only a child of the screen being left, so the nearest EffectLayer above it
    // performs the change. The search starts at the parent and so never picks the panel itself.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* screen = dynamic_cast<EffectLayer*>(n)) {
            markClosing();
            screen->processEffectWhenEndScene(screen, MenuLayer::scene());
            return;
        }
    }
}

void SettingLayer::onClose(Ref* sender) {
    if (isClosing()) return;
    if (sender) playButtonSound();
    // The callback owns a reference, so the panel still exists when the slide ends and closeDlg()
    // is called.
    Ptr<SettingLayer> self(this);
    slideOut(float(SCREEN_HEIGHT), [self] { self->closeDlg(); });
}

void SettingLayer::closeDlg() {
    // closeDlg() can be called directly as well as by the slide's end; the flag makes the game
    // resume only once.
    if (m_closed) return;
    m_closed = true;
    // Keeps the panel alive through the resume call and its own removal.
    Ptr<SettingLayer> keep(this);
    if (m_work == WORK_GAME)
        if (GameLayer* screen = GameLayer::getInstance()) screen->OnResumeClicked();
    removeFromParent();
}

void SettingLayer::OnChangeScreenSize() { DialogLayer::OnChangeScreenSize(); }
