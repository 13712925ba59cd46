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
//
// SDL's software renderer (the headless backend, or a window without a GPU
// driver) draws two triangles that make an axis-aligned rectangle as a
// rectangle copy only when they share the top-left to bottom-right diagonal;
// any other split goes to its triangle filler, which loses precision on large
// pictures (a visible step along the diagonal of a full-screen background)
// and has crashed on some sizes. A rectangle copy can flip a picture but not
// turn it. So on that renderer every axis-aligned textured quad is split
// along that diagonal, except a picture turned by a quarter turn, which goes
// as four triangles around its centre (drawn exactly by the filler at tile
// sizes).

#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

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
    // Redraws only inside the damage rectangles (whole window pixels) of the
    // picture already in the output, clearing each first: the picture is then
    // the one render() would draw (exactly on GPU renderers, whose scissor
    // leaves each pixel as it would be; SDL's software blitter samples a
    // clipped scaled picture a little off). The output must hold the previous frame.
    bool renderDamage(const DrawList& list, Color4B clearColor, std::span<const Rect> damage);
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
    // Draws every command of the list (the software renderer's split quads
    // are made first unless `prepare` is false: they already are).
    bool drawCommands(const DrawList& list, bool prepare = true);
    bool drawCommand(const DrawList& list, const DrawCommand& command, const std::vector<Vertex>& vertices,
                     const std::vector<uint32_t>& indices, uint32_t firstIndex, uint32_t indexCount);
    // On the software renderer: fills m_split* with the list's triangles, each
    // axis-aligned quad split the way SDL copies it, quarter-turned ones as fans.
    void prepareSoftwareQuads(const DrawList& list);

    SDL_Renderer* m_renderer;
    std::shared_ptr<bool> m_alive;
    std::unordered_map<uint64_t, BlendChoice> m_blendCache;
    SDL_Texture* m_probeTexture = nullptr;  // tests custom blend modes for textured draws
    bool m_software = false;                // SDL's software renderer (see above)
    const SDL_Rect* m_limit = nullptr;      // renderDamage: the rectangle being redrawn
    std::vector<Vertex> m_splitVertices;
    std::vector<uint32_t> m_splitIndices;
    std::vector<std::pair<uint32_t, uint32_t>> m_splitRanges;  // per command: first index, count
};

}  // namespace engine
