#pragma once
// Steps every running action once per frame. Per target: a list of actions and
// a paused flag, kept in the node itself while it has actions (so there is one
// manager, the director's). The manager retains each target with running actions and
// each action, so a target removed from the scene while acting stays alive
// until its actions end. Removal during an update is deferred, so callbacks
// may stop any action (their own included) or start new ones; an action
// started during an update first runs in the next frame.

#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;
    // Whether any running action may change something (see Action::isStandingBy).
    bool hasBusyActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Advances every unpaused action by dt seconds.
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;        // retained
        std::vector<Action*> actions;  // retained; null = removed (swept later)
        bool paused = false;
        bool dead = false;             // no actions left; swept later
        bool holes = false;            // some entries nulled since the last sweep (in m_holed)
        std::size_t live = 0;          // non-null entries
    };
    Element* find(const Node* target) const;
    // Removal never frees at once: the action (and a target left without
    // actions) is released by releaseDeferred(), and emptied slots and
    // elements are swept after the next update, so no loop ever sees a
    // freed element.
    void removeAt(Element& element, std::size_t index);
    void sweep();
    void releaseDeferred();

    std::vector<Element*> m_elements;  // in order of first action: the update order
    std::vector<Element*> m_holed;  // elements with nulled entries, compacted by the sweep
    std::vector<Action*> m_deferredActions;
    std::vector<Node*> m_deferredTargets;
    uint64_t m_serial = 0;
    bool m_updating = false;
    bool m_needsSweep = false;
    bool m_hasDeadElements = false;
};

}  // namespace engine
