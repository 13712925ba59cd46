#pragma once
// Textures by path. addImage() finds the file through FileUtils, decodes it
// with the director's ImageDecoder and makes the texture with the director's
// renderer. The cache retains every texture it holds.
//
// A picture that may be needed but often is not (one of a hundred piece
// pictures a level may never show) can be preloaded as its file's bytes
// instead: a few kilobytes of PNG in place of the decoded pixels, and its
// first addImage() decodes from memory, so no frame waits on a file.
//
// A big picture seen only in part, or smaller than its pixels (a background
// scaled to cover the window), can be decoded at the size it is shown with
// addImagePart(): its texture holds only the pixels the window shows. The
// file's bytes are kept, so the part shown after a resize decodes from memory.

#include <functional>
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
    // The part of a picture to decode and the pixels to resample it to.
    struct PicturePart {
        Rect part;  // whole pixels of the picture, top-left origin, inside it
        int pixelsWide = 0;
        int pixelsHigh = 0;
    };
    // Picks the part from the picture's size in pixels.
    using PartChooser = std::function<PicturePart(Size picture)>;
    // The part `choose` picks of the picture at `path`, resampled (bilinear)
    // to its pixels, cached under the path, part and size, so asking again
    // for the same part costs a lookup. The file is read once and its bytes
    // kept (bytes held by preloadFile are taken over), so a later part
    // decodes from memory. Drop a part no longer shown with removeTexture.
    // Null and one log line when the file is missing, cannot be decoded or
    // the part is empty or outside the picture.
    Texture* addImagePart(const std::string& path, const PartChooser& choose);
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
    // Bytes of the files preloaded and not yet decoded, and of those kept for
    // decoding parts of them.
    std::size_t getPreloadedFileBytes() const;

private:
    std::string keyFor(const std::string& path) const;
    // The texture already held for `path` (by key or remembered full path).
    Texture* findLoaded(const std::string& path) const;
    Texture* decodeAndUpload(const std::string& path, const std::string& fullPath, const std::vector<uint8_t>& bytes);

    std::unordered_map<std::string, Ptr<Texture>> m_textures;  // by full path
    std::unordered_map<std::string, std::string> m_fullPaths;  // requested path → full path
    std::unordered_map<std::string, std::vector<uint8_t>> m_files;  // full path → bytes read by preloadFile
    // Pictures decoded in parts: full path → the file's bytes and its size in
    // pixels (zero until first decoded).
    struct PartSource {
        std::vector<uint8_t> bytes;
        Size picture;
    };
    std::unordered_map<std::string, PartSource> m_partSources;
    // The bytes of `fullPath` for decoding parts, read or taken over once; null when unreadable.
    PartSource* partSource(const std::string& path, const std::string& fullPath);
    // Files that could not be read or decoded: not tried again, so a damaged
    // picture costs one attempt and one log line, not one a frame.
    std::unordered_set<std::string> m_unreadable;
};

}  // namespace engine
