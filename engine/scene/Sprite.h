#pragma once
// A textured rectangle: a whole texture or a rectangle of it (texture pixels,
// origin top-left), flippable, with a blend function. The content size is the
// rectangle's size. The sprite retains its texture.

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;

class Sprite : public Node {
public:
    // An empty sprite (no texture, draws nothing).
    static Sprite* create();
    // Null (and one log line) when the file is missing or unreadable.
    static Sprite* create(const std::string& path);
    static Sprite* create(const std::string& path, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null (and one log line) when no frame has that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // Loads through the texture cache and shows the whole picture; a missing
    // file leaves the sprite empty (logged once).
    void setTexture(const std::string& path);
    // Keeps the texture rectangle, except that an empty sprite shows the
    // whole new texture.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture.get(); }
    // Texture pixels; also sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return m_blend; }

    // Initialisers for subclasses (anchor in the middle, as every sprite).
    // The file and frame forms return false when the picture is missing.
    bool init() override { return initWithTexture(nullptr, Rect()); }
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithFile(const std::string& path);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return m_texture && m_rect.size.width > 0.f && m_rect.size.height > 0.f; }

protected:
    Sprite() = default;

private:
    Ptr<Texture> m_texture;
    Rect m_rect;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendFunc m_blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
