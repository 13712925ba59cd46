/*
 * Keeps two scenes alive while one replaces the other. The transition is itself the running scene:
 * the Director gives it the old scene before onEnter(), which enters the new one, and finish()
 * later asks for the new scene, which the Director answers with finishHandOver(). Events are off
 * from onEnter() to onExit().
 */
#include "engine/director/Transition.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace engine {

bool TransitionScene::initWithDuration(float seconds, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    m_duration = seconds > 0.f ? seconds : 0.f;
    m_inScene = scene;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    // The old scene only learns that its exit has begun; its onExit() waits for the transition's
    // own, as it is still being drawn.
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (m_outScene) {
        m_outScene->onExit();
        m_outScene->cleanup();
        m_outScene.reset();
    }
    // Replaced before it finished: the new scene never took over.
    if (!m_handedOver && m_inScene->isRunning()) {
        m_inScene->onExit();
        m_inScene->cleanup();
    }
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void TransitionScene::finish() { Director::getInstance()->replaceScene(m_inScene.get()); }

void TransitionScene::finishHandOver() {
    // Set before onExit(), which would otherwise take the new scene off the stage too.
    m_handedOver = true;
    onExit();
    cleanup();
    m_inScene->onEnterTransitionDidFinish();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade;
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->m_color = color;
    t->autorelease();
    return t;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    LayerColor* cover = LayerColor::create(Color4B(m_color, 0));
    addChild(cover, 1);
    const float half = m_duration / 2.f;
    // With a duration of 1, the cover turns opaque in 0.5 seconds, the scene beneath is switched
    // while hidden, and the other 0.5 uncovers it.
    cover->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] {
                                          m_showingIn = true;
                                          detail::markFrameDirty();
                                      }),
                                      FadeOut::create(half), CallFunc::create([this] { finish(); })));
}

void TransitionFade::visit(SceneVisitor& visitor, const AffineTransform& parentToPixels, Color4B parentColor) {
    if (!isVisible()) return;
    Scene* shown = m_showingIn ? m_inScene.get() : m_outScene.get();
    // Visited before the transition's own children, so the cover comes later in the walk and lies
    // on top.
    if (shown) shown->visit(visitor, parentToPixels, parentColor);
    TransitionScene::visit(visitor, parentToPixels, parentColor);
}

}  // namespace engine
