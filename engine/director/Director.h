#pragma once
// The director: running scene, frame loop, design resolution, and the
// engine's services (scheduler, action manager, event dispatcher, texture
// cache, renderer, image decoder, font rasteriser).
//
// Frame loop: the host calls mainLoop() once per frame. Each call advances
// exactly one frame of getAnimationInterval() seconds (no wall clock):
//   1. functions queued with Scheduler::runOnMainThread run;
//   2. the scheduler runs (actions, then node updates, then timers);
//   3. a scene change requested by replaceScene() takes effect;
//   4. the draw list is rebuilt, only when the renderer rasterises;
//   5. the autorelease pool is drained.
// The director does not call Renderer::render(): the host renders
// getDrawList() when needsRedraw() says the frame changed (or when it wants a
// screenshot).
//
// Pixels vs design units: the frame (window) is in pixels, y down; the scene
// is in design units, y up. ResolutionPolicy::FIXED_HEIGHT keeps the design
// height and makes the design width ceil(frameW * designH / frameH).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/DrawList.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class FontRasterizer;
class ImageDecoder;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class DrawListBuilder;

enum class ResolutionPolicy {
    EXACT_FIT,     // stretch: x and y scaled independently
    NO_BORDER,     // fill the frame, crop the overflow
    SHOW_ALL,      // whole design visible, letterboxed
    FIXED_HEIGHT,  // design height kept, design width from the frame's aspect ratio
    FIXED_WIDTH,   // design width kept, design height from the frame's aspect ratio
    UNKNOWN,       // no design resolution: one design unit per pixel
};

class Director {
public:
    static Director* getInstance();
    // Puts the director back into its start state (no scene, nothing
    // scheduled, no listeners, queued main-thread functions dropped, empty
    // caches, frame 0, null renderer, 1024x576 frame, no design resolution).
    // For tests and host restarts.
    static void resetForTests();
    // Only the scene part of that: no scene, nothing scheduled, no listeners,
    // queued functions dropped, frame 0; the caches (decoded pictures, sprite
    // frames), the backends, the frame size and the design resolution stay.
    // For a tool that plays one level after another in one process.
    void leaveScenes();

    // ---- scenes -----------------------------------------------------------
    // Starts the first scene at once (it enters immediately).
    void runWithScene(Scene* scene);
    // Replaces the running scene at the next frame (after the scheduler ran).
    // A TransitionFade may be given; its own scene takes over when it ends.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // Ends the program at the next frame: the scene exits and isEnded() is true.
    void end();
    bool isEnded() const { return m_ended; }

    // ---- resolution -------------------------------------------------------
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The design size (after the policy adjusted it).
    Size getWinSize() const { return m_winSize; }
    Size getVisibleSize() const { return m_visibleSize; }
    Vec2 getVisibleOrigin() const { return m_visibleOrigin; }
    // Frame (window) size in pixels; the host reports window size changes here.
    void setFrameSize(int widthPixels, int heightPixels);
    Size getFrameSize() const { return m_frameSize; }
    // Design units → frame pixels (y down).
    const AffineTransform& getDesignToPixelTransform() const { return m_designToPixels; }
    Vec2 convertFramePixelsToDesign(Vec2 framePixels) const;
    Vec2 convertDesignToFramePixels(Vec2 design) const;
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // ---- frame loop -------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // Stopped: mainLoop() does nothing (the program is in the background).
    void startAnimation();
    void stopAnimation();
    bool isAnimationRunning() const { return m_animating; }
    // Advances exactly one frame (see the top of this file).
    void mainLoop();
    uint64_t getTotalFrames() const { return m_totalFrames; }
    // Seconds of frame time so far: frames × interval.
    double getTotalTime() const { return double(m_totalFrames) * m_animationInterval; }
    // Whether the last mainLoop() changed anything on screen (an action moved
    // something, a node property changed, the scene or frame size changed).
    bool needsRedraw() const { return m_frameChanged; }
    // The last mainLoop() changed only ambient motion (Node::setAmbient): a
    // window may wait a frame before it shows it.
    bool onlyAmbientChanged() const { return m_onlyAmbientChanged; }
    // True when nothing is scheduled, acting or queued (actions standing by,
    // such as a timeline resting on a frame, do not count): the host may wait
    // for input instead of stepping frames.
    bool isIdle() const;
    // The frame's draw list (empty in simulation-only runs).
    const DrawList& getDrawList() const { return m_drawList; }
    // Builds the draw list now (also done by mainLoop when rasterising).
    void buildDrawList();
    // A window builds the draw list only for the frames it shows: mainLoop()
    // then only notes that the list is out of date, and ensureDrawList()
    // builds it when it is (or when it is empty).
    void setDrawListOnDemand(bool onDemand) { m_drawListOnDemand = onDemand; }
    void ensureDrawList();
    void setClearColor(Color4B color) { m_clearColor = color; }
    Color4B getClearColor() const { return m_clearColor; }

    // ---- services ---------------------------------------------------------
    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    TextureCache* getTextureCache() const { return m_textureCache.get(); }
    // Not owned; null restores the built-in simulation-only renderer. Set it
    // before pictures load: a texture belongs to the renderer that made it.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return m_renderer; }
    // Not owned; null = none (pictures then fail to load, with one log line).
    void setImageDecoder(ImageDecoder* decoder) { m_imageDecoder = decoder; }
    ImageDecoder* getImageDecoder() const { return m_imageDecoder; }
    // Not owned; null = none (labels then measure an estimate and draw nothing).
    void setFontRasterizer(FontRasterizer* rasterizer) { m_fontRasterizer = rasterizer; }
    FontRasterizer* getFontRasterizer() const { return m_fontRasterizer; }

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();
    void reset();
    void applyNextScene();
    void updateResolution();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<TextureCache> m_textureCache;
    std::unique_ptr<Renderer> m_nullRenderer;
    std::unique_ptr<DrawListBuilder> m_drawListBuilder;
    Renderer* m_renderer = nullptr;
    ImageDecoder* m_imageDecoder = nullptr;
    FontRasterizer* m_fontRasterizer = nullptr;

    Ptr<Scene> m_runningScene;
    Ptr<Scene> m_nextScene;
    std::vector<Ptr<Scene>> m_sceneStack;  // pushScene(); the top is running
    bool m_keepOldScene = false;  // pushScene(): the old scene waits on the stack
    bool m_ended = false;
    bool m_endRequested = false;

    Size m_requestedDesign;
    ResolutionPolicy m_policy = ResolutionPolicy::UNKNOWN;
    Size m_frameSize{1024.f, 576.f};
    Size m_winSize{1024.f, 576.f};
    Size m_visibleSize{1024.f, 576.f};
    Vec2 m_visibleOrigin;
    Vec2 m_viewportOrigin;  // pixels, bottom-left of the design area in the frame
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    AffineTransform m_designToPixels;

    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    uint64_t m_totalFrames = 0;
    bool m_frameChanged = true;
    bool m_onlyAmbientChanged = false;
    DrawList m_drawList;
    bool m_drawListOnDemand = false;
    bool m_drawListStale = false;
    Color4B m_clearColor{0, 0, 0, 255};
};

}  // namespace engine
