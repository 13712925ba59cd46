#pragma once
// Textures by path. addImage() finds the file through FileUtils, decodes it
// with the director's ImageDecoder and makes the texture with the director's
// renderer. The cache retains every texture it holds.
//
// A picture that may be needed but often is not (one of a hundred piece
// pictures a level may never show) can be preloaded as its file's bytes
// instead: a few kilobytes of PNG in place of the decoded pixels, and its
// first addImage() decodes from memory, so no frame waits on a file.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    // The texture for `path` (relative to the search path, or absolute).
    // Null and one log line when the file is missing or cannot be decoded
    // (a file that failed once is not read again).
    Texture* addImage(const std::string& path);
    // Reads `path`'s file now and keeps its bytes until the first addImage()
    // of it, which decodes them and drops them. False (and the same log line
    // addImage would give) when the file is missing; nothing read when the
    // texture is already loaded.
    bool preloadFile(const std::string& path);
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
    // Bytes of the files preloaded and not yet decoded.
    std::size_t getPreloadedFileBytes() const;

private:
    std::string keyFor(const std::string& path) const;
    // The texture already held for `path` (by key or remembered full path).
    Texture* findLoaded(const std::string& path) const;
    Texture* decodeAndUpload(const std::string& path, const std::string& fullPath, const std::vector<uint8_t>& bytes);

    std::unordered_map<std::string, Ptr<Texture>> m_textures;  // by full path
    std::unordered_map<std::string, std::string> m_fullPaths;  // requested path → full path
    std::unordered_map<std::string, std::vector<uint8_t>> m_files;  // full path → bytes read by preloadFile
    // Files that could not be read or decoded: not tried again, so a damaged
    // picture costs one attempt and one log line, not one a frame.
    std::unordered_set<std::string> m_unreadable;
};

}  // namespace engine
