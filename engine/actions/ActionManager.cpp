/*
 * Runs actions frame by frame and keeps them and their nodes alive meanwhile. An added action goes
 * into its node's element, which update() walks in order; whatever is done or has lost its target
 * goes through removeAt(), as do the removal calls. That only empties the slot and queues the
 * references, because a callback may be running further up the stack. Once no update is running,
 * sweep() compacts the lists and deletes dead elements, and releaseDeferred() drops the queued
 * references.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    sweep();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    return target ? static_cast<Element*>(target->m_actionEntry) : nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT(action && target, "addAction needs an action and a target");
    // An element that already exists keeps its own paused flag; the argument counts only when a
    // new one is made.
    Element* element = find(target);
    if (!element) {
        // A target whose element died earlier this frame gets a fresh one;
        // the dead one is swept.
        element = new Element;
        element->target = target;
        element->paused = paused;
        target->retain();
        m_elements.push_back(element);
        target->m_actionEntry = element;
    }
    // Serial 0 matches no update, since m_serial is at least 1 once update() has begun, so an
    // action added between frames runs in the next one. The start comes last, when the action is
    // already listed and counted.
    action->retain();
    // Started during an update: first stepped in the next frame.
    action->addedSerial = m_updating ? m_serial : 0;
    element->actions.push_back(action);
    ++element->live;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element& element, std::size_t index) {
    Action* action = element.actions[index];
    if (!action) return;
    // The slot is emptied before stop(), so a removal called from there finds null and returns
    // instead of stopping the action twice.
    element.actions[index] = nullptr;
    --element.live;
    if (!element.holes) {
        element.holes = true;
        m_holed.push_back(&element);
    }
    m_needsSweep = true;
    action->stop();
    m_deferredActions.push_back(action);
    // Checked after stop(), which may itself add or remove actions. The dead flag keeps the target
    // from being queued twice, and clearing the node's entry makes a later addAction() build a new
    // element.
    if (element.live == 0 && !element.dead) {
        element.dead = true;
        m_hasDeadElements = true;
        element.target->m_actionEntry = nullptr;
        m_deferredTargets.push_back(element.target);
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // stop() leaves the original target set, so an action stopped by hand can still be found.
    Node* target = action->getOriginalTarget();
    Element* element = target ? find(target) : nullptr;
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end()) removeAt(*element, std::size_t(it - element->actions.begin()));
    releaseDeferred();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Slots are nulled in place, so the index stays valid.
    for (std::size_t i = 0; i < element->actions.size(); ++i) removeAt(*element, i);
    releaseDeferred();
}

void ActionManager::removeAllActions() {
    for (Element* e : m_elements)
        for (std::size_t i = 0; i < e->actions.size(); ++i) removeAt(*e, i);
    releaseDeferred();
    // Inside an update the sweep is left to update() itself, whose loops still hold element
    // pointers.
    if (!m_updating) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* a = element->actions[i];
        if (a && a->getTag() == tag) {
            removeAt(*element, i);
            break;
        }
    }
    releaseDeferred();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* a = element->actions[i];
        if (a && a->getTag() == tag) removeAt(*element, i);
    }
    releaseDeferred();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element) return nullptr;
    for (Action* a : element->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    return element ? element->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const Element* e : m_elements)
        if (!e->dead) n += e->live;
    return n;
}

bool ActionManager::hasBusyActions() const {
    for (const Element* e : m_elements) {
        if (e->dead || e->paused) continue;  // a paused node's actions do not run
        for (const Action* a : e->actions) {
            if (a && !a->isStandingBy()) return true;
        }
    }
    return false;
}

// The flag lives in the element, so pausing a node without actions has no effect.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    ++m_serial;
    m_updating = true;
    // Index loops: callbacks may add targets and actions (appended, skipped
    // this frame by their serial) or remove them (nulled, swept below).
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        Element* element = m_elements[i];
        if (element->paused || element->dead) continue;
        const detail::AmbientScope ambient(element->target->isAmbient());
        for (std::size_t j = 0; j < element->actions.size(); ++j) {
            Action* action = element->actions[j];
            if (!action || action->addedSerial == m_serial) continue;
            // An action stopped by hand (stop() clears its target) is dropped
            // instead of being stepped for ever.
            if (action->getTarget()) action->step(dt);
            // step() may have removed this action and nulled its slot, hence the comparison; the
            // pointer is still valid because releases wait for the end of the update.
            if (element->actions[j] == action && (action->isDone() || !action->getTarget())) removeAt(*element, j);
            if (element->paused || element->dead) break;
        }
    }
    // Cleared before releaseDeferred(), which returns at once while it is set.
    m_updating = false;
    if (m_needsSweep) sweep();
    releaseDeferred();
}

void ActionManager::sweep() {
    m_needsSweep = false;
    // Only the lists that lost an action are compacted, and the element list
    // only when an element died: most frames end a short action or two.
    for (Element* element : m_holed) {
        if (element->dead) continue;  // deleted below
        auto& list = element->actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        element->holes = false;
    }
    // Emptied before the deletions below, so it keeps no pointer to a freed element.
    m_holed.clear();
    if (!m_hasDeadElements) return;
    m_hasDeadElements = false;
    // Survivors move forward in place and keep their order: A, dead, C becomes A, C with kept = 2.
    std::size_t kept = 0;
    for (Element* element : m_elements) {
        if (element->dead) {
            delete element;
            continue;
        }
        m_elements[kept++] = element;
    }
    m_elements.resize(kept);
}

void ActionManager::releaseDeferred() {
    if (m_updating) return;
    // Releasing may destroy targets whose destructors call back into the
    // manager (which only appends to these lists); take them first.
    while (!m_deferredActions.empty() || !m_deferredTargets.empty()) {
        std::vector<Action*> actions;
        actions.swap(m_deferredActions);
        std::vector<Node*> targets;
        targets.swap(m_deferredTargets);
        for (Action* a : actions) a->release();
        for (Node* t : targets) t->release();
        if (m_deferredActions.empty() && m_deferredTargets.empty()) {
            actions.clear();
            targets.clear();
            m_deferredActions.swap(actions);  // keep the capacity
            m_deferredTargets.swap(targets);
        }
    }
}

}  // namespace engine
