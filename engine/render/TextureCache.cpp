/*
 * Turns a path into a shared texture by trying the cheapest source first: a texture already held,
 * then bytes kept in memory, then the file itself. A file's bytes sit either in m_files, until the
 * first full decode, or in m_partSources, where they stay for further parts; they move from the
 * first to the second and are never in both. Textures are returned as raw pointers that the
 * cache's own reference keeps alive, so a caller that outlasts a removal must retain them. The
 * director's renderer must be set before a texture is made.
 */
#include "engine/render/TextureCache.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {

std::string TextureCache::keyFor(const std::string& path) const {
    auto it = m_fullPaths.find(path);
    if (it != m_fullPaths.end()) return it->second;
    return FileUtils::getInstance().fullPathForFilename(path);
}

// An entry in m_fullPaths can outlive its texture, because the single-texture removals erase only
// from m_textures. The alias therefore needs the second lookup before it counts as loaded.
Texture* TextureCache::findLoaded(const std::string& path) const {
    // A picture made in memory (addImage(image, key)) is found by its key.
    if (auto made = m_textures.find(path); made != m_textures.end()) return made->second.get();
    if (auto alias = m_fullPaths.find(path); alias != m_fullPaths.end()) {
        auto it = m_textures.find(alias->second);
        if (it != m_textures.end()) return it->second.get();
    }
    return nullptr;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    // The requested path is remembered so a picture used often costs one
    // lookup, not a walk of the search path.
    if (Texture* loaded = findLoaded(path)) return loaded;
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        log::errorOnce("texture-missing:" + path, "missing picture: " + path);
        return nullptr;
    }
    // Two requested paths can lead to one file. The second one shares the texture and is
    // remembered too, so its next request ends in findLoaded.
    if (auto it = m_textures.find(fullPath); it != m_textures.end()) {
        m_fullPaths[path] = fullPath;
        return it->second.get();
    }
    if (m_unreadable.count(fullPath)) return nullptr;
    if (auto kept = m_files.find(fullPath); kept != m_files.end()) {
        // The bytes move into a local first, because erasing the entry would destroy them before
        // the decode. They are gone from the cache afterwards, whatever the decode gives.
        const std::vector<uint8_t> bytes = std::move(kept->second);
        m_files.erase(kept);
        return decodeAndUpload(path, fullPath, bytes);
    }
    // Here the bytes are only lent to the decoder: they stay in m_partSources, since addImagePart
    // may need them for another part.
    if (auto kept = m_partSources.find(fullPath); kept != m_partSources.end()) {
        return decodeAndUpload(path, fullPath, kept->second.bytes);
    }
    // Without a decoder the bytes could never become a picture: leave them unread.
    if (!Director::getInstance()->getImageDecoder()) {
        log::errorOnce("texture-nodecoder", "no image decoder installed; cannot load " + path);
        return nullptr;
    }
    auto bytes = FileUtils::getInstance().getDataFromFile(fullPath);
    if (!bytes) {
        log::errorOnce("texture-bad:" + path, "unreadable picture: " + fullPath);
        m_unreadable.insert(fullPath);
        return nullptr;
    }
    return decodeAndUpload(path, fullPath, *bytes);
}

Texture* TextureCache::decodeAndUpload(const std::string& path, const std::string& fullPath,
                                       const std::vector<uint8_t>& bytes) {
    Director* director = Director::getInstance();
    ImageDecoder* decoder = director->getImageDecoder();
    // Bytes already held in memory arrive without passing the decoder check in addImage, so it is
    // made here as well.
    if (!decoder) {
        log::errorOnce("texture-nodecoder", "no image decoder installed; cannot load " + path);
        return nullptr;
    }
    Image image;
    if (!decoder->decode(bytes, image) || image.empty()) {
        log::errorOnce("texture-bad:" + path, "unreadable picture: " + fullPath);
        m_unreadable.insert(fullPath);
        return nullptr;
    }
    Ptr<Texture> texture = director->getRenderer()->createTexture(image, fullPath);
    if (!texture) {
        log::errorOnce("texture-create:" + path, "renderer could not make a texture of " + fullPath);
        return nullptr;
    }
    // The alias is stored only once a texture exists. The raw pointer is taken before the move,
    // which leaves `texture` null; the emplace cannot meet an existing key, because addImage has
    // already looked for fullPath.
    m_fullPaths[path] = fullPath;
    Texture* raw = texture.get();
    m_textures.emplace(fullPath, std::move(texture));
    return raw;
}

// The pointer refers into m_partSources. Inserting other pictures does not move an unordered_map's
// elements, so it holds until this entry is erased, as addImagePart does after a failed first
// decode.
TextureCache::PartSource* TextureCache::partSource(const std::string& path, const std::string& fullPath) {
    if (auto it = m_partSources.find(fullPath); it != m_partSources.end()) return &it->second;
    if (m_unreadable.count(fullPath)) return nullptr;
    PartSource source;
    // Taking over preloaded bytes saves a second read and keeps them counted once in
    // getPreloadedFileBytes.
    if (auto kept = m_files.find(fullPath); kept != m_files.end()) {
        source.bytes = std::move(kept->second);
        m_files.erase(kept);
    } else if (auto bytes = FileUtils::getInstance().getDataFromFile(fullPath)) {
        source.bytes = std::move(*bytes);
    } else {
        log::errorOnce("texture-bad:" + path, "unreadable picture: " + fullPath);
        m_unreadable.insert(fullPath);
        return nullptr;
    }
    return &m_partSources.emplace(fullPath, std::move(source)).first->second;
}

Texture* TextureCache::addImagePart(const std::string& path, const PartChooser& choose) {
    const std::string fullPath = path.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        if (!path.empty()) log::errorOnce("texture-missing:" + path, "missing picture: " + path);
        return nullptr;
    }
    Director* director = Director::getInstance();
    ImageDecoder* decoder = director->getImageDecoder();
    PartSource* source = decoder ? partSource(path, fullPath) : nullptr;
    if (!source) {
        if (!decoder) log::errorOnce("texture-nodecoder", "no image decoder installed; cannot load " + path);
        return nullptr;
    }
    // The key joins the full path, the part and the output size. For /a/bg.png, a 1920x1080 part
    // at (0, 120) shown at 1280x720 gives "/a/bg.png#0,120,1920x1080@1280x720", so the same part
    // at another window size is a separate texture.
    auto keyOf = [&fullPath](const PicturePart& p) {
        char suffix[96];
        std::snprintf(suffix, sizeof suffix, "#%g,%g,%gx%g@%dx%d", p.part.origin.x, p.part.origin.y,
                      p.part.size.width, p.part.size.height, p.pixelsWide, p.pixelsHigh);
        return fullPath + suffix;
    };
    // The picture's size is known once it has been decoded: a part asked for
    // again is then found without decoding.
    Image whole;
    // A width of zero marks a source that has never been decoded. The size has to be known before
    // `choose` can run, so the first call decodes here and keeps the pixels in `whole` for the
    // resampling below.
    if (source->picture.width <= 0.f) {
        if (!decoder->decode(source->bytes, whole) || whole.empty()) {
            log::errorOnce("texture-bad:" + path, "unreadable picture: " + fullPath);
            m_unreadable.insert(fullPath);
            m_partSources.erase(fullPath);
            return nullptr;
        }
        source->picture = Size(float(whole.width), float(whole.height));
    }
    const PicturePart chosen = choose(source->picture);
    const std::string key = keyOf(chosen);
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.get();
    // `whole` is still empty when the size was known from an earlier call. Decoding is put off
    // until after the key lookup, so a part already held costs none, and one call never decodes
    // successfully twice.
    if (whole.empty() && !decoder->decode(source->bytes, whole)) {
        log::errorOnce("texture-bad:" + path, "unreadable picture: " + fullPath);
        return nullptr;
    }
    Image pixels;
    if (!decoder->resample(whole, chosen.part, chosen.pixelsWide, chosen.pixelsHigh, pixels)) {
        log::errorOnce("texture-part:" + key, "cannot show part " + key.substr(fullPath.size()) + " of " + fullPath);
        return nullptr;
    }
    whole = Image{};  // the whole picture's pixels go before the part's are uploaded
    return addImage(pixels, key);
}

bool TextureCache::preloadFile(const std::string& path) {
    if (path.empty()) return false;
    if (findLoaded(path)) return true;
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        log::errorOnce("texture-missing:" + path, "missing picture: " + path);
        return false;
    }
    // Bytes or a texture held under the full path already serve a later addImage(), so reading the
    // file again would gain nothing. This also keeps a file out of m_files while m_partSources has
    // it.
    if (m_textures.count(fullPath) || m_files.count(fullPath) || m_partSources.count(fullPath)) return true;
    auto bytes = FileUtils::getInstance().getDataFromFile(fullPath);
    if (!bytes) {
        log::errorOnce("texture-bad:" + path, "unreadable picture: " + fullPath);
        return false;
    }
    m_files.emplace(fullPath, std::move(*bytes));
    return true;
}

// The first picture under a key wins: a later image with the same key is ignored and the held
// texture returned. To replace a picture, remove its key first. An empty image yields null only
// when the key is not yet held.
Texture* TextureCache::addImage(const Image& image, const std::string& key) {
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.get();
    if (image.empty()) return nullptr;
    Ptr<Texture> texture = Director::getInstance()->getRenderer()->createTexture(image, key);
    if (!texture) return nullptr;
    Texture* raw = texture.get();
    m_textures.emplace(key, std::move(texture));
    return raw;
}

// The path is tried as a key first, which finds pictures made in memory, parts and full paths
// without a search; only then is it resolved to a full path.
Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = m_textures.find(path);
    if (it == m_textures.end()) it = m_textures.find(keyFor(path));
    return it == m_textures.end() ? nullptr : it->second.get();
}

// The search goes by pointer because a caller need not know the key, which for a part is built
// inside addImagePart. The cost grows with the number of textures held. Only the cache's reference
// is dropped, so a texture retained elsewhere lives on.
void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second.get() == texture) {
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    if (m_textures.erase(path) == 0) m_textures.erase(keyFor(path));
}

void TextureCache::removeUnusedTextures() {
    // A count of one means the cache's own reference is the last. A raw pointer from addImage()
    // that nobody retained does not count, and its texture goes here.
    std::erase_if(m_textures, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

// Clearing m_unreadable as well gives files that failed earlier another attempt. Kept bytes go
// too, so the next request reads from disk.
void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_fullPaths.clear();
    m_files.clear();
    m_partSources.clear();
    m_unreadable.clear();
}

std::size_t TextureCache::getTotalBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, texture] : m_textures) {
        // Widening before the multiplication keeps large pictures from overflowing int. A 1920 by
        // 1080 texture counts as 8294400 bytes, even when its renderer holds no pixels for it.
        bytes += std::size_t(texture->getPixelsWide()) * std::size_t(texture->getPixelsHigh()) * 4;
    }
    return bytes;
}

std::size_t TextureCache::getPreloadedFileBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, data] : m_files) bytes += data.size();
    for (const auto& [path, source] : m_partSources) bytes += source.bytes.size();
    return bytes;
}

}  // namespace engine
