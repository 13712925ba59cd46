#pragma once
// The desktop window: opens an SDL window with a renderer, installs the SDL
// renderer, image decoder and font rasteriser into the Director, and runs the
// frame loop until the window is closed or Director::end() is called.
//
// Frame loop: whole frames of the Director's interval (1/60 s) are stepped
// from an accumulator against the wall clock, so action time comes from the
// frame count, exactly as in headless runs. The loop never spins: it waits
// for the next event or the next frame (SDL_WaitEventTimeout); when the
// Director is idle (nothing scheduled or acting) it sleeps up to 0.1 s at a
// time and then steps the frames owed; a frame in which nothing changed is
// neither drawn nor presented again. A screen at rest (nothing changed for a
// fifth of a second) is stepped the same way ten times a second, up to the
// first frame that changes, which is shown at once; input ends the rest.
// Frames that change only ambient motion (Node::setAmbient) are shown every
// third frame.
//
// Drawing: each presented frame redraws only the rectangles that changed
// since the frame kept on the GPU side (FrameDamage). Without a GPU the cost of
// a frame is the area drawn and copied, so a pulse in a small part of the
// screen should cost little. Where the OpenGL driver can show part of its back
// buffer (GLX_MESA_copy_sub_buffer, Mesa on X11: every machine without a GPU)
// the back buffer is the kept frame: it is swapped only once after each change
// of the window's size (the driver takes the new size then), the damage is
// drawn into it and only those rectangles are copied to the window. Elsewhere
// the frame is kept in a target texture of the window's size, copied whole to
// the window and presented.
// SUGARLANE_REDRAW=texture forces the target texture,
// SUGARLANE_REDRAW=whole draws every frame whole (both for comparison), as
// does a software renderer (its clipped scaled copies sample a little off).
//
// Input: the left mouse button is touch 0 (pixels, y down), a move with no
// button a mouse move; Escape and Backspace are KEY_BACK; F11 toggles desktop
// fullscreen in the host and does not reach the game. Window size changes reach Director::setFrameSize
// and Application::applicationScreenSizeChanged; minimise and restore reach
// applicationDidEnterBackground / applicationWillEnterForeground.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/base/Types.h"
#include "engine/render/FrameDamage.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class Application;
struct InputEvent;
class SdlRenderer;
class SdlImageDecoder;
class SdlFontRasterizer;

struct WindowOptions {
    std::string title = "Sugar Lane";
    int width = 1024;   // pixels
    int height = 576;   // pixels
    // Debug/measurement: print the seconds since the Unix epoch at which the
    // first picture (the loading frame) was presented ("first-frame-at <t>") on stdout.
    bool reportFirstFrame = false;
    // The loading frame: shown as soon as the window is open, before the
    // game reads a file, so the window never waits blank for the first picture.
    Color4B loadingColour{0, 0, 0, 255};
    // Stop after this many frames were stepped (0 = run until the window closes).
    uint64_t maxFrames = 0;
};

class SdlWindowHost {
public:
    explicit SdlWindowHost(WindowOptions options = {});
    ~SdlWindowHost();
    SdlWindowHost(const SdlWindowHost&) = delete;
    SdlWindowHost& operator=(const SdlWindowHost&) = delete;

    // Opens the window and installs the backends. Returns false with one line
    // on stderr when there is no display (or SDL cannot make a window).
    bool open();
    // Launches `app` and runs until the window closes. Returns the exit status.
    int run(Application& app);

    // A window change of a recorded run, as the journal plays it back: the
    // window takes the recorded size. While a replay runs the player's own
    // mouse and keys are ignored; they take over at its last frame.
    void applyWindowChange(const InputEvent& change, Application& app);

    // Frames stepped and frames presented so far (for measurements).
    uint64_t framesStepped() const { return m_framesStepped; }
    uint64_t framesPresented() const { return m_framesPresented; }

private:
    void handleEvent(const SDL_Event& event, Application& app);
    void handleWindowEvent(const SDL_Event& event, Application& app);
    void handleInput(const SDL_Event& event, const std::function<Vec2(int, int)>& toPixels);
    bool replayOver() const;
    void reportFrameSize(Application& app);
    void setFrameSize(int w, int h, Application& app);
    void drawFrame();
    // Fills the window with the loading colour and shows it.
    void showLoadingFrame();
    void reportFirstPicture();
    // Finds the driver's way to show part of the back buffer, if it has one.
    void findSubBufferCopy();
    void drawKeptBackBuffer();
    // Makes (or remakes at a new size) the kept frame; false when there is none.
    bool ensureTarget(int width, int height);
    // F11: desktop fullscreen on and off (the size change is reported as any other).
    void toggleFullscreen();
    int waitMillis(double accumulator, double interval) const;
    // Nothing has changed on screen for a while (see kRestAfterFrames).
    bool atRest() const;

    WindowOptions m_options;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    SDL_Texture* m_target = nullptr;  // the kept frame; null = every frame drawn whole
    int m_targetWidth = 0, m_targetHeight = 0;
    bool m_keepFrame = true;
    FrameDamage m_damage;
    // Showing part of the back buffer (null when the driver cannot).
    struct SubBufferCopy {
        void* (*display)() = nullptr;
        unsigned long (*drawable)() = nullptr;
        void (*copy)(void*, unsigned long, int, int, int, int) = nullptr;
    } m_subBuffer;
    bool m_showWholeBuffer = true;  // the window lost its picture (exposed, first frame)
    int m_shownWidth = 0, m_shownHeight = 0;  // output size the back buffer is kept at
    std::unique_ptr<SdlRenderer> m_renderer;
    std::unique_ptr<SdlImageDecoder> m_decoder;
    std::unique_ptr<SdlFontRasterizer> m_fonts;
    bool m_sdlStarted = false;
    bool m_quit = false;
    bool m_needsPresent = true;
    bool m_inputThisTurn = false;
    bool m_mouseDown = false;
    bool m_minimised = false;
    uint64_t m_quietFrames = 0;  // frames stepped in a row that changed nothing
    uint64_t m_framesSinceShown = 0;
    bool m_ambientPending = false;  // an ambient change waits to be shown
    uint64_t m_framesStepped = 0;
    uint64_t m_framesPresented = 0;
    bool m_pictureShown = false;
};

}  // namespace engine
