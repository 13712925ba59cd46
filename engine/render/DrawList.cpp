/*
 * Collects one frame's triangles into shared vertex, index and command arrays, and beside them a
 * signature and a visible box for what a node drew. An add goes through noteDrawn, which folds it
 * into the open item, then copies its vertices and asks commandFor which command to extend, so a
 * run with one texture, blend and clip becomes one command. Clips are ranges in one rectangle
 * array, already cut by the clip they were pushed inside, and commands name them by index. Those
 * indices hold until clear(), which starts the next frame.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

// The vectors keep their capacity, so a later frame of similar size appends without allocating. An
// item left open is dropped, and its endItem() then does nothing.
void DrawList::clear() {
    m_vertices.clear();
    m_indices.clear();
    m_commands.clear();
    m_clips.clear();
    m_clipRects.clear();
    m_clipStack.clear();
    m_activeClip = -1;
    m_kept.clear();
    m_items.clear();
    m_itemOpen = false;
}

namespace {
constexpr uint64_t kHashStart = 1469598103934665603ull;
// Folds one 64-bit word into the hash (a multiply-rotate mix, so every input
// bit reaches every output bit).
uint64_t mixWord(uint64_t h, uint64_t word) {
    word *= 0x87c37b91114253d5ull;
    word = std::rotl(word, 31) * 0x4cf5ad432745937full;
    return std::rotl(h ^ word, 27) * 5 + 0x52dce729ull;
}
// Eight bytes per step: a frame hashes every vertex it draws, and a byte at a
// time was most of the cost of building the list.
uint64_t hashBytes(uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
        // Copied out rather than read through a cast pointer, since the data need not be aligned
        // for 64-bit reads. Twenty bytes take two of these steps and leave four for the tail.
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = mixWord(h, word);
    }
    if (size > 0) {
        // At most seven bytes: the top byte holds their count, so trailing
        // zero bytes hash apart from none.
        uint64_t tail = 0;
        std::memcpy(&tail, p, size);
        h = mixWord(h, tail ^ (uint64_t(size) << 56));
    }
    return h;
}
// T must have no padding: its bytes would enter the hash too, and equal values could hash apart.
template <class T>
uint64_t hashValue(uint64_t h, const T& value) {
    return hashBytes(h, &value, sizeof value);
}
}  // namespace

// Items do not nest: one still open is lost here. The box needs no reset, because the first
// visible add overwrites it while m_itemDrew is false.
void DrawList::beginItem() {
    m_itemOpen = true;
    m_itemDrew = false;
    m_itemHash = kHashStart;
}

// An item that drew nothing is still recorded, with empty bounds, so it keeps its place in the
// order.
void DrawList::endItem() {
    if (!m_itemOpen) return;
    m_itemOpen = false;
    DrawItem item;
    item.signature = m_itemHash;
    if (m_itemDrew && m_itemMaxX > m_itemMinX && m_itemMaxY > m_itemMinY) {
        item.bounds = Rect(m_itemMinX, m_itemMinY, m_itemMaxX - m_itemMinX, m_itemMaxY - m_itemMinY);
    }
    m_items.push_back(item);
}

// The hash is taken before the clip test, so an add that is clipped away still changes the
// signature. Vertices and indices are hashed as passed in, before the base is added, so the item's
// position in the shared arrays does not matter.
void DrawList::noteDrawn(const Texture* texture, BlendFunc blend, const Vertex* vertices, uint32_t vertexCount,
                         const uint32_t* indices, uint32_t indexCount, const Extent& extent) {
    if (!m_itemOpen || vertexCount == 0) return;
    uint64_t h = mixWord(m_itemHash, uint64_t(reinterpret_cast<uintptr_t>(texture)));
    h = mixWord(h, uint64_t(blend.src) | uint64_t(blend.dst) << 32);
    // The clip's hash and not its number, which depends on what was pushed earlier in the frame.
    h = mixWord(h, m_activeClip >= 0 ? m_clips[std::size_t(m_activeClip)].hash : 0ull);
    h = hashBytes(h, vertices, sizeof(Vertex) * vertexCount);
    if (indices) h = hashBytes(h, indices, sizeof(uint32_t) * indexCount);
    m_itemHash = h;
    float x0 = extent.minX, x1 = extent.maxX, y0 = extent.minY, y1 = extent.maxY;
    // For a region this is the box around its rectangles, so the item's box can exceed what shows.
    // Vertices from x 10 to 50 under a clip from 20 to 30 count as 20 to 30.
    if (m_activeClip >= 0) {
        const Rect& c = m_clips[std::size_t(m_activeClip)].bounds;
        x0 = std::max(x0, c.getMinX()), y0 = std::max(y0, c.getMinY());
        x1 = std::min(x1, c.getMaxX()), y1 = std::min(y1, c.getMaxY());
        if (x1 <= x0 || y1 <= y0) return;  // clipped away: no pixels
    }
    if (!m_itemDrew) {
        m_itemMinX = x0, m_itemMinY = y0, m_itemMaxX = x1, m_itemMaxY = y1;
        m_itemDrew = true;
    } else {
        m_itemMinX = std::min(m_itemMinX, x0), m_itemMinY = std::min(m_itemMinY, y0);
        m_itemMaxX = std::max(m_itemMaxX, x1), m_itemMaxY = std::max(m_itemMaxY, y1);
    }
}

namespace {
// Clips are compared by number, so equal regions batch only because pushClipRegion reuses the
// number.
bool sameState(const DrawCommand& c, const Texture* texture, BlendFunc blend, int clip) {
    return c.texture == texture && c.blend == blend && c.clip == clip;
}
}  // namespace

namespace {
// Reads the first vertex unconditionally, so count must be at least 1.
DrawList::Extent extentOf(const Vertex* vertices, uint32_t count) {
    DrawList::Extent e{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x, vertices[0].position.y};
    for (uint32_t i = 1; i < count; ++i) {
        const Vec2 p = vertices[i].position;
        e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}
void growBounds(DrawCommand& command, const DrawList::Extent& e) {
    command.minX = std::min(command.minX, e.minX), command.maxX = std::max(command.maxX, e.maxX);
    command.minY = std::min(command.minY, e.minY), command.maxY = std::max(command.maxY, e.maxY);
}
}  // namespace

// Call this before appending the indices: a new command takes its start from the array's current
// length. Only the last command can be joined, since joining an earlier one would change the
// painting order: textures A, B, A make three commands. The reference holds until m_commands grows
// again.
DrawCommand& DrawList::commandFor(const Texture* texture, BlendFunc blend, const Vertex& first) {
    if (m_commands.empty() || !sameState(m_commands.back(), texture, blend, m_activeClip)) {
        DrawCommand command;
        // growBounds only widens the box, so it starts at a real vertex; zeros would stretch it to
        // the window's corner.
        command.minX = command.maxX = first.position.x;
        command.minY = command.maxY = first.position.y;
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
    const Extent extent = extentOf(corners, 4);
    noteDrawn(texture, blend, corners, 4, nullptr, 0, extent);
    const auto base = uint32_t(m_vertices.size());
    m_vertices.insert(m_vertices.end(), corners, corners + 4);
    // With base 8 the triangles are 8, 9, 10 and 8, 10, 11, sharing the diagonal from the first
    // corner to the third.
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    DrawCommand& command = commandFor(texture, blend, corners[0]);
    growBounds(command, extent);
    m_indices.insert(m_indices.end(), quad, quad + 6);
    command.indexCount += 6;
}

void DrawList::addTriangles(const Texture* texture, const Vertex* vertices, uint32_t vertexCount,
                            const uint32_t* indices, uint32_t indexCount, BlendFunc blend) {
    if (vertexCount == 0 || indexCount < 3) return;
    // Drops an incomplete last triangle, so 7 indices become 6, before the hash sees them.
    indexCount -= indexCount % 3;
    const Extent extent = extentOf(vertices, vertexCount);
    noteDrawn(texture, blend, vertices, vertexCount, indices, indexCount, extent);
    const auto base = uint32_t(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    DrawCommand& command = commandFor(texture, blend, vertices[0]);
    growBounds(command, extent);
    // With 4 vertices, index 9 becomes 3 before the base is added. The early return above keeps
    // vertexCount - 1 from wrapping.
    for (uint32_t i = 0; i < indexCount; ++i) {
        // An index past the given vertices would read another node's vertices.
        m_indices.push_back(base + std::min(indices[i], vertexCount - 1));
    }
    command.indexCount += indexCount;
}

void DrawList::pushClip(const Rect& windowPixels) { pushClipRegion(std::span<const Rect>(&windowPixels, 1)); }

namespace {
// Rectangles that miss each other give a zero size, not a negative one: 0 to 10 against 20 to 30
// gives width 0 at 20.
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
        // New rectangles land behind the outer clip's range, so the range stays valid while the
        // vector grows. Two rectangles inside an outer region of three can yield up to six.
        for (uint32_t i = outer.firstRect; i < outer.firstRect + outer.rectCount; ++i) {
            const Rect cut = intersection(r, m_clipRects[i]);
            if (cut.size.width > 0.f && cut.size.height > 0.f) m_clipRects.push_back(cut);
        }
    }
    // One rectangle that comes out empty still clips (everything away).
    if (m_activeClip >= 0 && windowPixels.size() == 1 && m_clipRects.size() == first) {
        m_clipRects.push_back(Rect(windowPixels[0].origin, Size(0.f, 0.f)));
    }
    Clip clip{first, uint32_t(m_clipRects.size()) - first, m_activeClip, kHashStart, Rect()};
    // A region left with no rectangles keeps empty bounds at the origin, and noteDrawn then finds
    // nothing visible.
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    for (uint32_t i = first; i < first + clip.rectCount; ++i) {
        const Rect& r = m_clipRects[i];
        clip.hash = hashValue(clip.hash, r);
        if (i == first) {
            x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
        } else {
            x0 = std::min(x0, r.getMinX()), y0 = std::min(y0, r.getMinY());
            x1 = std::max(x1, r.getMaxX()), y1 = std::max(y1, r.getMaxY());
        }
    }
    clip.bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    // Saved before the reuse check below, so popClip() restores the right clip on both paths.
    m_clipStack.push_back(m_activeClip);
    if (!m_clips.empty()) {
        const Clip& last = m_clips.back();
        if (last.outer == clip.outer && last.rectCount == clip.rectCount &&
            std::equal(m_clipRects.begin() + last.firstRect, m_clipRects.begin() + last.firstRect + last.rectCount,
                       m_clipRects.begin() + first)) {
            // The rectangles just appended repeat the last clip's, so they are taken off again.
            m_clipRects.resize(first);
            m_activeClip = int(m_clips.size()) - 1;
            return;
        }
    }
    m_clips.push_back(clip);
    m_activeClip = int(m_clips.size()) - 1;
}

// No clip (-1) and a clip that hides everything both give an empty span; the caller must test for
// -1 itself. The span lasts until the next push or clear().
std::span<const Rect> DrawList::clipRects(int clip) const {
    if (clip < 0 || std::size_t(clip) >= m_clips.size()) return {};
    const Clip& c = m_clips[std::size_t(clip)];
    return std::span<const Rect>(m_clipRects.data() + c.firstRect, c.rectCount);
}

// The clip itself stays in m_clips, because commands already recorded refer to it by index. A pop
// without a push is ignored.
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
