/*
 * Steps the program by one fixed interval per call and decides which scene is on stage. Once a
 * scene runs, scene requests only edit the stack and set m_nextScene; mainLoop() makes the switch
 * after the scheduler has run, so a scene is not taken away in the middle of its own callbacks.
 * The resolution setters end in updateResolution(), which derives the scales, the visible area and
 * the design-to-pixel matrix together. Changes are announced through the dirty flags in detail,
 * which mainLoop() reads and clears to decide whether the draw list is out of date.
 */
#include "engine/director/Director.h"
#include "engine/input/InputJournal.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/director/DrawListBuilder.h"
#include "engine/director/Transition.h"

namespace engine {

namespace {
// The scene leaves the stage: its exit callbacks run and, with `cleanup`, its
// actions and scheduled callbacks stop (a pushed scene keeps them).
void takeOffStage(Scene& scene, bool cleanup) {
    scene.onExitTransitionDidStart();
    scene.onExit();
    if (cleanup) scene.cleanup();
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach
    // the scheduler and the action manager.
    static Director* director = new Director;
    return director;
}

void Director::resetForTests() { getInstance()->reset(); }

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()),
      m_textureCache(std::make_unique<TextureCache>()),
      m_nullRenderer(std::make_unique<NullRenderer>()),
      m_drawListBuilder(std::make_unique<DrawListBuilder>()) {
    // From here on m_renderer is not null: mainLoop() uses it without a test, and setRenderer()
    // and reset() fall back to this same object.
    m_renderer = m_nullRenderer.get();
    m_scheduler->setActionManager(m_actionManager.get());
    updateResolution();
}

Director::~Director() = default;

void Director::leaveScenes() {
    if (m_runningScene) takeOffStage(*m_runningScene, true);
    m_runningScene.reset();
    m_nextScene.reset();
    // Scenes that were pushed over have had their exit callbacks but not their cleanup, so they
    // get it here before the stack lets go of them.
    for (auto& s : m_sceneStack) s->cleanup();
    m_sceneStack.clear();
    m_eventDispatcher->removeAllEventListeners();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    // Unrun: they may refer to whatever the previous run has already freed.
    m_scheduler->discardQueuedFunctions();
    m_scheduler->setTimeScale(1.f);
    AutoreleasePool::current().clear();
    m_drawList.clear();
    m_totalFrames = 0;
    m_frameChanged = true;
    m_eventDispatcher->setEnabled(true);
    detail::g_frameDirty = true;
}

void Director::reset() {
    leaveScenes();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Textures go while m_renderer is still the one in use, since a texture belongs to the
    // renderer that made it.
    m_textureCache->removeAllTextures();
    AutoreleasePool::current().clear();

    m_renderer = m_nullRenderer.get();
    m_imageDecoder = nullptr;
    m_fontRasterizer = nullptr;
    m_ended = false;
    m_endRequested = false;
    m_requestedDesign = Size();
    m_policy = ResolutionPolicy::UNKNOWN;
    m_frameSize = Size(1024.f, 576.f);
    updateResolution();
    m_animationInterval = 1.0 / 60.0;
    m_animating = true;
    m_totalFrames = 0;
    m_frameChanged = true;
    m_clearColor = Color4B(0, 0, 0, 255);
    m_eventDispatcher->setEnabled(true);
    detail::g_frameDirty = true;
    detail::g_ambientDirty = false;
    detail::g_steppingAmbient = false;
    m_onlyAmbientChanged = false;
    m_drawListOnDemand = false;
    m_drawListStale = false;
}

// ---- scenes -----------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_runningScene) {
        replaceScene(scene);
        return;
    }
    m_sceneStack.clear();
    m_sceneStack.emplace_back(scene);
    // Set before the callbacks, so a replaceScene() made from onEnter() finds a running scene and
    // waits for the next frame instead of entering a second scene inside this one.
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    detail::markFrameDirty();
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    if (m_sceneStack.empty()) {
        m_sceneStack.emplace_back(scene);
    } else {
        // Only the top changes, so scenes below it stay. The old scene lives on through
        // m_runningScene until applyNextScene(). A second request before then overwrites this one,
        // and the scene given first is dropped without having entered.
        m_sceneStack.back() = scene;
    }
    m_nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    m_sceneStack.emplace_back(scene);
    m_nextScene = scene;
    // Makes the plain branch of applyNextScene() leave out cleanup(), so the covered scene still
    // has its actions and timers when popScene() brings it back.
    m_keepOldScene = true;
}

void Director::popScene() {
    // The last scene has nothing below it to return to, so popping it ends the program.
    if (m_sceneStack.size() <= 1) {
        end();
        return;
    }
    m_sceneStack.pop_back();
    m_nextScene = m_sceneStack.back();
}

void Director::end() { m_endRequested = true; }

void Director::applyNextScene() {
    // The request is emptied before any callback runs; a new one made from onEnter() then survives
    // until the next frame.
    Ptr<Scene> next = std::move(m_nextScene);
    m_nextScene.reset();
    // Held for the whole call: assigning m_runningScene may drop the last other reference to a
    // transition that still has finishHandOver() to run.
    Ptr<Scene> old = m_runningScene;
    const bool keepOld = std::exchange(m_keepOldScene, false);
    auto* runningTransition = dynamic_cast<TransitionScene*>(old.get());
    auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());

    // If some other scene was requested during a transition, the branches below treat the
    // transition as an ordinary old scene.
    if (runningTransition && runningTransition->getInScene() == next.get()) {
        // A transition hands over to its own scene, which has entered already.
        m_runningScene = next;
        runningTransition->finishHandOver();
    } else if (nextTransition) {
        // The transition takes the old scene out itself.
        if (old) nextTransition->setOutScene(old.get());
        m_runningScene = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    } else {
        if (old) takeOffStage(*old, !keepOld);
        m_runningScene = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    detail::markFrameDirty();
}

// ---- resolution -------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.f || height <= 0.f) return;
    m_requestedDesign = Size(width, height);
    m_policy = policy;
    updateResolution();
}

void Director::setFrameSize(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) return;
    m_frameSize = Size(float(widthPixels), float(heightPixels));
    updateResolution();
}

void Director::updateResolution() {
    const float fw = m_frameSize.width, fh = m_frameSize.height;
    Size design = m_requestedDesign;
    // Without a usable design size one unit is one pixel, and the origins computed below come out
    // as zero.
    if (m_policy == ResolutionPolicy::UNKNOWN || design.width <= 0.f || design.height <= 0.f) {
        design = m_frameSize;
        m_scaleX = m_scaleY = 1.f;
    } else {
        m_scaleX = fw / design.width;
        m_scaleY = fh / design.height;
        switch (m_policy) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            // The larger scale fills the frame and the other axis overflows. An 800x600 design in
            // a 1024x576 frame gets 1.28, a view 768 pixels high, a viewport origin of (0, -96)
            // and a visible part of 800x450 starting at (0, 75).
            m_scaleX = m_scaleY = std::max(m_scaleX, m_scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // The smaller scale leaves bars: 800x600 in 1024x576 gets 0.96, a view 768 pixels wide
            // and 128 pixels free on each side.
            m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            // In double, with a hair of slack, so a width that comes out whole
            // (1920x1080 → 1024) is not rounded up by float noise.
            m_scaleX = m_scaleY;
            design.width = float(std::ceil(double(fw) * double(design.height) / double(fh) - 1e-6));
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            m_scaleY = m_scaleX;
            design.height = float(std::ceil(double(fh) * double(design.width) / double(fw) - 1e-6));
            break;
        case ResolutionPolicy::UNKNOWN:
            break;
        }
    }
    m_winSize = design;
    const float viewW = design.width * m_scaleX, viewH = design.height * m_scaleY;
    m_viewportOrigin = Vec2((fw - viewW) / 2.f, (fh - viewH) / 2.f);
    if (m_policy == ResolutionPolicy::NO_BORDER || m_policy == ResolutionPolicy::FIXED_HEIGHT ||
        m_policy == ResolutionPolicy::FIXED_WIDTH) {
        // The visible size is the frame measured in design units, which can be less than the
        // design. With FIXED_HEIGHT at 576 in a 1366x768 frame, the width 1024.5 is rounded up to
        // 1025, while 1024.5 units are visible from x = 0.25.
        m_visibleSize = Size(fw / m_scaleX, fh / m_scaleY);
    } else {
        m_visibleSize = design;
    }
    m_visibleOrigin = Vec2((design.width - m_visibleSize.width) / 2.f, (design.height - m_visibleSize.height) / 2.f);
    // Design (y up) → frame pixels (y down).
    m_designToPixels = AffineTransform{m_scaleX, 0.f, 0.f, -m_scaleY, m_viewportOrigin.x, fh - m_viewportOrigin.y};
    detail::markFrameDirty();
}

// The inverse of m_designToPixels written out, with y flipped against the frame height first. The
// divisions rely on the setters turning away sizes of zero or less.
Vec2 Director::convertFramePixelsToDesign(Vec2 p) const {
    return Vec2((p.x - m_viewportOrigin.x) / m_scaleX, (m_frameSize.height - p.y - m_viewportOrigin.y) / m_scaleY);
}

Vec2 Director::convertDesignToFramePixels(Vec2 d) const { return m_designToPixels.apply(d); }

// ---- frame loop -----------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) m_animationInterval = seconds;
}

void Director::startAnimation() { m_animating = true; }
void Director::stopAnimation() { m_animating = false; }

void Director::setRenderer(Renderer* renderer) {
    m_renderer = renderer ? renderer : m_nullRenderer.get();
    // An empty list drops what was recorded under the old renderer and also forces a rebuild when
    // nothing in the scene has moved.
    m_drawList.clear();
    detail::markFrameDirty();
}

void Director::mainLoop() {
    if (m_ended) return;
    // A recorded run's input arrives before the frame it came before.
    journal::playDue(m_totalFrames);
    // Tested before m_animating, so end() takes effect even while the animation is stopped.
    if (m_endRequested) {
        if (m_runningScene) takeOffStage(*m_runningScene, true);
        m_runningScene.reset();
        m_nextScene.reset();
        m_sceneStack.clear();
        m_drawList.clear();
        AutoreleasePool::current().clear();
        m_ended = true;
        m_animating = false;
        return;
    }
    if (!m_animating) return;

    m_scheduler->runQueuedFunctions();
    m_scheduler->update(float(m_animationInterval));
    if (m_nextScene) applyNextScene();
    ++m_totalFrames;

    // The flags are copied and cleared before the list is built, so a change marked during drawing
    // counts for the next frame instead of being lost. An ordinary change outranks an ambient one.
    m_frameChanged = detail::g_frameDirty || detail::g_ambientDirty;
    m_onlyAmbientChanged = !detail::g_frameDirty && detail::g_ambientDirty;
    detail::g_frameDirty = false;
    detail::g_ambientDirty = false;
    if (m_renderer->rasterises()) {
        if (m_frameChanged || m_drawList.commands().empty()) {
            if (m_drawListOnDemand) m_drawListStale = true;
            else buildDrawList();
        }
    } else if (!m_drawList.commands().empty()) {
        // A list left from a direct buildDrawList() call would not be kept up to date here, so it
        // is dropped.
        m_drawList.clear();
    }
    // Drained last, so that objects held only by the pool live through the whole frame, drawing
    // included.
    AutoreleasePool::current().clear();
}

void Director::buildDrawList() {
    m_drawListBuilder->build(m_runningScene.get(), m_designToPixels, m_drawList);
    m_drawListStale = false;
}

void Director::ensureDrawList() {
    if (m_drawListStale || m_drawList.commands().empty()) buildDrawList();
}

bool Director::isIdle() const {
    // A waiting scene change needs another mainLoop() to take effect, so it counts as work.
    return !m_nextScene && !m_actionManager->hasBusyActions() && m_scheduler->isIdle();
}

}  // namespace engine
