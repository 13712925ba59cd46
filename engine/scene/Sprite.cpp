/*
 * Turns a texture and a pixel rectangle of it into a drawable node. The factories and initialisers
 * reject missing input, then funnel into initWithTexture(texture, rect), which sets the anchor and
 * passes the rectangle to setTextureRect(), where the content size follows it. Setters compare
 * with the current state before marking the frame dirty, so re-applying the same picture causes no
 * redraw. draw() reads the stored texture, rectangle, flips and blend function and emits one quad.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {
Texture* loadTexture(const std::string& path) { return Director::getInstance()->getTextureCache()->addImage(path); }

// Hands the new object to autorelease, so a caller that keeps the sprite must retain it or give it
// to a parent.
Sprite* finish(Sprite* sprite) {
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() {
    auto* s = new Sprite;
    s->initWithTexture(nullptr, Rect());
    return finish(s);
}

Sprite* Sprite::create(const std::string& path) {
    Texture* texture = loadTexture(path);
    if (!texture) return nullptr;
    return createWithTexture(texture);
}

Sprite* Sprite::create(const std::string& path, const Rect& rect) {
    Texture* texture = loadTexture(path);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* s = new Sprite;
    s->initWithTexture(texture, rect);
    return finish(s);
}

// Takes only the frame's texture and rectangle; the sprite keeps no link to the frame itself.
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return createWithTexture(frame->getTexture(), frame->getRect());
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        // The key matches the one in setSpriteFrame(name), so a missing name is reported under one
        // key whichever way it is asked for.
        log::errorOnce("spriteframe:" + name, "no sprite frame named " + name);
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    return initWithTexture(texture, texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect());
}

bool Sprite::initWithFile(const std::string& path) {
    Texture* texture = loadTexture(path);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(const std::string& path) {
    Texture* texture = loadTexture(path);
    // Marked here because setTextureRect() returns early when the new picture has the same
    // rectangle as the old one, and the swap would then go unnoticed.
    if (m_texture.get() != texture) detail::markFrameDirty();
    m_texture = texture;
    setTextureRect(texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect());
}

void Sprite::setTexture(Texture* texture) {
    if (m_texture.get() == texture) return;
    // Emptiness is judged by the rectangle, not the texture. After create() it is 0 x 0, so a 64 x
    // 32 texture is shown whole; a sprite on a 16 x 16 rectangle keeps it. A null texture leaves
    // the rectangle for the next one.
    const bool wasEmpty = m_rect.size.width <= 0.f || m_rect.size.height <= 0.f;
    m_texture = texture;
    if (texture && wasEmpty) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    detail::markFrameDirty();
}

// The content size is compared too, since setContentSize() can change it separately; re-applying
// the same rectangle then restores it.
void Sprite::setTextureRect(const Rect& rect) {
    // Layouts re-apply pictures every frame; an unchanged one is no change.
    if (m_rect == rect && getContentSize() == rect.size) return;
    m_rect = rect;
    setContentSize(rect.size);
    detail::markFrameDirty();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Frames on different textures can share a rectangle, which setTextureRect() would treat as no
    // change.
    if (m_texture.get() != frame->getTexture()) detail::markFrameDirty();
    m_texture = frame->getTexture();
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log::errorOnce("spriteframe:" + name, "no sprite frame named " + name);
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setFlippedX(bool flipped) {
    if (m_flippedX == flipped) return;
    m_flippedX = flipped;
    detail::markFrameDirty();
}

void Sprite::setFlippedY(bool flipped) {
    if (m_flippedY == flipped) return;
    m_flippedY = flipped;
    detail::markFrameDirty();
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    if (m_blend == blend) return;
    m_blend = blend;
    detail::markFrameDirty();
}

void Sprite::draw(DrawList& list, const DrawContext& context) {
    if (!hasContent()) return;
    const float texW = float(m_texture->getPixelsWide());
    const float texH = float(m_texture->getPixelsHigh());
    // Guards the divisions below.
    if (texW <= 0.f || texH <= 0.f) return;
    // Pixels become fractions of the texture: x from 32 to 64 in a 128-wide texture gives u 0.25
    // to 0.5.
    float u0 = m_rect.getMinX() / texW, u1 = m_rect.getMaxX() / texW;
    float vTop = m_rect.getMinY() / texH, vBottom = m_rect.getMaxY() / texH;
    // Swapping texture coordinates mirrors the picture while the corners, and so the node's box,
    // stay put.
    if (m_flippedX) std::swap(u0, u1);
    if (m_flippedY) std::swap(vTop, vBottom);
    const float w = m_rect.size.width, h = m_rect.size.height;
    const AffineTransform& t = context.toPixels;
    // Node y points up but texture y points down, so the lower corners (y = 0) take vBottom, the
    // rectangle's largest y.
    const Vertex quad[4] = {
        {t.apply({0.f, 0.f}), context.color, {u0, vBottom}},
        {t.apply({w, 0.f}), context.color, {u1, vBottom}},
        {t.apply({w, h}), context.color, {u1, vTop}},
        {t.apply({0.f, h}), context.color, {u0, vTop}},
    };
    list.addQuad(m_texture.get(), quad, m_blend);
}

}  // namespace engine
