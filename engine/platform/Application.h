#pragma once
// The game's application object. The host (desktop program, tests, the lab)
// creates exactly one, calls applicationDidFinishLaunching() once the engine
// is up, and reports background/foreground and window size changes.

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one live application, or null.
    static Application* getInstance();

    // Builds the first scene. Returns false when start-up failed.
    virtual bool applicationDidFinishLaunching() = 0;
    // The program went to the background (window minimised or hidden).
    virtual void applicationDidEnterBackground() = 0;
    // The program came back to the foreground.
    virtual void applicationWillEnterForeground() = 0;
    // The window (frame) size changed, in pixels.
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight) { (void)newWidth; (void)newHeight; }
};

}  // namespace engine
