/*
 * Adds two samples of the layout and widget code to the demo scene: a card loaded from a layout
 * file with its animations, and a scrolling strip of buttons with a readout above it. The strip's
 * pictures are names in the texture cache, so the candies must have been made first. After set-up
 * everything runs through callbacks: the card's timeline chains its animations, and the strip
 * reports each scroll to the readout.
 */
#include "DemoLayout.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/layout/CSLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace sugarlane {
namespace {

using namespace engine;

constexpr const char* kCardLayout = "demo/engine_demo.csb";
constexpr int kStripButtons = 20;
constexpr float kStripRow = 76.f;
constexpr float kStripWidth = 140.f;

// Tells how far the strip has been scrolled; it is the strip's delegate.
class ScrollReadout : public ui::Text, public ui::ScrollViewDelegate {
public:
    static ScrollReadout* create() {
        auto* label = new ScrollReadout();
        // Nobody else holds the label yet, so a failed init deletes it directly; only a finished
        // one goes to the autorelease pool.
        if (!label->init()) {
            delete label;
            return nullptr;
        }
        label->setFontSize(18.f);
        label->setString("scroll me");
        label->autorelease();
        return label;
    }

    void scrollViewDidScroll(ui::ScrollView* view) override {
        // Zero at the top, growing as the strip moves down. Bouncing past the top makes it
        // negative for a moment.
        const float fromTop = view->getContentOffset().y - view->minContainerOffset().y;
        setString("scrolled " + std::to_string(int(fromTop)));
    }

private:
    ScrollReadout() = default;
};

void addLayoutCard(Scene* scene, Size win) {
    Node* card = CSLoader::createNode(kCardLayout);
    card->setPosition(12.f, win.height * 0.5f - 130.f);
    scene->addChild(card, 3);

    ActionTimeline* timeline = CSLoader::createTimeline(kCardLayout);
    card->setUserObject(timeline);  // lives as long as the card and its button
    card->runAction(timeline);
    const int introEnd = timeline->getAnimationInfo("intro").endIndex;
    // Runs at the end of either animation. Comparing end frames lets only the intro start the
    // wave, so the wave does not restart itself; the two must therefore end on different frames.
    timeline->setLastFrameCallFunc([timeline, introEnd] {
        if (timeline->getEndFrame() == introEnd) timeline->play("wave", false);
    });
    timeline->play("intro", false);

    if (auto* replay = dynamic_cast<ui::Button*>(card->getChildByNameRecursive("btnReplay"))) {
        replay->addClickEventListener([timeline](Ref*) { timeline->play("intro", false); });
    }
}

void addScrollStrip(Scene* scene, Size win) {
    const Size view(kStripWidth, win.height - 220.f);
    ui::ScrollView* strip = ui::ScrollView::create(view);
    if (!strip) return;
    strip->setDirection(ui::ScrollView::Direction::VERTICAL);
    strip->setClippingToBounds(true);
    strip->setBounceable(true);
    // Twenty rows of 76 make 1520; in a window 1024 high the view shows 804 of them, leaving 716
    // to scroll.
    strip->setContentSize(Size(view.width, kStripButtons * kStripRow));
    for (int i = 0; i < kStripButtons; ++i) {
        ui::Button* button = ui::Button::create("demo/candy" + std::to_string(i % 6));
        button->setContentSize(Size(64.f, 64.f));
        // Y grows upward, so the first button gets the highest place, 1482, and the last gets 38.
        button->setPosition(view.width * 0.5f, kStripRow * float(kStripButtons - i) - kStripRow * 0.5f);
        if (ui::Text* number = ui::Text::create(std::to_string(i + 1), "", 26.f)) {
            number->setPosition(32.f, 32.f);
            button->addChild(number);
        }
        button->addClickEventListener([](Ref* sender) {
            auto* node = static_cast<Node*>(sender);
            if (node->getNumberOfRunningActions() == 0) node->runAction(RotateBy::create(0.4f, 360.f));
        });
        strip->addChild(button);
    }
    strip->setContentOffset(strip->minContainerOffset());  // the first buttons, at the top
    strip->setPosition(win.width - view.width - 12.f, 130.f);
    scene->addChild(strip, 3);

    if (ScrollReadout* readout = ScrollReadout::create()) {
        readout->setPosition(win.width - view.width * 0.5f - 12.f, 130.f + view.height + 18.f);
        // Attached after the strip got its starting offset, so that move cannot replace the
        // "scroll me" text.
        strip->setDelegate(readout);
        scene->addChild(readout, 3);
    }
}

}  // namespace

void addLayoutDemo(Scene* scene, Size win) {
    addLayoutCard(scene, win);
    addScrollStrip(scene, win);
}

}  // namespace sugarlane
