#pragma once
// PNG and JPEG decoding through SDL_image. Output is RGBA8, rows top to
// bottom, not premultiplied. Safe to call from any thread.

#include "engine/render/Renderer.h"

namespace engine {

class SdlImageDecoder : public ImageDecoder {
public:
    // Returns false (out left empty) when the bytes are not a picture SDL_image reads.
    bool decode(const std::vector<uint8_t>& bytes, Image& out) override;
    // SDL's bilinear stretch (SDL_SoftStretchLinear).
    bool resample(const Image& source, const Rect& part, int width, int height, Image& out) override;
};

}  // namespace engine
