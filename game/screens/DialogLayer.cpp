/*
 * Runs the life of a dialog from loading to removal. initDialog() builds the dim layer, the root
 * and the touch listener, a subclass then wires its buttons, and openTimeline() starts the
 * opening. A click or press() goes through the closure that wire() stored, which checks m_closing
 * before it acts. slideOut() and leaveTo() both set m_closing and return early when it is already
 * set, so the first of them to run decides how the dialog ends.
 */
#include "game/screens/DialogLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/layout/ActionTimeline.h"
#include "engine/layout/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

using namespace engine;

namespace {
Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    return Rect(x0, y0, std::max(a.getMaxX(), b.getMaxX()) - x0, std::max(a.getMaxY(), b.getMaxY()) - y0);
}

// Works depth first, so a dialog is listed before those opened on it. The children are copied and
// sorted by z with a stable sort, which keeps siblings of equal z in child order and leaves the
// node's own list alone. Other kinds of node are skipped along with what lies below them.
void collectDialogs(Node* node, std::vector<DialogLayer*>& out) {
    std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (Node* child : children) {
        auto* dialog = dynamic_cast<DialogLayer*>(child);
        if (!dialog) continue;
        out.push_back(dialog);
        collectDialogs(dialog, out);
    }
}
}  // namespace

std::vector<DialogLayer*> openDialogsOn(Node* screen) {
    std::vector<DialogLayer*> out;
    if (screen) collectDialogs(screen, out);
    return out;
}

DialogLayer::~DialogLayer() {
    // The listener's callback captures this, so it must leave the dispatcher before the object is
    // gone. It is null when initDialog() failed or was not reached.
    if (m_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
}

bool DialogLayer::initDialog(const std::string& layout, int tag, const std::string& mainName) {
    if (!init()) return false;
    m_layout = layout;
    setTag(tag);
    // What lies beneath is dimmed: it hears no touch while the dialog is open.
    m_dim = LayerColor::create(Color4B(20, 0, 30, 110));
    addChild(m_dim, -1);
    m_root = CSLoader::createNode(layout);
    addChild(m_root);
    m_main = m_root->getChildByNameRecursive(mainName);
    if (!m_main) {
        log::errorOnce("dialog-main:" + layout, layout + ": no main picture \"" + mainName + "\"; the root slides instead");
        m_main = m_root;
    }
    m_timeline = CSLoader::createTimeline(layout);
    // The qualified call keeps a subclass override from running here, before that subclass has set
    // up what its placements need. The dim layer and the root must exist by now.
    DialogLayer::OnChangeScreenSize();
    listenToTouches();
    return true;
}

void DialogLayer::openTimeline(float speed) {
    m_root->runAction(m_timeline.get());
    m_timeline->setTimeSpeed(speed);
    m_timeline->gotoFrameAndPlay(0, false);
}

void DialogLayer::listenToTouches() {
    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    // Returning true claims the touch, and a swallowed touch goes no further. A hidden dialog
    // returns false and lets it through.
    m_listener->onTouchBegan = [this](Touch*, Event*) { return isVisible(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
}

void DialogLayer::OnChangeScreenSize() {
    // Three screens wide and high around the screen: covered wherever the dialog stands.
    const Size screen = Director::getInstance()->getWinSize();
    // With a window 480 wide the layer spans x from -480 to 960.
    m_dim->setContentSize(Size(screen.width * 3.f, screen.height * 3.f));
    m_dim->setPosition(Vec2(-screen.width, -screen.height));
    fixScale(m_root, SCALE_DIALOG);
    goCenter(m_root);
}

Node* DialogLayer::child(const std::string& name) const { return m_root ? m_root->getChildByNameRecursive(name) : nullptr; }

ui::Text* DialogLayer::text(const std::string& name) const { return dynamic_cast<ui::Text*>(child(name)); }

void DialogLayer::setText(const std::string& name, const std::string& value) const {
    if (ui::Text* label = text(name)) label->setString(value);
}

ui::Button* DialogLayer::wire(const std::string& name, std::function<void()> action, bool sound, Node* parent) {
    Node* from = parent ? parent : m_root;
    auto* b = dynamic_cast<ui::Button*>(from ? from->getChildByNameRecursive(name) : nullptr);
    if (!b) {
        log::errorOnce("dialog-button:" + m_layout + ":" + name, m_layout + ": no button \"" + name + "\"");
        return nullptr;
    }
    // The closing check sits inside the closure, so it is made at the moment of the click and
    // holds for press() as well.
    std::function<void()> run = [this, action = std::move(action), sound] {
        if (m_closing) return;
        Ptr<DialogLayer> keep(this);  // the action may remove the dialog
        if (sound) playButtonSound();
        action();
    };
    b->addClickEventListener([run](Ref*) { run(); });
    m_buttons.push_back({name, b, std::move(run)});
    return b;
}

ui::Button* DialogLayer::button(const std::string& name) const {
    for (const Wired& w : m_buttons)
        if (w.name == name) return w.button;
    return nullptr;
}

bool DialogLayer::press(const std::string& name) {
    for (const Wired& w : m_buttons) {
        // An entry that cannot be pressed is passed over, so a second button wired under the same
        // name still gets its chance.
        if (w.name != name || m_closing || !isPressable(w.button)) continue;
        std::function<void()> run = w.run;  // the press may remove the dialog and its list
        run();
        return true;
    }
    return false;
}

std::vector<std::string> DialogLayer::pressableButtons() const {
    std::vector<std::string> names;
    for (const Wired& w : m_buttons)
        if (isPressable(w.button)) names.push_back(w.name);
    return names;
}

Rect DialogLayer::shownBox() const {
    Rect box = m_main->getWorldBoundingBox();
    for (const Wired& w : m_buttons) {
        bool shown = true;
        // A button counts as shown when it and its ancestors below the dialog are visible; the
        // dialog's own visibility is left out.
        for (const Node* n = w.button; n && n != this; n = n->getParent()) shown = shown && n->isVisible();
        if (shown) box = unite(box, w.button->getWorldBoundingBox());
    }
    return box;
}

void DialogLayer::keepOnScreen() {
    const float height = Director::getInstance()->getWinSize().height;
    const Rect box = shownBox();
    float dy = 0.f;
    // In a window 800 high, a box from -50 to 950 gets dy = -100 + 50 = -50 and ends at -100 to
    // 900, sticking out equally at both ends. A box from -30 to 700 gets dy = 30.
    if (box.size.height > height) dy = (height - box.size.height) / 2.f - box.getMinY();
    else if (box.getMaxY() > height) dy = height - box.getMaxY();
    else if (box.getMinY() < 0.f) dy = -box.getMinY();
    if (dy == 0.f) return;
    Node* parent = m_root->getParent();
    // dy is in window pixels while the root's position is in its parent's space. Converting two
    // points and subtracting cancels the parent's offset and keeps its scale.
    const float local = parent->convertToNodeSpace(Vec2(0.f, dy)).y - parent->convertToNodeSpace(Vec2::ZERO).y;
    m_root->setPositionY(m_root->getPositionY() + local);
}

bool DialogLayer::isPressable(const ui::Button* b) const {
    if (!b->isEnabled()) return false;
    for (const Node* n = b; n && n != this; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void DialogLayer::playButtonSound() const {
    if (g_App) g_App->playEff(EFF_BN_PRESSED, 0.f);
}

void DialogLayer::slideOut(float distance, std::function<void()> then) {
    if (m_closing) return;
    m_closing = true;
    // The sequence runs on a node below the dialog, so the callback holds its own reference:
    // then() may drop the dialog, and removeFromParent() still has a live object to work on.
    Ptr<DialogLayer> self(this);
    m_main->runAction(Sequence::create(
        EaseElasticIn::create(MoveBy::create(SLIDE_TIME, Vec2(0.f, -distance)), SLIDE_PERIOD),
        CallFunc::create([self, then = std::move(then)] {
            if (then) then();
            self->removeFromParent();
        })));
}

void DialogLayer::leaveTo(LAYER_ID next) {
    if (m_closing) return;
    m_closing = true;
    for (const Wired& w : m_buttons) w.button->setEnabled(false);
    // Walks up because the dialog may stand on another dialog. The play screen is tested before
    // the EffectLayer cast, so it leaves by its own static leaveTo(). With neither above it, the
    // dialog replaces the scene directly, without the cover.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (n == GameLayer::getInstance()) {
            GameLayer::leaveTo(next);
            return;
        }
        if (auto* screen = dynamic_cast<EffectLayer*>(n)) {
            screen->processEffectWhenEndScene(screen, LoadScene::scene(next));
            return;
        }
    }
    Director::getInstance()->replaceScene(LoadScene::scene(next));
}
