#pragma once
// DialogLayer: what every dialog shares. It loads one layout, adds its root,
// fits the root for dialogs and centres it, plays the layout's timeline once
// from frame 0 (the opening), wires buttons by child name, fits again when
// the window changes size, and closes by sliding its main picture down and
// removing itself.
//
// A dialog is modal: while it is shown it takes every touch that begins
// anywhere on the screen, so nothing beneath it hears the player (its own
// buttons, and dialogs opened on it, come first). A dialog that is closing
// or leaving for another screen ignores its buttons and the back key.
//
// Times are seconds of game time; distances design units.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/play/PlayDialog.h"
#include "game/screens/LevelLayer.h"
#include "game/screens/LoadScene.h"

namespace engine {
class ActionTimeline;
class LayerColor;
class EventListenerTouchOneByOne;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class DialogLayer;

// The dialogs open on `screen` (a dialog opened on a dialog counted above
// it), in drawing order: topmost last.
std::vector<DialogLayer*> openDialogsOn(engine::Node* screen);

class DialogLayer : public PlayDialog, public MapDialog {
public:
    static constexpr float SLIDE_TIME = 0.3f;
    static constexpr float SLIDE_PERIOD = 1.f;  // of the elastic-in ease

    ~DialogLayer() override;

    // Fits and centres the root again (a dialog adds its own placements).
    void OnChangeScreenSize() override;
    // The map's back action: the dialog's own close without the sound.
    void closeByBack() override { closeDlg(); }

    // True once a close or a leave has begun: buttons and the back key do nothing.
    bool isClosing() const { return m_closing; }
    engine::Node* root() const { return m_root; }
    engine::Node* mainImage() const { return m_main; }
    engine::ActionTimeline* timeline() const { return m_timeline.get(); }
    // The wired button named `name`, or null.
    engine::ui::Button* button(const std::string& name) const;
    // Presses the wired button `name` as a click does; false when there is
    // none, it is hidden or disabled, or the dialog is closing.
    bool press(const std::string& name);
    // Names of the wired buttons that are shown and enabled, in wiring order.
    std::vector<std::string> pressableButtons() const;
    // What the player sees of the dialog on the screen, in window pixels: the
    // main picture and every shown button (a close button may stand out of it).
    engine::Rect shownBox() const;

protected:
    DialogLayer() = default;
    // Loads `layout` (tag `tag`), adds, fits and centres its root and finds
    // the main picture `mainName` (the root itself when missing). The
    // opening timeline is created but not started: openTimeline() starts it.
    bool initDialog(const std::string& layout, int tag, const std::string& mainName);
    // Plays the layout's timeline once from frame 0 at `speed`.
    void openTimeline(float speed);
    // Wires the button `name` (searched below `parent`, or the whole dialog)
    // to `action`; `sound` plays the button sound first. Null when missing
    // (logged once per layout and name).
    engine::ui::Button* wire(const std::string& name, std::function<void()> action, bool sound = true,
                             engine::Node* parent = nullptr);
    // The child `name` anywhere below the root, or null.
    engine::Node* child(const std::string& name) const;
    engine::ui::Text* text(const std::string& name) const;
    // Sets a text child's string when it exists.
    void setText(const std::string& name, const std::string& value) const;

    // Marks the dialog closing, slides the main picture down by `distance`
    // in SLIDE_TIME with the elastic-in ease, then runs `then` (if any) and
    // removes the dialog. Ignored when already closing.
    void slideOut(float distance, std::function<void()> then = {});
    // Marks the dialog closing, disables every wired button and leaves the
    // screen for the loading screen with `next`.
    void leaveTo(LAYER_ID next);
    // Moves the root up or down as little as keeps shownBox() inside the
    // window (centred when it is taller than the window).
    void keepOnScreen();
    // Marks the dialog closing at once (buttons and back key go dead).
    void markClosing() { m_closing = true; }
    void playButtonSound() const;

private:
    void listenToTouches();
    bool isPressable(const engine::ui::Button* b) const;

    engine::LayerColor* m_dim = nullptr;  // child of this layer, behind the root
    engine::Node* m_root = nullptr;  // child of this layer
    engine::Node* m_main = nullptr;  // below m_root
    engine::Ptr<engine::ActionTimeline> m_timeline;
    engine::Ptr<engine::EventListenerTouchOneByOne> m_listener;
    struct Wired {
        std::string name;
        engine::ui::Button* button;  // below m_root
        std::function<void()> run;   // what a click runs (closing check, sound, action)
    };
    std::vector<Wired> m_buttons;
    std::string m_layout;
    bool m_closing = false;
};
