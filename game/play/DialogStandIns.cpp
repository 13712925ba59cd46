/*
 * Builds modal panels out of stacked text and button rows, and makes the pause dialog from them.
 * Creation registers a touch listener and then runs the same layout pass that every size change
 * repeats: old nodes, titles and actions are dropped, build() adds its rows downwards from y = 0,
 * and the rows are shifted onto a backing sized to fit them. A button click ends in press(), which
 * finds the action by title, so m_titles and m_actions must stay parallel.
 */
#include "game/play/DialogStandIns.h"

#include <cmath>
#include <cstdio>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

using namespace engine;

namespace {

constexpr float kPanelWidth = 460.f;
constexpr float kButtonWidth = 300.f;
constexpr float kButtonHeight = 48.f;
constexpr float kLineGap = 14.f;
const Color4B kDim(20, 0, 30, 170);
const Color4B kPanel(88, 30, 96, 235);
const Color4B kButton(236, 120, 170, 255);

}  // namespace

// ================================================================ the panel

StandInPanel::~StandInPanel() {
    // The listener's callback captures this, so it must not outlive the panel. It is null when
    // initPanel never ran.
    if (m_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
}

// The body is defined here and not in the header, so only panel types created in this file can use
// it.
template <class T>
T* StandInPanel::createPanel(const std::function<void(T&)>& setup) {
    auto dialog = makeRef<T>();
    // Setup comes first because initPanel already calls build(), which may read what setup stores.
    if (setup) setup(*dialog);
    if (!dialog->init() || !dialog->initPanel()) return nullptr;
    dialog->retain();
    dialog->autorelease();
    return dialog.get();
}

bool StandInPanel::initPanel() {
    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    // A hidden panel does not claim the touch, so it passes on to whatever lies beneath.
    m_listener->onTouchBegan = [this](Touch*, Event*) { return isVisible(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    OnChangeScreenSize();
    return true;
}

void StandInPanel::OnChangeScreenSize() {
    // Only what the panel built goes: a dialog opened on this one stays.
    for (const Ptr<Node>& node : m_built) node->removeFromParent();
    m_built.clear();
    m_titles.clear();
    m_actions.clear();
    const Size screen = Director::getInstance()->getWinSize();
    // Three screens wide and high, starting one screen to the lower left, so a full screen of
    // margin is dimmed on each side.
    LayerColor* dim = LayerColor::create(kDim, screen.width * 3.f, screen.height * 3.f);
    dim->setPosition(Vec2(-screen.width, -screen.height));
    addBuilt(dim, -2);
    m_nextY = 0.f;
    // Skips the dim layer, which is already in screen position; only the rows from build() are
    // shifted below.
    const std::size_t firstContent = m_built.size();
    build();
    // The panel behind what build() added, centred on the screen.
    const float height = -m_nextY + kLineGap;
    const Vec2 centre = getPostionWithAdmobWidth(this, Vec2(screen.width / 2, screen.height / 2));
    const Vec2 top(centre.x, centre.y + height / 2);
    // For the pause panel, a title and two buttons bring m_nextY to -178, so height is 192 and the
    // backing 206, reaching 103 above and below the centre.
    LayerColor* panel = LayerColor::create(kPanel, kPanelWidth, height + kLineGap);
    panel->setPosition(Vec2(top.x - kPanelWidth / 2, top.y - height - kLineGap / 2));
    for (std::size_t i = firstContent; i < m_built.size(); ++i) m_built[i]->setPosition(m_built[i]->getPosition() + top);
    addBuilt(panel, -1);
}

// Nodes added without this survive a rebuild and miss the shift to the screen centre.
void StandInPanel::addBuilt(Node* node, int z) {
    addChild(node, z);
    m_built.emplace_back(node);
}

void StandInPanel::addTitle(const std::string& text) {
    if (Label* label = Label::createWithSystemFont(text, "", 30.f)) {
        m_nextY -= kLineGap + 20.f;
        label->setPosition(Vec2(0.f, m_nextY));
        addBuilt(label, 1);
        m_nextY -= 20.f;
    }
}

void StandInPanel::addText(const std::string& text) {
    if (Label* label = Label::createWithSystemFont(text, "", 20.f)) {
        m_nextY -= kLineGap + 12.f;
        label->setPosition(Vec2(0.f, m_nextY));
        addBuilt(label, 1);
        m_nextY -= 12.f;
    }
}

// Each button takes 62 units: 14 of gap and 24 down to its centre, then 24 to its lower edge.
// After a title ending at -54, the first is centred at -92 and ends at -116.
void StandInPanel::addButtons(std::vector<std::pair<std::string, std::function<void()>>> buttons) {
    for (auto& [title, action] : buttons) {
        m_nextY -= kLineGap + kButtonHeight / 2;
        // Only the holder is recorded in m_built, so the centring shift moves background and
        // button together, and once.
        Node* holder = Node::create();
        holder->setPosition(Vec2(0.f, m_nextY));
        addBuilt(holder, 1);
        LayerColor* back = LayerColor::create(kButton, kButtonWidth, kButtonHeight);
        back->setPosition(Vec2(-kButtonWidth / 2, -kButtonHeight / 2));
        holder->addChild(back);
        ui::Button* button = ui::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(kButtonWidth, kButtonHeight));
        button->setTitleFontSize(22.f);
        button->setTitleText(title);
        button->setName(title);
        const std::size_t index = m_actions.size();
        button->addClickEventListener([this, index](Ref*) {
            if (g_App) g_App->playEff(EFF_BN_PRESSED, 0.f);
            press(m_titles[index]);
        });
        holder->addChild(button);
        m_titles.push_back(title);
        m_actions.push_back(std::move(action));
        m_nextY -= kButtonHeight / 2;
    }
}

// The first match wins, so titles must differ within one panel.
bool StandInPanel::press(const std::string& title) {
    for (std::size_t i = 0; i < m_titles.size(); ++i) {
        if (m_titles[i] != title) continue;
        // The action may rebuild or remove the panel: keep it alive and the action whole.
        Ptr<StandInPanel> keep(this);
        std::function<void()> action = m_actions[i];
        action();
        // Returns at once: a rebuild inside the action empties m_titles, and the title passed by a
        // click refers into it.
        return true;
    }
    return false;
}

// ==================================================================== pause

PauseStandIn* PauseStandIn::create() { return createPanel<PauseStandIn>(); }

void PauseStandIn::build() {
    addTitle("Paused");
    addButtons({{"Resume", [this] { closeDlg(); }},
                {"Quit level", [] {
                     if (GameLayer* screen = GameLayer::getInstance()) screen->openQuitLayer();
                 }}});
}

void PauseStandIn::closeDlg() {
    // The back key comes here without press() holding the panel, and removal may drop the last
    // reference.
    Ptr<PauseStandIn> keep(this);
    if (GameLayer* screen = GameLayer::getInstance()) screen->OnResumeClicked();
    removeFromParent();
}
