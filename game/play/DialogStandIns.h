#pragma once
// The dialogs the play screen opens, by their fixed tags, and plain
// stand-ins for those whose own screens are not built yet: the pause panel,
// the tool shop and the coin shop. Each stand-in is a
// dimmed panel with a title, a line of text and text buttons; it swallows
// every touch that begins while it is open (its own buttons come first), so
// nothing beneath it hears the player. They are stand-ins, not the dialogs:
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

// The tool shop for one tool: packs of 1, 3 and 6 for coins. A pack bought
// is paid, added to the owned tools and armed; with too few coins the coin
// shop opens on the shop instead.
class ToolShopStandIn : public StandInPanel {
public:
    static ToolShopStandIn* create(int tool);
    int tool() const { return m_tool; }
    // Pack sizes and prices of the shop for `tool` (index 0..2).
    static int packSize(int pack);
    static int packPrice(int tool, int pack);
    // Buys pack 0..2 as its button does.
    void onBuy(int pack);

protected:
    void build() override;

private:
    int m_tool = 0;
};

// The coin shop: coins come from advertisements, which this build does not
// show yet; it shows the balance and closes.
class CoinShopStandIn : public StandInPanel {
public:
    static CoinShopStandIn* create();

protected:
    void build() override;
};
