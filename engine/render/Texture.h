#pragma once
// A picture the renderer can draw. Pixel data lives in the backend; the core
// only knows the size in pixels and an opaque handle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// Decoded pixels, RGBA8, rows top to bottom, not premultiplied.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

class Texture : public Ref {
public:
    // `backendHandle` is owned by the renderer that made it; the renderer
    // frees it through `BackendResource` when the texture dies.
    struct BackendResource {
        virtual ~BackendResource() = default;
    };

    Texture(int pixelsWide, int pixelsHigh, std::unique_ptr<BackendResource> resource, std::string key)
        : m_width(pixelsWide), m_height(pixelsHigh), m_resource(std::move(resource)), m_key(std::move(key)) {}

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return {float(m_width), float(m_height)}; }
    // Null in simulation-only runs, where nothing is rasterised.
    BackendResource* getResource() const { return m_resource.get(); }
    // The cache key (usually the full path) this texture was loaded under.
    const std::string& getKey() const { return m_key; }

private:
    int m_width;
    int m_height;
    std::unique_ptr<BackendResource> m_resource;
    std::string m_key;
};

}  // namespace engine
