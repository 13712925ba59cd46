#pragma once
// A radial progress node: a sprite's picture revealed clockwise (counter-
// clockwise when reversed) from 12 o'clock around the midpoint by a
// percentage, drawn as a triangle fan. The node's content size is the
// sprite's; the sprite is kept (retained), not added as a child.

#include "engine/actions/Action.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL };

    // Never null: a null sprite (its picture failed to load) gives a timer
    // that draws nothing until setSprite().
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type type);
    Type getType() const { return m_type; }
    // 0..100 (clamped).
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    // 0..1 of the content size: the centre of the sweep.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return m_reverse; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }

    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return m_sprite && m_sprite->hasContent() && m_percentage > 0.f; }

protected:
    ProgressTimer() = default;

private:
    // Unit-square point -> vertex (node position, texture coordinate).
    Vertex vertexAt(Vec2 unit, const DrawContext& context) const;

    Ptr<Sprite> m_sprite;
    Type m_type = Type::RADIAL;
    float m_percentage = 0.f;
    Vec2 m_midpoint{0.5f, 0.5f};
    bool m_reverse = false;
};

// Runs a progress node's percentage from its value at start to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo() = default;
    float m_from = 0.f;
    float m_to = 0.f;
};

// Runs a progress node's percentage from `fromPercent` to `toPercent`.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void update(float t) override;

protected:
    ProgressFromTo() = default;
    float m_from = 0.f;
    float m_to = 0.f;
};

}  // namespace engine
