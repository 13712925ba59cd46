#pragma once
// The draw list: what one frame shows, in painting order, as textured
// triangles in window pixels (origin top-left, y down) with per-vertex colour.
// The scene graph builds it every frame; a renderer backend rasterises it.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture.h"

namespace engine {

struct Vertex {
    Vec2 position;   // window pixels, y down
    Color4B color;   // tint and opacity already folded in (not premultiplied)
    Vec2 texCoord;   // 0..1, v down
};

struct DrawCommand {
    const Texture* texture = nullptr;  // null = untextured (solid colour) triangles
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    uint32_t firstIndex = 0;           // into DrawList::indices
    uint32_t indexCount = 0;           // multiple of 3
    int clip = -1;                     // a clip of the list (DrawList::clipRects), -1 = none
    // Around every vertex of the command (window pixels, before clipping):
    // a redraw of one part of the window skips the commands that miss it.
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
};

// What one node drew: where (window pixels, inside its clip; empty when it
// drew nothing) and a hash of everything that decides its pixels (vertices,
// textures, blend functions, clip rectangles). Two frames whose items match in
// order paint the same pixels outside the items that differ, which is what
// redrawing only the damage relies on.
struct DrawItem {
    Rect bounds;
    uint64_t signature = 0;
};

class DrawList {
public:
    // Around the positions of the vertices of one add (window pixels).
    struct Extent {
        float minX, minY, maxX, maxY;
    };
    void clear();

    // Appends a quad (two triangles). Corners in order: bottom-left,
    // bottom-right, top-right, top-left of the picture.
    void addQuad(const Texture* texture, const Vertex corners[4], BlendFunc blend);
    // Appends arbitrary triangles (e.g. lines drawn as thin quads, radial fans).
    void addTriangles(const Texture* texture, const Vertex* vertices, uint32_t vertexCount,
                      const uint32_t* indices, uint32_t indexCount, BlendFunc blend);

    // Clips in window pixels: one rectangle, or a region of several that do
    // not overlap (a command is drawn once inside each). Nested clips
    // intersect. Commands added afterwards use the innermost clip until
    // popClip(). A region equal to the last one pushed inside the same outer
    // clip is the same clip, so siblings sharing a region keep batching.
    void pushClip(const Rect& windowPixels);
    void pushClipRegion(std::span<const Rect> windowPixels);
    void popClip();
    // The clip new commands get (-1 = none), and a way to set it directly
    // (the scene's draw pass replays clips recorded while it walked the tree).
    int currentClip() const { return m_activeClip; }
    void setActiveClip(int clip) { m_activeClip = clip; }

    // Brackets what one node draws, so the list keeps its bounds and signature.
    void beginItem();
    void endItem();
    const std::vector<DrawItem>& items() const { return m_items; }

    // Textures referenced by commands stay alive until the next clear().
    void keepAlive(const Texture* texture);

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    const std::vector<DrawCommand>& commands() const { return m_commands; }
    std::size_t clipCount() const { return m_clips.size(); }
    // The rectangles of clip `clip` (empty: everything is clipped away).
    std::span<const Rect> clipRects(int clip) const;

    // The textures the commands use (kept alive by the list).
    const std::vector<Ptr<Texture>>& keptTextures() const { return m_kept; }

private:
    // Folds what one add drew (its vertices lying inside `extent`) into the open item.
    void noteDrawn(const Texture* texture, BlendFunc blend, const Vertex* vertices, uint32_t vertexCount,
                   const uint32_t* indices, uint32_t indexCount, const Extent& extent);
    // The command that indices for `texture` and `blend` join: the last one
    // while the state is unchanged, else a new one starting at the next index.
    DrawCommand& commandFor(const Texture* texture, BlendFunc blend, const Vertex& first);

    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<DrawCommand> m_commands;
    struct Clip {
        uint32_t firstRect;
        uint32_t rectCount;
        int outer;  // the clip it was pushed inside, -1 = none
        uint64_t hash;
        Rect bounds;  // around all its rectangles
    };
    std::vector<Clip> m_clips;
    std::vector<Rect> m_clipRects;
    std::vector<int> m_clipStack;
    int m_activeClip = -1;
    std::vector<Ptr<Texture>> m_kept;
    std::vector<DrawItem> m_items;
    bool m_itemOpen = false;
    bool m_itemDrew = false;
    float m_itemMinX = 0.f, m_itemMinY = 0.f, m_itemMaxX = 0.f, m_itemMaxY = 0.f;
    uint64_t m_itemHash = 0;
};

}  // namespace engine
