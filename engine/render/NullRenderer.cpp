/*
 * Stands in for a drawing backend: textures get a size, a key and a null resource, and each
 * render() succeeds.
 */
#include "engine/render/NullRenderer.h"

namespace engine {

Ptr<Texture> NullRenderer::createTexture(const Image& image, const std::string& key) {
    return makeRef<Texture>(image.width, image.height, nullptr, key);
}

bool NullRenderer::render(const DrawList& list, Size framePixels, Color4B clearColor) {
    (void)list;
    (void)framePixels;
    (void)clearColor;
    return true;
}

}  // namespace engine
