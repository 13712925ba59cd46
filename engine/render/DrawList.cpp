#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::clear() {
    m_vertices.clear();
    m_indices.clear();
    m_commands.clear();
    m_clips.clear();
    m_clipRects.clear();
    m_clipStack.clear();
    m_activeClip = -1;
    m_kept.clear();
}

namespace {
bool sameState(const DrawCommand& c, const Texture* texture, BlendFunc blend, int clip) {
    return c.texture == texture && c.blend == blend && c.clip == clip;
}
}  // namespace

DrawCommand& DrawList::commandFor(const Texture* texture, BlendFunc blend) {
    if (m_commands.empty() || !sameState(m_commands.back(), texture, blend, m_activeClip)) {
        DrawCommand command;
        command.texture = texture;
        command.blend = blend;
        command.firstIndex = uint32_t(m_indices.size());
        command.clip = m_activeClip;
        m_commands.push_back(command);
        keepAlive(texture);
    }
    return m_commands.back();
}

void DrawList::addQuad(const Texture* texture, const Vertex corners[4], BlendFunc blend) {
    const auto base = uint32_t(m_vertices.size());
    m_vertices.insert(m_vertices.end(), corners, corners + 4);
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    DrawCommand& command = commandFor(texture, blend);
    m_indices.insert(m_indices.end(), quad, quad + 6);
    command.indexCount += 6;
}

void DrawList::addTriangles(const Texture* texture, const Vertex* vertices, uint32_t vertexCount,
                            const uint32_t* indices, uint32_t indexCount, BlendFunc blend) {
    if (vertexCount == 0 || indexCount < 3) return;
    indexCount -= indexCount % 3;
    const auto base = uint32_t(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    DrawCommand& command = commandFor(texture, blend);
    for (uint32_t i = 0; i < indexCount; ++i) {
        // An index past the given vertices would read another node's vertices.
        m_indices.push_back(base + std::min(indices[i], vertexCount - 1));
    }
    command.indexCount += indexCount;
}

void DrawList::pushClip(const Rect& windowPixels) { pushClipRegion(std::span<const Rect>(&windowPixels, 1)); }

namespace {
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}
}  // namespace

void DrawList::pushClipRegion(std::span<const Rect> windowPixels) {
    const auto first = uint32_t(m_clipRects.size());
    // By index: the outer clip's rectangles live in the vector that grows here.
    const Clip outer = m_activeClip >= 0 ? m_clips[std::size_t(m_activeClip)] : Clip{0, 0, -1};
    for (const Rect& r : windowPixels) {
        if (m_activeClip < 0) {
            m_clipRects.push_back(r);
            continue;
        }
        for (uint32_t i = outer.firstRect; i < outer.firstRect + outer.rectCount; ++i) {
            const Rect cut = intersection(r, m_clipRects[i]);
            if (cut.size.width > 0.f && cut.size.height > 0.f) m_clipRects.push_back(cut);
        }
    }
    // One rectangle that comes out empty still clips (everything away).
    if (m_activeClip >= 0 && windowPixels.size() == 1 && m_clipRects.size() == first) {
        m_clipRects.push_back(Rect(windowPixels[0].origin, Size(0.f, 0.f)));
    }
    Clip clip{first, uint32_t(m_clipRects.size()) - first, m_activeClip};
    m_clipStack.push_back(m_activeClip);
    if (!m_clips.empty()) {
        const Clip& last = m_clips.back();
        if (last.outer == clip.outer && last.rectCount == clip.rectCount &&
            std::equal(m_clipRects.begin() + last.firstRect, m_clipRects.begin() + last.firstRect + last.rectCount,
                       m_clipRects.begin() + first)) {
            m_clipRects.resize(first);
            m_activeClip = int(m_clips.size()) - 1;
            return;
        }
    }
    m_clips.push_back(clip);
    m_activeClip = int(m_clips.size()) - 1;
}

std::span<const Rect> DrawList::clipRects(int clip) const {
    if (clip < 0 || std::size_t(clip) >= m_clips.size()) return {};
    const Clip& c = m_clips[std::size_t(clip)];
    return std::span<const Rect>(m_clipRects.data() + c.firstRect, c.rectCount);
}

void DrawList::popClip() {
    if (m_clipStack.empty()) return;
    m_activeClip = m_clipStack.back();
    m_clipStack.pop_back();
}

void DrawList::keepAlive(const Texture* texture) {
    if (!texture) return;
    // The list only reads the texture; holding a reference is what keeps it.
    m_kept.emplace_back(const_cast<Texture*>(texture));
}

}  // namespace engine
