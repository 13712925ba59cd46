/*
 * Fades a full-screen cover out when a screen is created, and in before the next scene takes over.
 * init() starts the first fade; processEffectWhenEndScene() stores the target in m_nextScene, and
 * its fade ends in goNextScene(), which does the replacement. As m_nextScene is not cleared here,
 * a layer starts at most one such change.
 */
#include "game/screens/EffectLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/ZuBridge.h"
#include "game/effects/UIUtils.h"

using namespace engine;

namespace {

// A full-screen cover at `opacity`; an empty sprite (nothing drawn, the
// timing kept) when the picture is missing, which the sprite has logged.
Sprite* makeCover(Node* layer, uint8_t opacity) {
    Sprite* cover = Sprite::create(getResPath(EffectLayer::COVER_PICTURE));
    if (!cover) cover = Sprite::create();
    const Size screen = Director::getInstance()->getWinSize();
    cover->setPosition(layer->convertToNodeSpace(Vec2(screen.width / 2, screen.height / 2)));
    cover->setScale(EffectLayer::COVER_SCALE);
    cover->setOpacity(opacity);
    layer->addChild(cover, EffectLayer::COVER_Z);
    return cover;
}

}  // namespace

bool EffectLayer::init() {
    if (!Layer::init()) return false;
    // Runs before a subclass adds its content; COVER_Z keeps the cover above whatever is added
    // later at a lower z.
    processEffectWhenStartScene(this);
    return true;
}

void EffectLayer::processEffectWhenStartScene(Node* layer) {
    if (!layer) return;
    Sprite* cover = makeCover(layer, 255);
    cover->runAction(Sequence::create(FadeOut::create(COVER_FADE_TIME), RemoveSelf::create()));
}

bool EffectLayer::processEffectWhenEndScene(Node* layer, Scene* next) {
    if (!layer || !next) {
        log::error("screen change: no %s to change to; staying", next ? "screen" : "next scene");
        return false;
    }
    if (isLeaving()) return false;
    m_nextScene = next;
    Sprite* cover = makeCover(layer, 0);
    // The callback reads m_nextScene from the layer after the fade, so it holds a reference to it.
    Ptr<EffectLayer> self(this);
    cover->runAction(Sequence::create(FadeIn::create(COVER_FADE_TIME),
                                      CallFunc::create([self] { self->goNextScene(self->m_nextScene.get()); })));
    return true;
}

void EffectLayer::goNextScene(Scene* next) {
    if (!next) return;
    // Holds the scene through the calls below, as the caller passes a plain pointer.
    Ptr<Scene> keep(next);
    if (getTag() != MAP_TAG) {
        unscheduleAllCallbacks();
        Director::getInstance()->getTextureCache()->removeUnusedTextures();
    }
    if (getTag() == MENU_TAG) ZuBridge::showPopWindow();
    Director::getInstance()->replaceScene(next);
}
