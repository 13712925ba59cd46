#pragma once
// Cell positions of the board: one signed 32-bit value, row in the upper 16
// bits and column in the lower 16 bits, both 0..8; -1 means no cell. Row 0 is
// the bottom row on screen, column 0 the leftmost. One cell is CELL_SIZE
// board pixels square.

#include "engine/base/Types.h"

namespace board {

constexpr int CELL_SIZE = 128;   // board pixels per cell side
constexpr float HALF_CELL = CELL_SIZE / 2.f;  // from a cell's corner to its centre, board pixels
constexpr int GRID_SIZE = 9;     // columns and rows of the full grid
constexpr int CELL_COUNT = GRID_SIZE * GRID_SIZE;
constexpr int NO_CELL = -1;

constexpr int makePos(int column, int row) { return (row << 16) | (column & 0xFFFF); }
// Sign-extends the low half so that positions built from negative columns stay readable.
constexpr int posColumn(int pos) { return static_cast<short>(pos & 0xFFFF); }
constexpr int posRow(int pos) { return pos >> 16; }
constexpr bool isOnGrid(int column, int row) {
    return column >= 0 && column < GRID_SIZE && row >= 0 && row < GRID_SIZE;
}
constexpr bool isOnGrid(int pos) { return pos >= 0 && isOnGrid(posColumn(pos), posRow(pos)); }
// Index 0..80 in cell-index order (row 0 first, column 0 first); only for on-grid positions.
constexpr int cellIndex(int pos) { return posRow(pos) * GRID_SIZE + posColumn(pos); }
constexpr int posOfIndex(int index) { return makePos(index % GRID_SIZE, index / GRID_SIZE); }
// Centre of the cell at pos in board pixels: (128 column + 64, 128 row + 64).
constexpr engine::Vec2 cellCentre(int pos) {
    return {posColumn(pos) * float(CELL_SIZE) + HALF_CELL, posRow(pos) * float(CELL_SIZE) + HALF_CELL};
}

// Directions of swaps and neighbours: 1 up (row + 1), 2 down, 3 left, 4 right.
enum Direction : int { DIR_UP = 1, DIR_DOWN = 2, DIR_LEFT = 3, DIR_RIGHT = 4 };

}  // namespace board
