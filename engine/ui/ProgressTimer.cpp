/*
 * Draws part of a sprite's picture as a triangle fan and animates how much of it shows. draw()
 * gets the revealed outline in the unit square from radialFan(), vertexAt() turns each point into
 * a pixel position and a texture coordinate, and the triangles go out with the sprite's texture
 * and blend function. The two actions only compute a percentage and pass it to setPercentage(),
 * which clamps it and marks the frame dirty if it changed.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/ui/RadialFan.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->init()) {
        delete timer;
        return nullptr;
    }
    timer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    // A null sprite gives a zero size and makes hasContent() false, so draw() returns before it
    // touches m_sprite.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
    detail::markFrameDirty();
}

void ProgressTimer::setType(Type type) {
    m_type = type;
    detail::markFrameDirty();
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN and both infinities become 0. std::clamp would hand NaN back, and NaN never equals
    // m_percentage in the check below.
    const float p = std::isfinite(percentage) ? std::clamp(percentage, 0.f, 100.f) : 0.f;
    if (p == m_percentage) return;
    m_percentage = p;
    detail::markFrameDirty();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
    detail::markFrameDirty();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    m_reverse = reverse;
    detail::markFrameDirty();
}

// Dereferences m_sprite, so callers must have passed hasContent(). Flipping changes the texture
// coordinate only, so the picture is mirrored but the sweep keeps its direction. With a rect at x
// 64, 32 wide, in a texture 128 wide, unit x 0.25 reads (64 + 8) / 128 = 0.5625, or (64 + 24) /
// 128 = 0.6875 when flipped.
Vertex ProgressTimer::vertexAt(Vec2 unit, const DrawContext& context) const {
    const Texture* texture = m_sprite->getTexture();
    const Rect& rect = m_sprite->getTextureRect();
    const float texW = float(texture->getPixelsWide());
    const float texH = float(texture->getPixelsHigh());
    float u = unit.x, v = unit.y;
    if (m_sprite->isFlippedX()) u = 1.f - u;
    if (m_sprite->isFlippedY()) v = 1.f - v;
    // Texture rows run top to bottom; unit y runs bottom to top.
    const Vec2 tex{(rect.getMinX() + u * rect.size.width) / texW, (rect.getMinY() + (1.f - v) * rect.size.height) / texH};
    const Size size = getContentSize();
    return {context.toPixels.apply({unit.x * size.width, unit.y * size.height}), context.color, tex};
}

void ProgressTimer::draw(DrawList& list, const DrawContext& context) {
    if (!hasContent()) return;
    const std::vector<Vec2> fan = radialFan(m_percentage, m_midpoint, m_reverse);
    if (fan.size() < 3) return;
    std::vector<Vertex> vertices;
    vertices.reserve(fan.size());
    for (const Vec2& p : fan) vertices.push_back(vertexAt(p, context));
    std::vector<uint32_t> indices;
    indices.reserve((fan.size() - 2) * 3);
    // All triangles share vertex 0, the midpoint: four points give (0, 1, 2) and (0, 2, 3).
    for (uint32_t i = 2; i < fan.size(); ++i) {
        indices.insert(indices.end(), {0u, i - 1, i});
    }
    list.addTriangles(m_sprite->getTexture(), vertices.data(), uint32_t(vertices.size()), indices.data(),
                      uint32_t(indices.size()), m_sprite->getBlendFunc());
}

// ---- actions ----------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    // Stored unclamped: running from 0 to 150 shows the full picture from t = 2/3 on, because
    // setPercentage() cuts the rest.
    action->m_to = percent;
    action->autorelease();
    return action;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not in create(), so the action continues from what is shown then. A
    // target of another type is ignored here and in update().
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) m_from = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) {
        // The end value is set directly, so rounding in the interpolation cannot leave it just
        // short.
        timer->setPercentage(t >= 1.f ? m_to : m_from + (m_to - m_from) * t);
    }
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->m_from = fromPercent;
    action->m_to = toPercent;
    action->autorelease();
    return action;
}

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) {
        // From 100 to 0, t = 0.25 gives 75, whatever the timer showed before.
        timer->setPercentage(t >= 1.f ? m_to : m_from + (m_to - m_from) * t);
    }
}

}  // namespace engine
