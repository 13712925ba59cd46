#pragma once
// A plain stand-in for the pause panel until the settings panel exists: a
// dimmed panel with a title, a line of text and text buttons; it swallows
// every touch that begins while it is open (its own buttons come first), so
// nothing beneath it hears the player. It is a stand-in, not the dialog:
// no layout, no opening animation, no slide-out.
//
// Every dialog of the play screen is a PlayDialog: the back key closes the
// top one through closeDlg, and a window size change lays it out again.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "game/play/PlayDialog.h"

namespace engine {
class EventListenerTouchOneByOne;
}

// A dimmed, touch-swallowing panel rebuilt from build() at every size change.
class StandInPanel : public PlayDialog {
public:
    void OnChangeScreenSize() override;
    // The buttons' titles in their order (tests press them by title).
    const std::vector<std::string>& buttonTitles() const { return m_titles; }
    // Presses the button titled `title` as a click would; false when none.
    bool press(const std::string& title);

protected:
    StandInPanel() = default;
    ~StandInPanel() override;
    bool initPanel();
    // A new autoreleased panel of type T, `setup` run on it before it is
    // built; null when initialising fails.
    template <class T>
    static T* createPanel(const std::function<void(T&)>& setup = {});
    // Adds the panel's title, text and buttons (each: title, action).
    virtual void build() = 0;
    void addTitle(const std::string& text);
    void addText(const std::string& text);
    void addButtons(std::vector<std::pair<std::string, std::function<void()>>> buttons);

private:
    void addBuilt(engine::Node* node, int z);

    engine::Ptr<engine::EventListenerTouchOneByOne> m_listener;
    std::vector<engine::Ptr<engine::Node>> m_built;
    std::vector<std::string> m_titles;
    std::vector<std::function<void()>> m_actions;
    float m_nextY = 0.f;
};

// The pause panel: "Resume" (or the back key) resumes the level; "Quit
// level" opens the quit question (QuitLayer) on the play screen.
class PauseStandIn : public StandInPanel {
public:
    static PauseStandIn* create();
    void closeDlg() override;

protected:
    void build() override;
};
