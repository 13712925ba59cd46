/*
 * Pairs a texture with a rectangle under a name, so sprites can look pictures up in one shared
 * cache.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"

namespace engine {

// A failed load arrives as a null texture and comes back as a null frame.
SpriteFrame* SpriteFrame::create(const std::string& path, const Rect& rect) {
    return createWithTexture(Director::getInstance()->getTextureCache()->addImage(path), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame;
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->autorelease();
    return frame;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache;  // never destroyed (see AutoreleasePool)
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // An existing name gets the new frame; a null frame leaves the old entry alone.
    if (frame) m_frames[name] = frame;
}

// The pointer is borrowed from the cache: retain it if it must outlast the entry's removal or
// replacement.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames() { m_frames.clear(); }

}  // namespace engine
