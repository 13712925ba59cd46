#pragma once
// The one contract every rendering backend implements (SDL window, headless
// software renderer, simulation-only null renderer).

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;

    // Makes a texture from decoded pixels. Simulation-only renderers return a
    // texture with the right size and no backend resource.
    virtual Ptr<Texture> createTexture(const Image& image, const std::string& key) = 0;

    // Rasterises one frame. `framePixels` is the output size in pixels.
    // Returns false (and logs once) when the backend cannot draw.
    virtual bool render(const DrawList& list, Size framePixels, Color4B clearColor) = 0;

    // Shows the last rendered frame (windowed backends); no-op elsewhere.
    virtual void present() {}

    // Copies the last rendered frame into `out` (headless backend only).
    virtual bool readPixels(Image& out) { (void)out; return false; }

    // True when this renderer rasterises; false for simulation-only runs,
    // in which the director skips building the draw list.
    virtual bool rasterises() const { return true; }
};

// Decodes PNG and JPEG bytes. Implemented by the backends (SDL_image).
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Returns false and leaves `out` empty on bad data.
    virtual bool decode(const std::vector<uint8_t>& bytes, Image& out) = 0;
    // The pixels of `part` (whole pixels of `source`, inside it) resampled
    // to `width` x `height` with bilinear filtering, the way a GPU samples a
    // scaled picture. False (out left empty) on an empty or outside part.
    virtual bool resample(const Image& source, const Rect& part, int width, int height, Image& out) = 0;
};

// Rasterises TTF text. Implemented by the backends (SDL_ttf + fontconfig).
class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // `fontName` is a fontconfig pattern or a file path; "" = the default UI
    // font. Size in pixels. White text on transparent, so tint colours it.
    // Returns false when no font can be found; `out` is then empty.
    virtual bool renderText(const std::string& text, const std::string& fontName, float pixelSize,
                            Image& out) = 0;
    // Size the text would have, without rasterising it.
    virtual Size measureText(const std::string& text, const std::string& fontName, float pixelSize) = 0;
};

}  // namespace engine
