#pragma once
// The simulation-only renderer: textures carry only their size, nothing is
// rasterised, and the director skips building the draw list.

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    Ptr<Texture> createTexture(const Image& image, const std::string& key) override;
    bool render(const DrawList& list, Size framePixels, Color4B clearColor) override;
    bool rasterises() const override { return false; }
};

}  // namespace engine
