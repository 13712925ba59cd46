// The board cell language: one `board_data` entry per cell, its tokens split
// at ":" (flags, rails, random candies, pieces), and the two-by-two pieces
// that claim the cells next to their anchor.

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "game/catalogue/PieceTypes.h"
#include "game/level/LevelReader.h"

namespace level_detail {
namespace {

// Tokens that set fields of the cell itself rather than place a piece.
bool applyCellFlag(std::string_view token, CellInfo& cell) {
    struct Direction {
        std::string_view token;
        int code;
    };
    // Each entry is compared with the whole token, so "DU" never catches "DUL" and the order of
    // the table does not matter. "DL" and "DLL" give the same code.
    static constexpr Direction DIRECTIONS[] = {{"DU", 1},  {"DL", 3},  {"DLL", 3}, {"DR", 4}, {"DUL", 5},
                                               {"DUR", 6}, {"DDL", 7}, {"DDR", 8}, {"DRL", 9}};
    if (token == "G" || token == "GS") {
        cell.generator = true;
        return true;
    }
    if (token == "BDS") {
        cell.entryMarker = true;
        return true;
    }
    if (token == "BDE") {
        cell.exitMarker = true;
        return true;
    }
    // A cell keeps one direction: when an entry holds several of these tokens, the last one read
    // wins.
    for (const Direction& direction : DIRECTIONS) {
        if (token == direction.token) {
            cell.fallDirection = direction.code;
            return true;
        }
    }
    return false;
}

bool isTwoByTwo(CANDY_TYPE type) {
    return pt::isRoom(type) || type == pt::UM;
}

// The "*" in "%.*s" takes an int, and a string_view need not end in a null character, so the log
// lines pass this length along with the pointer.
int tokenLength(std::string_view token) {
    return static_cast<int>(token.size());
}

}  // namespace

bool LevelReader::readBlockToken(std::string_view token, BlockData& piece) {
    // Clears whatever the caller's piece held, so a rejected token leaves no type, size or link
    // from an earlier one.
    piece = BlockData{};
    if (token.starts_with("RB")) {
        int width = 0;
        int height = 0;
        // "RB23" is 2 wide and 3 high. parseDigit() accepts '0', so an empty side has to be
        // refused here separately.
        if (token.size() != 4 || !parseDigit(token[2], width) || !parseDigit(token[3], height) ||
            width == 0 || height == 0) {
            fault("board_data", "fish \"%.*s\" is not RB with a width and a height of 1..9; dropped",
                  tokenLength(token), token.data());
            return false;
        }
        piece.type = pt::RB;
        piece.width = width;
        piece.height = height;
        return true;
    }
    // The third character picks the link: "CH0" links to the right, any other character there
    // links upwards. A bare "CH" is too short for this and goes on to the name lookup below.
    if (token.starts_with("CH") && token.size() >= 3) {
        piece.type = pt::CH;
        (token[2] == '0' ? piece.linkRight : piece.linkUp) = true;
        return true;
    }
    if (token.starts_with("ROUTE0")) {
        int column = 0;
        int row = 0;
        // "ROUTE034" leads to column 3, row 4. Only the form is checked here; whether that cell
        // exists is not known until the whole board is read, so dropRoutesWithoutFarEnd() decides
        // it.
        if (token.size() != 8 || !parseDigit(token[6], column) || !parseDigit(token[7], row)) {
            fault("board_data", "route \"%.*s\" is not ROUTE0 with two cell digits; dropped",
                  tokenLength(token), token.data());
            return false;
        }
        piece.type = pt::ROUTE;
        piece.routeColumn = column;
        piece.routeRow = row;
        return true;
    }
    piece.type = getCandyTypeFromName(std::string(token));
    return true;
}

void LevelReader::readCells(std::string_view boardData) {
    const std::vector<std::string_view> entries = splitFields(boardData, ',');
    if (entries.size() > BOARD_CELL_COUNT) {
        fault("board_data", "%zu entries; only the first %d cells are used", entries.size(),
              BOARD_CELL_COUNT);
    }
    m_data.cellCount = static_cast<int>(std::min<std::size_t>(entries.size(), BOARD_CELL_COUNT));
    for (int i = 0; i < m_data.cellCount; ++i) readCell(i, entries[static_cast<std::size_t>(i)]);
    // Both checks ask isCell(), which looks in m_data.cells. They must wait until every entry is
    // read, because a route or rail may lead to a cell that comes later in the text.
    dropRoutesWithoutFarEnd();
    dropBadRails();
}

void LevelReader::readCell(int index, std::string_view entry) {
    const std::vector<std::string_view> tokens = splitFields(entry, ':');
    // The search covers the whole entry before anything is placed, so a "0" in any position
    // discards its other tokens too. Returning here leaves m_data.cells without this position, and
    // that absence is how isCell() recognises a hole. An empty entry has no tokens at all and
    // still becomes a plain cell.
    if (std::find(tokens.begin(), tokens.end(), "0") != tokens.end()) return;  // a hole

    // Entries run along a row first, then on to the next higher row: entry 0 is column 0 of row 0,
    // and entry BOARD_COLUMNS is column 0 of row 1.
    const int pos = makeCellPos(index % BOARD_COLUMNS, index / BOARD_COLUMNS);
    CellInfo cell;
    for (const std::string_view token : tokens) {
        if (token.empty() || applyCellFlag(token, cell)) continue;
        if (token.starts_with("RAIL")) {
            int rail = 0;
            // The number is what follows the four letters: "RAIL12" gives 12. It is stored as it
            // stands; dropBadRails() later works out the destination from it.
            if (parseInt(token.substr(4), rail) && rail >= 0) {
                m_data.rails[pos] = rail;
            } else {
                fault("board_data", "rail \"%.*s\" has no belt number; dropped", tokenLength(token),
                      token.data());
            }
            continue;
        }
        if (token == "N0R" || token == "R") {
            BlockData piece;
            // Drawn anew on every load from the weights readWeights() stored, so two loads of one
            // board can differ here.
            piece.type = getCandyIndex(m_data.candyWeights);
            piece.random = true;
            placePiece(pos, piece);
            continue;
        }
        if (token == "EM") {
            // Stores a default piece instead of leaving the position out. It replaces a main piece
            // placed by an earlier token, and joinSquares() can claim the cell because it has an
            // entry.
            m_data.mainPieces[pos] = BlockData{};
            continue;
        }
        BlockData piece;
        if (readBlockToken(token, piece)) placePiece(pos, piece);
    }
    m_data.cells[pos] = cell;
}

void LevelReader::placePiece(int pos, const BlockData& piece) {
    // An out-of-range type looks up entry 0 of the table instead of reading past it; the piece
    // itself is stored with the type it came with. Each kind has its own map, so one cell can hold
    // a floor, a main piece and a cover together, while a second piece of the same kind replaces
    // the first.
    const CANDY_TYPE type = piece.type >= 0 && piece.type < CANDY_TYPE_COUNT ? piece.type : 0;
    switch (g_CandyInfos[type].kind) {
        case KIND_FISH: {
            // The anchor is the fish's upper-left cell: it spans columns to the
            // right and rows downwards, all of which must lie on the grid.
            const int column = cellColumn(pos);
            const int row = cellRow(pos);
            if (piece.width < 1 || piece.height < 1 || column + piece.width > BOARD_COLUMNS ||
                row - piece.height + 1 < 0) {
                fault("board_data", "fish %dx%d at (%d, %d) reaches outside the board; dropped", piece.width,
                      piece.height, column, row);
                return;
            }
            m_data.fishPieces[pos] = piece;
            return;
        }
        case KIND_FLOOR:
            m_data.floorPieces[pos] = piece;
            return;
        case KIND_COVER:
            m_data.covers[pos] = piece;
            return;
        case KIND_TUNNEL:
            m_data.tunnels[pos] = piece;
            return;
        case KIND_LOCK:
            m_data.locks[pos] = piece;
            return;
        case KIND_WALL_RIGHT:
            m_data.wallsRight[pos] = piece;
            return;
        case KIND_WALL_TOP:
            m_data.wallsTop[pos] = piece;
            return;
        case KIND_ROUTE:
            m_data.routes[pos] = piece;
            return;
        case KIND_CHAIN:
            placeChain(pos, piece);
            return;
        default:
            m_data.mainPieces[pos] = piece;
            return;
    }
}

void LevelReader::placeChain(int pos, const BlockData& piece) {
    // Links only add up: a cell named by its neighbour's link keeps that
    // entry and gains its own links.
    BlockData& chain = m_data.chains[pos];
    // A right link at (1, 1) also creates an entry without links at (2, 1). If (2, 1) was read
    // before, try_emplace leaves it alone; if it comes later, its own links are added to the entry
    // made here. Either order gives the same links.
    chain.type = piece.type;
    chain.linkRight = chain.linkRight || piece.linkRight;
    chain.linkUp = chain.linkUp || piece.linkUp;
    BlockData linked;
    linked.type = piece.type;
    const int column = cellColumn(pos);
    const int row = cellRow(pos);
    if (piece.linkRight && isOnGrid(column + 1, row))
        m_data.chains.try_emplace(makeCellPos(column + 1, row), linked);
    if (piece.linkUp && isOnGrid(column, row + 1))
        m_data.chains.try_emplace(makeCellPos(column, row + 1), linked);
}

void LevelReader::dropRoutesWithoutFarEnd() {
    std::erase_if(m_data.routes, [&](const auto& entry) {
        const BlockData& route = entry.second;
        if (isCell(route.routeColumn, route.routeRow)) return false;
        fault("board_data", "route at (%d, %d) leads to (%d, %d), which is not a cell; dropped",
              cellColumn(entry.first), cellRow(entry.first), route.routeColumn, route.routeRow);
        return true;
    });
}

void LevelReader::dropBadRails() {
    // Dropping a rail can leave the one that fed it leading to no rail: repeat until none is dropped.
    for (bool dropped = true; dropped;) {
        dropped = false;
        // Rebuilt on each pass, so that a rail dropped in the pass before no longer holds its
        // destination.
        std::map<int, int> fedBy;  // destination -> first rail leading there
        for (auto it = m_data.rails.begin(); it != m_data.rails.end();) {
            const auto [pos, rail] = *it;
            const int column = railDestinationColumn(rail);
            const int row = railDestinationRow(rail);
            const char* why = nullptr;
            // The order of the tests matters: emplace() runs only for a rail that passed the first
            // two, so a rail dropped for those reasons never claims a cell. If A leads to B and B
            // leads off the board, a pass that meets A first drops only B, the next one drops A,
            // and a last pass finds nothing to drop.
            if (!isCell(column, row)) why = "which is not a board cell";
            else if (!m_data.rails.count(makeCellPos(column, row))) why = "which is no rail cell";
            else if (!fedBy.emplace(makeCellPos(column, row), pos).second) why = "where another rail leads already";
            if (!why) {
                ++it;
                continue;
            }
            fault("board_data", "rail at (%d, %d) leads to (%d, %d), %s; dropped", cellColumn(pos), cellRow(pos), column, row,
                  why);
            // erase() returns the following element, so the loop must not advance the iterator
            // itself. The pos and rail used in the log line are copies.
            it = m_data.rails.erase(it);
            dropped = true;
        }
    }
}

void LevelReader::joinSquares() {
    // A room or umbrella anchored at its upper-left cell also takes the cell
    // to its right and the two below; those hold no piece of their own.
    for (int column = 0; column < BOARD_COLUMNS; ++column) {
        for (int row = 0; row < BOARD_ROWS; ++row) {
            const auto anchor = m_data.mainPieces.find(makeCellPos(column, row));
            if (anchor == m_data.mainPieces.end() || !isTwoByTwo(anchor->second.type)) continue;
            // The claimed cells keep the anchor's other fields but carry type 0, so
            // countFirstTargetOnBoard() does not count the same piece again through them.
            BlockData claimed = anchor->second;
            claimed.type = 0;
            const std::pair<int, int> others[] = {
                {column + 1, row}, {column, row - 1}, {column + 1, row - 1}};
            for (const auto& [c, r] : others) {
                if (!isOnGrid(c, r)) continue;
                const auto it = m_data.mainPieces.find(makeCellPos(c, r));
                // Rows grow upwards, so an anchor at (2, 5) claims (3, 5), (2, 4) and (3, 4). Only
                // positions that already have a main piece entry are overwritten; a hole gains
                // none.
                if (it != m_data.mainPieces.end()) it->second = claimed;
            }
        }
    }
}

}  // namespace level_detail
