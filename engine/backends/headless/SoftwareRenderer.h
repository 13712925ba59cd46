#pragma once
// Off-screen renderer for headless runs: SDL's software renderer on an RGBA
// surface, drawing with the same SdlRenderer code as the window. Rasterising
// is the expensive part without a GPU, so render() only keeps a copy of the
// frame's draw list; the frame is rasterised when someone reads it
// (readPixels, savePng). The output size is fixed when it is made.
// SDL's software renderer has no custom blend modes: see SdlRenderer.h for
// what it draws instead.

#include <memory>
#include <string>

#include "engine/render/FrameDamage.h"
#include "engine/render/Renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlRenderer;

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(int widthPixels, int heightPixels);
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // False when SDL could not make the surface or the renderer (logged).
    bool isReady() const { return m_inner != nullptr; }

    Ptr<Texture> createTexture(const Image& image, const std::string& key) override;
    // Keeps the list for a later read; never rasterises by itself.
    bool render(const DrawList& list, Size framePixels, Color4B clearColor) override;
    // Rasterises the last frame (once) and copies it out, RGBA8.
    bool readPixels(Image& out) override;
    // Writes the last frame as PNG. Returns false (and logs) on failure.
    bool savePng(const std::string& path);

    // With a kept frame, a rasterised frame takes only what changed since the
    // last rasterised one (the window's damage rectangles) and keeps the rest,
    // so a picture shows whether the damage covered every change; off (the
    // default), every rasterised frame is drawn whole.
    void setKeepsFrame(bool keeps);
    // The rectangles the last rasterised frame redrew (the whole frame when drawn whole).
    const std::vector<Rect>& lastDamage() const { return m_lastDamage; }

    // Frames handed to render() and frames actually rasterised (for tests and benchmarks).
    int64_t framesSubmitted() const { return m_framesSubmitted; }
    int64_t framesRasterised() const { return m_framesRasterised; }

private:
    bool rasteriseLastFrame();
    bool redrawDamage();

    int m_width;
    int m_height;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_inner;
    DrawList m_lastFrame;
    Color4B m_lastClear{0, 0, 0, 255};
    bool m_rasterised = true;
    bool m_keepsFrame = false;
    FrameDamage m_damage;
    std::vector<Rect> m_lastDamage;
    int64_t m_framesSubmitted = 0;
    int64_t m_framesRasterised = 0;
};

}  // namespace engine
