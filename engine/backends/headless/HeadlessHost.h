#pragma once
// Runs the engine with no display and no audio device: a manual clock that
// tests step frame by frame, in one of two modes.
//   Mode::Simulation — the Director's built-in null renderer: no draw list,
//     no rasterising; the same timing, callbacks and random draws (the lab,
//     the level verifier, board tests).
//   Mode::Screenshots — an off-screen software renderer; the draw list is
//     built every frame but rasterised only when a frame is read or saved.
// The host owns the backends it installs into the Director and resets the
// Director when it is destroyed. One host at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/Texture.h"

namespace engine {

class Application;
struct InputEvent;
class SoftwareRenderer;
class SdlImageDecoder;
class SdlFontRasterizer;

class HeadlessHost {
public:
    enum class Mode { Simulation, Screenshots };
    struct Options {
        Mode mode = Mode::Screenshots;
        int width = 1024;   // frame pixels
        int height = 576;   // frame pixels
    };

    HeadlessHost();
    explicit HeadlessHost(Options options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Calls app.applicationDidFinishLaunching(); false when it failed.
    bool launch(Application& app);
    // Advances `frames` whole frames of the Director's interval (1/60 s).
    void step(int frames = 1);
    // Frames stepped since the Director was reset.
    uint64_t frame() const;

    // The current frame, rasterised now (Screenshots mode only; false otherwise).
    bool readFrame(Image& out);
    // Writes the current frame as PNG; false (and one log line) on failure.
    bool saveScreenshot(const std::string& path);

    // A window size change as the desktop reports it (frame size + the
    // application's callback). Screenshots keep the size the host was made
    // with: the off-screen picture is not reallocated.
    void resize(int widthPixels, int heightPixels);
    // Background / foreground as minimising the window reports them.
    void enterBackground();
    void enterForeground();
    // A window change of a recorded run, as the journal plays it back.
    void applyWindowChange(const InputEvent& change);

    // Mouse-style input in frame pixels (y down), dispatched at once.
    void touchBegan(int id, Vec2 framePixels);
    void touchMoved(int id, Vec2 framePixels);
    void touchEnded(int id, Vec2 framePixels);
    // The mouse moved with no button held.
    void mouseMoved(Vec2 framePixels);
    // A key by its SDL name ("Escape", "Backspace", "A", "Space", "Return").
    void keyPress(const std::string& sdlKeyName);

    Mode mode() const { return m_options.mode; }
    SoftwareRenderer* renderer() const { return m_renderer.get(); }

private:
    Options m_options;
    Application* m_app = nullptr;
    std::unique_ptr<SoftwareRenderer> m_renderer;
    std::unique_ptr<SdlImageDecoder> m_decoder;
    std::unique_ptr<SdlFontRasterizer> m_fonts;
};

}  // namespace engine
