// The play screen's pop-up messages: one node per message type, built with
// the HUD, shown and animated by showMsg.

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;

namespace {

struct MessagePicture {
    int type;
    const char* picture;  // null: the node has no picture of its own
};

constexpr MessagePicture kMessages[] = {
    {MSG_NO_MATCH, "img_res/ui/texts/text_no_match.png"}, {MSG_SCORE_1, "img_res/ui/texts/score_text_1.png"},
    {MSG_SCORE_2, "img_res/ui/texts/score_text_2.png"},   {MSG_SCORE_3, "img_res/ui/texts/score_text_3.png"},
    {MSG_SCORE_4, "img_res/ui/texts/score_text_4.png"},   {MSG_STEP, nullptr},
    {MSG_FIVE_MOVES, "img_res/ui/texts/move_5_left.png"}, {MSG_SWEET_PARTY, nullptr},
};


// A picture added to `parent` at `position`; null when the picture is missing.
Sprite* addPicture(Node* parent, const char* path, Vec2 position) {
    Sprite* sprite = Sprite::create(getResPath(path));
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

void GameLayer::initMsgSprites() {
    for (auto& [type, node] : m_msgSprites) node->removeFromParent();
    m_msgSprites.clear();
    const Vec2 centre = getPostionWithAdmobWidth(this, Vec2(SCREEN_WIDTH / 2.f, SCREEN_HEIGHT / 2.f));
    // Each picture waits as its file's bytes until the message first shows: a
    // level shows few of them, and they are the widest pictures of the screen.
    for (const MessagePicture& message : kMessages) {
        Sprite* node = Sprite::create();
        node->setPosition(centre);
        node->setVisible(false);
        addChild(node, zorder::PLAY_MESSAGES);
        m_msgSprites[message.type] = node;
    }
}

Node* GameLayer::messageNode(int type) const {
    const auto found = m_msgSprites.find(type);
    return found == m_msgSprites.end() ? nullptr : found->second.get();
}

void GameLayer::showMsg(int type, Vec2 position, int) {
    const auto found = m_msgSprites.find(type);
    if (found == m_msgSprites.end()) return;
    Sprite* node = found->second.get();
    if (!node->getTexture()) {
        for (const MessagePicture& message : kMessages)
            if (message.type == type && message.picture) node->setTexture(getResPath(message.picture));
    }
    lastMessage = type;
    node->stopAllActions();
    node->removeAllChildren();
    node->setVisible(true);
    node->setOpacity(255);
    node->setRotation(0.f);
    if (type == MSG_STEP) showStep(node);
    else if (type == MSG_SWEET_PARTY) showSweetParty(node);
    else animateMessage(type, node);
    node->setLocalZOrder(zorder::PLAY_MESSAGES);
    node->setPosition(position);
}

void GameLayer::animateMessage(int type, Node* node) {
    node->setScale(0.f);
    if (type == MSG_NO_MATCH || type == MSG_STEP) {
        node->runAction(Sequence::create(ScaleTo::create(0.5f, 1.f), DelayTime::create(1.f), ScaleTo::create(0.5f, 0.f),
                                         Hide::create()));
    } else if (type == MSG_FIVE_MOVES) {
        node->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(1.f, 1.f)), DelayTime::create(1.f),
                                         ScaleTo::create(1.f, 0.f)));
    } else {  // praise
        node->runAction(Sequence::create(EaseElasticOut::create(ScaleTo::create(0.3f, 0.65f)), DelayTime::create(1.f),
                                         MoveBy::create(0.5f, Vec2(0.f, 30.f)), Hide::create()));
        node->runAction(Sequence::create(DelayTime::create(1.3f), FadeOut::create(0.4f)));
    }
}

// "next/count" over the step picture.
void GameLayer::showStep(Node* node) {
    addPicture(node, "img_res/ui/gameui/text_step.png", Vec2(-105.f, 0.f));
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", currentBoardIndex + 2, static_cast<int>(boards.size()));
    LabelAtlas* digits = LabelAtlas::create(text, getResPath("img_res/ui/gameui/stepnum.png"), 78, 104, '/');
    digits->setAnchorPoint(Vec2(0.5f, 0.5f));
    digits->setPosition(Vec2(105.f, 0.f));
    node->addChild(digits);
    animateMessage(MSG_STEP, node);
}

// Two turning light rays behind the banner, which pops and wobbles, then
// fades; a ray that has faded out is removed (its turning would go on unseen).
void GameLayer::showSweetParty(Node* node) {
    node->setScale(1.f);
    const Vec2 at(0.f, 0.05f * float(SCREEN_HEIGHT));
    if (Sprite* ray = addPicture(node, "img_res/effect/shine1.png", at)) {
        ray->setOpacity(0);
        ray->runAction(Sequence::create(FadeIn::create(0.5f), DelayTime::create(1.5f), FadeOut::create(0.5f), RemoveSelf::create()));
        ray->runAction(RepeatForever::create(RotateBy::create(0.1f, 20.f)));
    }
    if (Sprite* ray = addPicture(node, "img_res/effect/shine2.png", at)) {
        ray->setOpacity(0);
        ray->runAction(Sequence::create(FadeIn::create(0.5f), DelayTime::create(2.f), FadeOut::create(1.f), RemoveSelf::create()));
        ray->runAction(RepeatForever::create(RotateBy::create(0.1f, -20.f)));
    }
    if (Sprite* banner = addPicture(node, "img_res/ui/texts/sweet_party.png", at)) {
        banner->setScale(0.f);
        banner->runAction(Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.2f, 2.f), ScaleTo::create(0.5f, 1.5f, 0.7f),
                                           ScaleTo::create(0.5f, 0.7f, 1.5f), ScaleTo::create(0.5f, 1.f), DelayTime::create(0.5f),
                                           FadeOut::create(1.f)));
    }
}
