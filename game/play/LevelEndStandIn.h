#pragma once
// A plain stand-in for the level's end dialogs until they exist: a dimmed
// screen with the result (won with its score and stars, or out of moves).
// A won level is recorded as the level complete dialog records it
// (g_bTopLevelSuccess, GameApp::passLevel through g_App; without g_App
// nothing is saved, logged once). A lost one sends the analytics event of a
// declined continue. A tap after 1 s leaves the level through
// GameLayer::leaveLevel; it swallows every touch meanwhile. It never leaves
// by itself, so headless runs and tests keep the ended screen.

#include "engine/base/Ref.h"
#include "game/play/DialogStandIns.h"

namespace engine {
class EventListenerTouchOneByOne;
}

class LevelEndStandIn : public PlayDialog {
public:
    static LevelEndStandIn* create(bool won);
    LevelEndStandIn() = default;  // use create()
    ~LevelEndStandIn() override;

    bool isWon() const { return m_won; }
    // The back key on the out-of-moves stand-in declines: the level is left
    // as lost. The complete stand-in leaves as its tap does.
    void closeDlg() override { leave(); }
    // Seconds shown before a tap may leave (a tap meant for the board must not).
    static constexpr float TAP_AFTER = 1.f;

private:
    bool initWithResult(bool won);
    void recordResult();
    void buildPanel();
    void leave();

    bool m_won = false;
    bool m_left = false;
    float m_shown = 0.f;
    engine::Ptr<engine::EventListenerTouchOneByOne> m_listener;
};
