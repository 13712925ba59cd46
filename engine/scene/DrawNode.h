#pragma once
// Geometry drawn in node space: lines with a width, rectangles, dots,
// polygons. Shapes accumulate until clear(). Colours are multiplied by the
// node's displayed colour and opacity.

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // A band of width 2 × radius from `from` to `to`.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A line of the current line width (1 unit by default).
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // Outline of the axis-aligned rectangle between two corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A filled circle.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color);
    // Filled convex polygon with an optional border (borderWidth 0 = none).
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* vertices, unsigned count, const Color4F& color);
    void drawPoly(const Vec2* vertices, unsigned count, bool closePolygon, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void clear();

    void setLineWidth(float width) { m_lineWidth = width; }
    float getLineWidth() const { return m_lineWidth; }
    void setBlendFunc(const BlendFunc& blend) {
        m_blend = blend;
        detail::markFrameDirty();
    }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return !m_indices.empty(); }

protected:
    DrawNode() = default;

private:
    struct LocalVertex {
        Vec2 position;
        Color4F color;
    };
    void addTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color);
    void addQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color4F& color);

    std::vector<LocalVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Vertex> m_scratch;  // reused per frame
    float m_lineWidth = 1.f;
    BlendFunc m_blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
