#pragma once
// One layer of the board: cell position -> piece. The layer holds a strong
// reference to each entry; a piece covering several cells is entered under
// each of them. Positions off the 9 by 9 grid are never stored (a lookup
// there finds nothing). The fish layer uses the same slots keyed by serial.

#include <array>
#include <cstdint>

#include "engine/base/Ref.h"
#include "game/board/CellPos.h"

class CandyBlock;

class PieceLayer {
public:
    CandyBlock* get(int pos) const { return board::isOnGrid(pos) ? m_slots[board::cellIndex(pos)].get() : nullptr; }
    // Replaces whatever stood at pos; ignored off the grid.
    void set(int pos, CandyBlock* piece);
    // Removes the entry at pos only when it is `piece` (null = any).
    void erase(int pos, const CandyBlock* piece = nullptr);
    void clear();
    bool empty() const { return m_count == 0; }
    int size() const { return m_count; }
    bool contains(const CandyBlock* piece) const;

    // Serial-keyed use (the fish layer): slot = serial.
    CandyBlock* getBySerial(int serial) const { return serial >= 0 && serial < board::CELL_COUNT ? m_slots[serial].get() : nullptr; }
    void setBySerial(int serial, CandyBlock* piece);

    // Slot i in cell-index order; null where empty.
    CandyBlock* atIndex(int index) const { return m_slots[index].get(); }
    // Grows with every change of an entry (board scans reuse results while it stands still).
    uint64_t revision() const { return m_revision; }

private:
    uint64_t m_revision = 0;
    std::array<engine::Ptr<CandyBlock>, board::CELL_COUNT> m_slots{};
    int m_count = 0;
};
