#pragma once
// A rectangle of a texture (texture pixels, origin top-left), and the cache of
// named frames.

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // Null (and one log line) when the picture is missing.
    static SpriteFrame* create(const std::string& path, const Rect& rect);
    // Null when texture is null.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }

private:
    SpriteFrame() = default;
    Ptr<Texture> m_texture;
    Rect m_rect;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Retains the frame under `name` (replacing an older one).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when there is none.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, Ptr<SpriteFrame>> m_frames;
};

}  // namespace engine
