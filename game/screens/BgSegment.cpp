/*
 * Turns the nodes of a map segment's layout into numbered level buttons and looping decorations.
 * The BgSegment constructor finds the slots and wraps each in a LevelButton, which looks up its
 * child nodes once and keeps the pointers. After firstLevel is set, refresh hands consecutive
 * levels to the slots in child order, and setLevel draws each from the shared progress globals
 * g_nAvailableLevelIndex and g_nLevelStars. The same refresh restarts decorations that have
 * stopped.
 */
#include "game/screens/BgSegment.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

using namespace engine;

namespace {

constexpr int kWitchMode = 3;

// Gives null for a null parent, a missing child or a child of another type, so one test by the
// caller covers the three cases.
template <class T>
T* childAs(Node* parent, const char* name) {
    return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

void show(Node* node, bool visible) {
    if (node && node->isVisible() != visible) node->setVisible(visible);
}

}  // namespace

// ---- LevelButton -------------------------------------------------------------------

LevelButton::LevelButton(Node* slot) : m_slot(slot) {
    m_button = childAs<ui::Button>(slot, "button");
    // Without a button the number, stars and icon are looked up in the slot itself, so the slot
    // must not be null.
    Node* holder = m_button ? static_cast<Node*>(m_button) : slot;
    m_number = childAs<ui::Text>(holder, "lblNum");
    for (int k = 0; k < 3; ++k) m_stars[k] = holder->getChildByName("star_" + std::to_string(k + 1));
    m_witch = holder->getChildByName("icon_witch");
}

void LevelButton::setLevel(int level) {
    m_level = level;
    if (level < 1 || level > LEVEL_COUNT) {
        show(m_slot.get(), false);
        return;
    }
    show(m_slot.get(), true);
    // With g_nAvailableLevelIndex at 12, levels 1 to 12 are open and 13 is locked.
    const bool open = level <= g_nAvailableLevelIndex;
    if (m_button) m_button->setEnabled(open);
    show(m_number, open);
    // A locked level counts as 0 stars without reading the table. With 2 stars, k = 0 and k = 1
    // pass the test below and the third star hides.
    const int stars = open ? g_nLevelStars[level] : 0;
    for (int k = 0; k < 3; ++k) show(m_stars[k], stars >= k + 1);
    if (open) {
        // The tag is written for open levels only, so a slot renumbered to a locked level keeps
        // its earlier tag; shownLevel() follows every call.
        if (m_button) m_button->setTag(level);
        const std::string text = std::to_string(level);
        if (m_number && m_number->getString() != text) m_number->setString(text);
    }
    show(m_witch, getLevelType(level) == kWitchMode);
}

int LevelButton::getLevel() const { return m_button ? m_button->getTag() : Node::INVALID_TAG; }

void LevelButton::setListener(ClickHandler handler) {
    if (m_button) m_button->addClickEventListener(std::move(handler));
}

int LevelButton::starsShown() const {
    int n = 0;
    for (Node* star : m_stars) n += star && star->isVisible() ? 1 : 0;
    return n;
}

bool LevelButton::witchShown() const { return m_witch && m_witch->isVisible(); }

Vec2 LevelButton::positionInSegment() const {
    Vec2 p = m_slot->getPosition();
    // A slot under "level" is placed in that node, itself placed in the segment.
    if (Node* parent = m_slot->getParent(); parent && parent->getName() == "level") p += parent->getPosition();
    return p;
}

float LevelButton::halfButtonHeight() const {
    return m_button ? m_button->getBoundingBox().size.height / 2 : 0.f;
}

// ---- BgSegment ----------------------------------------------------------------------

BgSegment::BgSegment(int index_, Node* node_, const LevelButton::ClickHandler& onClick)
    : index(index_), node(node_) {
    Node* level = node->getChildByName("level");
    Node* slots = level ? level : node.get();
    for (Node* slot : slots->getChildren()) {
        buttons.emplace_back(slot);
        buttons.back().setListener(onClick);
    }
    // Without a "level" child the node's own children were taken as slots, so "ani" is not
    // searched for decorations.
    if (!level) return;
    if (Node* ani = node->getChildByName("ani")) {
        for (Node* decoration : ani->getChildren()) {
            // The timeline must already run on the decoration under the decoration's own tag, or
            // the decoration is left out. The stored Ptr lets refresh run the same timeline again
            // later.
            auto* timeline = dynamic_cast<ActionTimeline*>(decoration->getActionByTag(decoration->getTag()));
            if (timeline) decorations.emplace_back(decoration, timeline);
        }
    }
}

void BgSegment::refresh(bool force) {
    // Progress can change while firstLevel stays the same; force redraws the slots then. With
    // firstLevel 21 and 20 slots, they get levels 21 to 40.
    if ((firstLevel > 0 && firstLevel != appliedFirstLevel) || force) {
        for (int i = 0; i < slotCount(); ++i) buttons[static_cast<size_t>(i)].setLevel(firstLevel + i);
        appliedFirstLevel = firstLevel;
    }
    for (auto& [decoration, timeline] : decorations) {
        // A decoration that is still moving is skipped, so its animation neither jumps back to
        // frame 0 nor is started twice.
        if (decoration->getNumberOfRunningActions() > 0) continue;
        decoration->runAction(timeline.get());
        timeline->gotoFrameAndPlay(0, true);
    }
}

void BgSegment::setScale(float scale) { node->setScale(scale); }
