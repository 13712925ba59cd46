/*
 * Collects coloured triangles in the node's own space and hands them to the draw list each time
 * the node is drawn. The shape methods all end in addTriangle or addQuad, which append to one
 * shared vertex and index list and mark the frame dirty. Shapes add up until clear() empties both
 * lists together. draw() leaves the stored geometry alone and writes transformed, tinted copies to
 * m_scratch, so a moved or faded node needs no rebuilding.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

DrawNode* DrawNode::create() {
    auto* node = new DrawNode;
    node->autorelease();
    return node;
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color) {
    const auto base = uint32_t(m_vertices.size());
    m_vertices.push_back({a, color});
    m_vertices.push_back({b, color});
    m_vertices.push_back({c, color});
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2});
    detail::markFrameDirty();
}

// The corners must follow the outline, since the quad is split along the diagonal from a to c.
// With 3 vertices already stored, base is 3 and the indices added are 3, 4, 5 and 3, 5, 6.
void DrawNode::addQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color4F& color) {
    const auto base = uint32_t(m_vertices.size());
    m_vertices.push_back({a, color});
    m_vertices.push_back({b, color});
    m_vertices.push_back({c, color});
    m_vertices.push_back({d, color});
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    detail::markFrameDirty();
}

// n is perpendicular to the segment and `radius` long. From (0, 0) to (10, 0) with radius 2 it is
// (0, 2), giving a strip from y -2 to 2 with flat ends at x 0 and 10. A segment without length is
// dropped, which also avoids dividing by zero.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Vec2 d = to - from;
    const float len = d.length();
    if (len <= 0.f || radius <= 0.f) return;
    const Vec2 n = Vec2(-d.y, d.x) * (radius / len);
    addQuad(from - n, to - n, to + n, from + n, color);
}

// The width is read now and baked into the vertices; changing it later affects only lines drawn
// afterwards.
void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    drawSegment(from, to, m_lineWidth / 2.f, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 p[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPoly(p, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addQuad(origin, {destination.x, origin.y}, destination, {origin.x, destination.y}, color);
}

// A fan of separate triangles round the centre, three vertices each: 24 segments step by 15
// degrees and store 72 vertices. Fewer than 3 segments enclose no area.
void DrawNode::drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color) {
    if (radius <= 0.f || segments < 3) return;
    const float step = 2.f * std::numbers::pi_v<float> / float(segments);
    for (unsigned i = 0; i < segments; ++i) {
        const float a0 = step * float(i), a1 = step * float(i + 1);
        addTriangle(center, center + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    center + Vec2(std::cos(a1), std::sin(a1)) * radius, color);
    }
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    drawSolidCircle(position, radius, 24, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          const Color4F& color) {
    if (radius <= 0.f || segments < 3) return;
    std::vector<Vec2> points;
    const float step = 2.f * std::numbers::pi_v<float> / float(segments);
    // `angle` is in degrees and turns the first point, which is also where the optional line from
    // the centre ends.
    const float start = angle * std::numbers::pi_v<float> / 180.f;
    for (unsigned i = 0; i < segments; ++i)
        points.push_back(center + Vec2(std::cos(start + step * float(i)), std::sin(start + step * float(i))) * radius);
    drawPoly(points.data(), unsigned(points.size()), true, color);
    if (drawLineToCenter) drawLine(center, points.front(), color);
}

// The fill is a fan from vertices[0], so it suits convex outlines; 5 vertices give 3 triangles.
// The border is added after the fill and centred on each edge, half its width to either side, with
// the modulo joining the last vertex to the first.
void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!vertices || count < 3) return;
    if (fillColor.a > 0.f)
        for (int i = 1; i + 1 < count; ++i) addTriangle(vertices[0], vertices[i], vertices[i + 1], fillColor);
    if (borderWidth > 0.f && borderColor.a > 0.f)
        for (int i = 0; i < count; ++i)
            drawSegment(vertices[i], vertices[(i + 1) % count], borderWidth / 2.f, borderColor);
}

void DrawNode::drawSolidPoly(const Vec2* vertices, unsigned count, const Color4F& color) {
    drawPolygon(vertices, int(count), color, 0.f, color);
}

void DrawNode::drawPoly(const Vec2* vertices, unsigned count, bool closePolygon, const Color4F& color) {
    if (!vertices || count < 2) return;
    for (unsigned i = 0; i + 1 < count; ++i) drawLine(vertices[i], vertices[i + 1], color);
    // Two points are not closed, as that would lay the same line down twice and show when blended.
    if (closePolygon && count > 2) drawLine(vertices[count - 1], vertices[0], color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, color);
}

void DrawNode::clear() {
    if (m_vertices.empty()) return;
    m_vertices.clear();
    m_indices.clear();
    detail::markFrameDirty();
}

void DrawNode::draw(DrawList& list, const DrawContext& context) {
    if (m_indices.empty()) return;
    m_scratch.resize(m_vertices.size());
    const float r = float(context.color.r) / 255.f, g = float(context.color.g) / 255.f,
                b = float(context.color.b) / 255.f, a = float(context.color.a) / 255.f;
    // Clamping comes before the cast because colour components may lie outside 0 to 1, which a
    // byte cannot hold. A component of 0.5 under a full tint of 255 becomes 127.5 and rounds to
    // 128.
    auto toByte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const LocalVertex& v = m_vertices[i];
        m_scratch[i] = Vertex{context.toPixels.apply(v.position),
                              Color4B(toByte(v.color.r * r), toByte(v.color.g * g), toByte(v.color.b * b),
                                      toByte(v.color.a * a)),
                              Vec2::ZERO};
    }
    // m_scratch has the order and length of m_vertices, so the stored indices fit it unchanged.
    list.addTriangles(nullptr, m_scratch.data(), uint32_t(m_scratch.size()), m_indices.data(),
                      uint32_t(m_indices.size()), m_blend);
}

}  // namespace engine
