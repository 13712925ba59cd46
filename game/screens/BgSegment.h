#pragma once
// The map's pieces: LevelButton, one level slot of a segment's layout, and
// BgSegment, one background segment with its slots and animated decorations.
// Both wrap nodes of the map's layout; the map owns them and they live as
// long as it.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/layout/ActionTimeline.h"
#include "engine/scene/Node.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// One level slot: the button "button" holding the number "lblNum", the
// stars "star_1".."star_3" and the witch icon "icon_witch". A child the
// layout lacks is simply not shown.
class LevelButton {
public:
    using ClickHandler = std::function<void(engine::Ref* sender)>;

    explicit LevelButton(engine::Node* slot);

    // Shows `level`: outside 1..LEVEL_COUNT the slot hides; above the highest
    // open level the button is disabled, its number and stars hidden; an open
    // level shows its number, its best stars, and is tagged with the level.
    // The witch icon shows on witch-mode levels, open or locked.
    void setLevel(int level);
    // The button's tag: the level it shows while open.
    int getLevel() const;
    // The button's click handler (sender = the button).
    void setListener(ClickHandler handler);

    // The level last given to setLevel (0 before any).
    int shownLevel() const { return m_level; }
    engine::Node* slot() const { return m_slot.get(); }
    engine::ui::Button* button() const { return m_button; }
    engine::ui::Text* number() const { return m_number; }
    // Stars shown now.
    int starsShown() const;
    bool witchShown() const;
    // Slot centre in the segment's layout space, and half the button's height.
    engine::Vec2 positionInSegment() const;
    float halfButtonHeight() const;

private:
    engine::Ptr<engine::Node> m_slot;
    engine::ui::Button* m_button = nullptr;  // the slot's child, or null
    engine::ui::Text* m_number = nullptr;
    std::array<engine::Node*, 3> m_stars{};
    engine::Node* m_witch = nullptr;
    int m_level = 0;
};

class BgSegment {
public:
    // Wraps `node`: its child "level" holds the slots in order (without it
    // the node's own children are the slots); the children of "ani" are
    // decorations that run a timeline tagged with their own tag.
    BgSegment(int index, engine::Node* node, const LevelButton::ClickHandler& onClick);

    // Renumbers the slots from the first level when it changed since the
    // last time (or always with `force`); restarts every decoration whose
    // node runs no action.
    void refresh(bool force);
    void setScale(float scale);

    int index;                  // 0..3, its place in the cycle
    engine::Ptr<engine::Node> node;
    int firstLevel = 0;         // 0 while unnumbered
    int appliedFirstLevel = 0;  // the first level its slots show
    // Its place in the first cycle: first level and bottom above the foot.
    int cycleFirstLevel = 1;
    float cycleBottom = 0.f;
    std::vector<LevelButton> buttons;
    std::vector<std::pair<engine::Ptr<engine::Node>, engine::Ptr<engine::ActionTimeline>>> decorations;

    int slotCount() const { return static_cast<int>(buttons.size()); }
};
