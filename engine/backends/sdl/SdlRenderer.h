#pragma once
// Draws a DrawList with an SDL_Renderer: every command goes through
// SDL_RenderGeometryRaw with the vertex colours (tint and opacity are already
// folded into them, because SDL_RenderGeometry ignores texture colour and
// alpha mods). Used by the window (accelerated or software renderer) and by
// the headless backend (software renderer on a surface).
//
// Blend functions: "normal" (SRC_ALPHA or ONE, ONE_MINUS_SRC_ALPHA) is SDL's
// BLEND mode, since textures are never premultiplied here; additive
// (SRC_ALPHA, ONE) is ADD; (ONE, ZERO) is NONE. Any other pair is composed
// with SDL_ComposeCustomBlendMode when the renderer accepts it. When it does
// not (SDL's software renderer never does), the pair falls back to the
// nearest fixed mode: a destination factor of ONE draws additive, a pair that
// multiplies by the destination or source colour draws as SDL's MUL, and the
// rest draws as normal alpha blending.

#include <memory>
#include <unordered_map>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
public:
    // `renderer` stays owned by the caller and must outlive every draw call;
    // textures made here may outlive it (they are then dropped without an SDL call).
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Ptr<Texture> createTexture(const Image& image, const std::string& key) override;
    bool render(const DrawList& list, Size framePixels, Color4B clearColor) override;
    void present() override;
    // Reads the renderer's current output as RGBA8.
    bool readPixels(Image& out) override;

    // The SDL texture behind an engine texture made by this class (null otherwise).
    static SDL_Texture* sdlTexture(const Texture* texture);
    // The SDL blend mode this renderer uses for `blend` (after any fallback).
    uint32_t blendModeFor(BlendFunc blend);
    // Whether `blend` is drawn exactly (false: drawn with the documented fallback).
    bool isBlendExact(BlendFunc blend);

private:
    struct BlendChoice {
        uint32_t mode;
        bool exact;
    };
    BlendChoice chooseBlend(BlendFunc blend);
    bool drawCommand(const DrawList& list, const DrawCommand& command);

    SDL_Renderer* m_renderer;
    std::shared_ptr<bool> m_alive;
    std::unordered_map<uint64_t, BlendChoice> m_blendCache;
    SDL_Texture* m_probeTexture = nullptr;  // tests custom blend modes for textured draws
};

}  // namespace engine
