#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::clear() {
    m_vertices.clear();
    m_indices.clear();
    m_commands.clear();
    m_clips.clear();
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

void DrawList::pushClip(const Rect& windowPixels) {
    Rect r = windowPixels;
    if (m_activeClip >= 0) {
        const Rect& outer = m_clips[std::size_t(m_activeClip)];
        const float x0 = std::max(r.getMinX(), outer.getMinX());
        const float y0 = std::max(r.getMinY(), outer.getMinY());
        const float x1 = std::min(r.getMaxX(), outer.getMaxX());
        const float y1 = std::min(r.getMaxY(), outer.getMaxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    m_clipStack.push_back(m_activeClip);
    m_clips.push_back(r);
    m_activeClip = int(m_clips.size()) - 1;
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
