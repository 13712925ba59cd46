// Pause and resume, the keys of the play screen, the HUD's tool and pause
// buttons, and the dialogs told of a new screen size.

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/app/GameApp.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/LevelsData.h"
#include "game/play/PlayDialog.h"
#include "game/play/GameLayer.h"
#include "game/catalogue/ZLayers.h"
#include "game/screens/LoadScene.h"
#include "game/screens/SettingLayer.h"
#include "game/screens/TutorialLayer.h"

using namespace engine;

namespace {

constexpr const char* kToolButtons[TOOL_COUNT] = {"btnBooster1", "btnBooster2", "btnBooster3", "btnBooster4"};

// The first node tagged `tag` below `node`, depth first; null when none.
Node* findTagged(Node* node, int tag) {
    for (Node* child : node->getChildren()) {
        if (child->getTag() == tag) return child;
        if (Node* found = findTagged(child, tag)) return found;
    }
    return nullptr;
}

// `node` and every node below it that is not paused yet are paused and
// listed; `skip` says which subtrees stay running.
void pauseTree(Node* node, const std::function<bool(Node*)>& skip, std::vector<Ptr<Node>>& paused) {
    if (skip(node)) return;
    if (!node->isPaused()) {
        node->Node::pause();
        paused.emplace_back(node);
    }
    for (Node* child : node->getChildren()) pauseTree(child, skip, paused);
}

}  // namespace

// ================================================================ HUD buttons

void GameLayer::wireToolAndPauseButtons() {
    for (const char* name : kToolButtons) {
        auto* button = dynamic_cast<ui::Widget*>(m_hud->getChildByName(name));
        if (!button) continue;
        button->addClickEventListener([this](Ref* sender) { OnToolClick(static_cast<Node*>(static_cast<ui::Widget*>(sender))); });
    }
    if (auto* pause = dynamic_cast<ui::Widget*>(m_hud->getChildByName("btnPause"))) {
        pause->addClickEventListener([this](Ref*) { OnPause(); });
    }
}

bool GameLayer::isHudButtonAt(Vec2 worldPoint) const {
    if (!m_hud) return false;
    for (const char* name : {"btnBooster1", "btnBooster2", "btnBooster3", "btnBooster4", "btnPause"}) {
        auto* button = dynamic_cast<ui::Widget*>(m_hud->getChildByName(name));
        if (button && button->isVisible() && button->isEnabled() && button->hitTest(worldPoint)) return true;
    }
    return false;
}

void GameLayer::relayoutDialogs() {
    for (int tag : {COIN_SHOP_TAG, TOOL_SHOP_TAG, PAUSE_DIALOG_TAG, CONTINUE_DIALOG_TAG, COMPLETE_DIALOG_TAG, QUIT_DIALOG_TAG,
                    LOSE_LIFE_TAG})
        if (auto* dialog = dynamic_cast<PlayDialog*>(findTagged(this, tag))) dialog->OnChangeScreenSize();
}

// ======================================================================= pause

void GameLayer::OnPause() {
    // A level that is ending keeps its end sequence: a resume would start the
    // board again behind the end dialog.
    if (pauseDialog || g_GameOver || m_winPending || bonusRunning || endDialogOpen || playState != STATE_PLAYING) return;
    if (g_App) g_App->playEff(EFF_BN_PRESSED, 0.f);
    g_GamePause = true;

    // Everything on the screen stands still but the HUD, the dialogs and the
    // screen's own 0.5 s layout check (a paused game can still be turned).
    m_pausedNodes.clear();
    Node* hud = m_hud.get();
    for (Node* child : getChildren())
        pauseTree(child, [hud](Node* n) { return n == hud || dynamic_cast<PlayDialog*>(n) != nullptr; }, m_pausedNodes);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->pauseEventListenersForTarget(currentBoard, true);
    if (m_screenTouches) m_screenTouches->setEnabled(false);
    // A drag that began before the pause must not swap on its way.
    m_boardActiveBeforePause = currentBoard->m_active;
    currentBoard->m_active = false;

    SettingLayer* dialog = SettingLayer::create();
    pauseDialog = dialog;
    if (!dialog) return;
    addChild(dialog, zorder::dialogZ(SettingLayer::TAG), SettingLayer::TAG);
    dialog->initInfo(WORK_GAME);
    dialog->showLayer();
}

void GameLayer::OnResumeClicked() {
    if (!pauseDialog) return;
    g_GamePause = false;
    // Node::resume, not the board's own, which would also clear its busy flag.
    for (const Ptr<Node>& node : m_pausedNodes) node->Node::resume();
    m_pausedNodes.clear();
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(currentBoard, true);
    if (m_screenTouches) m_screenTouches->setEnabled(true);
    currentBoard->m_active = m_boardActiveBeforePause;
    if (g_App) g_App->playBGM(BGM_PENGUIN, true);
    pauseDialog.reset();
    if (TutorialLayer* tutorial = currentBoard->tutorial()) tutorial->showAfterPause();
}

// ======================================================================== keys

void GameLayer::listenToKeys() {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) { onKeyReleased(static_cast<int>(key)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void GameLayer::onKeyReleased(int keyCode) {
    const auto key = static_cast<EventKeyboard::KeyCode>(keyCode);
    if (key == EventKeyboard::KeyCode::KEY_BACK) onBackKey();
    else if (key == EventKeyboard::KeyCode::KEY_N) openNextLevelForDebug();
}

// The top dialog closes; with none open the game pauses. The coin shop may
// stand on the out-of-moves dialog or the tool shop, so it is looked for
// everywhere; the tool shop closes before a pause panel would open under it.
// The complete and failed dialogs stand on an ended level: back leaves them
// for the map as their close buttons do.
void GameLayer::onBackKey() {
    if (auto* coins = dynamic_cast<PlayDialog*>(findTagged(this, COIN_SHOP_TAG))) {
        coins->closeDlg();
        return;
    }
    for (int tag : {CONTINUE_DIALOG_TAG, QUIT_DIALOG_TAG, COMPLETE_DIALOG_TAG, LOSE_LIFE_TAG}) {
        if (auto* dialog = dynamic_cast<PlayDialog*>(getChildByTag(tag))) {
            dialog->closeDlg();
            return;
        }
    }
    if (g_GameOver) return;
    if (auto* settings = dynamic_cast<SettingLayer*>(pauseDialog.get())) {
        settings->closeByBack();
        return;
    }
    if (auto* pause = dynamic_cast<PlayDialog*>(pauseDialog.get())) {
        pause->closeDlg();
        return;
    }
    if (auto* shop = dynamic_cast<PlayDialog*>(getChildByTag(TOOL_SHOP_TAG))) {
        shop->closeDlg();
        return;
    }
    // The overlay's tiles would lie over the pause panel and take its touches.
    TutorialLayer* tutorial = currentBoard ? currentBoard->tutorial() : nullptr;
    if (tutorial) tutorial->hideForPause();
    OnPause();
    if (tutorial && !pauseDialog) tutorial->showAfterPause();
}

// A debug shortcut only: players never skip levels.
void GameLayer::openNextLevelForDebug() {
    if (!g_DebugAll) return;
    const int next = g_nLevelIndex + 1;
    if (next > LEVEL_COUNT || LevelsData::getInstance()->getMapCount(next) < 1) return;
    g_nLevelIndex = next;
    // As leaving does: the board goes quiet while the screen covers itself.
    if (processEffectWhenEndScene(this, LoadScene::scene(LAYER_GAME)) && currentBoard) currentBoard->m_active = false;
}
