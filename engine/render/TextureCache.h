#pragma once
// Textures by path. addImage() finds the file through FileUtils, decodes it
// with the director's ImageDecoder and makes the texture with the director's
// renderer. The cache retains every texture it holds.

#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    // The texture for `path` (relative to the search path, or absolute).
    // Null and one log line when the file is missing or cannot be decoded.
    Texture* addImage(const std::string& path);
    // A texture made elsewhere (e.g. rendered text), cached under `key`.
    Texture* addImage(const Image& image, const std::string& key);
    // Null when not loaded.
    Texture* getTextureForKey(const std::string& path) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& path);
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }
    // Pixel bytes of the textures held (4 a pixel), for memory figures.
    std::size_t getTotalBytes() const;

private:
    std::string keyFor(const std::string& path) const;

    std::unordered_map<std::string, Ptr<Texture>> m_textures;  // by full path
    std::unordered_map<std::string, std::string> m_fullPaths;  // requested path → full path
};

}  // namespace engine
