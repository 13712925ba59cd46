#pragma once
// A clip that is not one rectangle: a set of rectangles in the space of the
// clipped node's parent. A node given a region draws itself and its subtree
// only inside the union of the rectangles (each taken as its axis-aligned box
// on screen). Many siblings share one region: a board clips every piece to its
// cells while the pieces move, so the region is fixed in the parent's space.
// Rectangles should not overlap: where two overlap, a blended picture would be
// drawn twice. Immutable once made.

#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class ClipRegion : public Ref {
public:
    // Autoreleased. An empty list clips everything away.
    static ClipRegion* create(std::vector<Rect> rectsInParentSpace) {
        auto* region = new ClipRegion(std::move(rectsInParentSpace));
        region->autorelease();
        return region;
    }
    const std::vector<Rect>& rects() const { return m_rects; }

    // The union of the cells of a grid in rectangles that do not overlap:
    // each row's runs of cells, a run merged with the identical run of the row
    // below. `present(column, row)` says which cells are there; cell (c, r)
    // covers [c * cellSize, (c + 1) * cellSize) on x and the same on y.
    template <class Present>
    static std::vector<Rect> cellRuns(int columns, int rows, float cellSize, Present present) {
        std::vector<Rect> out;
        std::vector<std::size_t> openAbove;  // rects of the previous row, by index into out
        for (int row = 0; row < rows; ++row) {
            std::vector<std::size_t> openHere;
            for (int column = 0; column < columns;) {
                if (!present(column, row)) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < columns && present(column, row)) ++column;
                const Rect run(float(first) * cellSize, float(row) * cellSize, float(column - first) * cellSize, cellSize);
                bool merged = false;
                for (std::size_t index : openAbove) {
                    Rect& below = out[index];
                    if (below.getMinX() == run.getMinX() && below.size.width == run.size.width) {
                        below.size.height += cellSize;
                        openHere.push_back(index);
                        merged = true;
                        break;
                    }
                }
                if (!merged) {
                    out.push_back(run);
                    openHere.push_back(out.size() - 1);
                }
            }
            openAbove = std::move(openHere);
        }
        return out;
    }

private:
    explicit ClipRegion(std::vector<Rect> rects) : m_rects(std::move(rects)) {}
    std::vector<Rect> m_rects;
};

}  // namespace engine
