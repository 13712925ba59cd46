// Building a level from its plan: the shape's holes, generators and exits,
// the fixed candies of guided levels, the placements, then the targets and
// star thresholds.

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "Levelgen.h"

namespace levelgen {

// This is the SplitMix64 generator: the state moves by a fixed step and the shifts and
// multiplications scramble a copy of it. It depends on nothing but the seed, so the same
// curriculum gives the same boards on every platform, which the standard library's distributions
// do not promise.
uint64_t Random::next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1; n must be at least 1, as a remainder by zero is undefined. resolveAt keeps to
// this by checking the size of its pool before it draws.
int Random::below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

namespace {

// Row 0 is the bottom row, so cell (3, 2) has index 2 * 9 + 3 = 21. The remainder and quotient by
// kColumns give column and row back.
int indexOf(int column, int row) { return row * kColumns + column; }

// The layers of one cell while it is built.
struct Cell {
    bool exists = false;
    // An empty string means the layer has nothing here, and tokensOf leaves it out. "R" in `main`
    // is the state accepts() treats as free for a piece.
    std::string floor, main = "R", cover, wallRight, wallTop, tunnel, route, fall, chain, lock, rail, fish;
    bool generator = false, exit = false, fixed = false;
    bool square = false;   // one of the three cells a room or umbrella spreads over from its anchor
    bool pattern = false;  // a fixed candy of a guided board's pattern: a blocker or chain may take its place
};

using Grid = std::array<Cell, kCells>;

enum class Layer { Floor, Main, Cover, WallRight, WallTop, Tunnel, Route, Chain, Lock, Rail, Fish };

// Rooms and umbrellas stand on 2 by 2 cells: the anchor, the cell right of
// it, and the two below those.
bool isSquarePiece(const std::string& code) { return code == "UM" || code.rfind("ROOM", 0) == 0; }
// Offsets from the anchor as {column, row}. Rows count upwards, so -1 is the row below: an anchor
// at (3, 5) also takes (4, 5), (3, 4) and (4, 4).
constexpr std::array<std::array<int, 2>, 3> kSquareRest{{{1, 0}, {0, -1}, {1, -1}}};

// Sorts a code by its spelling alone. Whatever matches no test lands in the main layer, so a new
// code for another layer needs a line here, or it will take the candy's place in the cell.
Layer layerOf(const std::string& code) {
    if (code == "B1" || code == "B2" || code == "J") return Layer::Floor;
    if (code == "O1") return Layer::Cover;
    if (code == "WR") return Layer::WallRight;
    if (code == "WT") return Layer::WallTop;
    if (code.size() == 3 && code.rfind("TN", 0) == 0) return Layer::Tunnel;
    if (code.rfind("ROUTE0", 0) == 0) return Layer::Route;
    if (code.rfind("CH", 0) == 0) return Layer::Chain;
    if (code.size() == 2 && code[0] == 'L' && code[1] >= '0' && code[1] <= '5') return Layer::Lock;
    if (code.rfind("RAIL", 0) == 0) return Layer::Rail;
    if (code.rfind("RB", 0) == 0) return Layer::Fish;
    return Layer::Main;
}

bool isPlainCandy(const std::string& code) { return code.size() == 2 && code[0] == 'N' && code[1] >= '1' && code[1] <= '6'; }

// The whole string must be a number: "4x", " 4", "+4" and an empty string all give nothing, while
// "-4" is read and left to the callers' range checks.
std::optional<int> toInt(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "A-B" into a range clamped to 0..8.
bool readRange(const std::string& text, int& from, int& to) {
    // A single number stands for a range of one, so "3" gives 3 to 3. Bounds outside 0..8 are
    // refused, not trimmed: "3-9" fails, and so does "5-2". On failure `from` and `to` keep their
    // values.
    const auto dash = text.find('-');
    auto a = toInt(text.substr(0, dash));
    auto b = dash == std::string::npos ? a : toInt(text.substr(dash + 1));
    if (!a || !b || *a < 0 || *b > 8 || *a > *b) return false;
    from = *a;
    to = *b;
    return true;
}

bool readCell(const std::string& text, int& column, int& row) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return false;
    auto c = toInt(text.substr(0, comma));
    auto r = toInt(text.substr(comma + 1));
    if (!c || !r || *c < 0 || *c > 8 || *r < 0 || *r > 8) return false;
    column = *c;
    row = *r;
    return true;
}

// May `code` go into `cell`? Pieces of the main layer stay off generators
// (new candies must be able to enter) and off pieces already placed; a
// chain holds a plain candy in place, and a padlock needs a chain.
bool accepts(const Cell& cell, const std::string& code) {
    if (!cell.exists) return false;
    switch (layerOf(code)) {
        // A cell may take a further chain as long as its code differs from what is there; putPiece
        // then joins the two with a colon. A planted candy is neither "R" nor part of the pattern,
        // so it refuses a chain.
        case Layer::Chain: return (cell.main == "R" || cell.pattern) && cell.cover.empty() && !cell.generator && !cell.square && (cell.chain.empty() || cell.chain != code);
        // A plan must therefore list the chains before their padlocks.
        case Layer::Lock: return !cell.chain.empty() && cell.lock.empty();
        case Layer::Rail: return cell.rail.empty() && !cell.generator && !cell.square;
        case Layer::Fish: return cell.fish.empty();
        case Layer::Floor: return cell.floor.empty();
        case Layer::Cover: return cell.cover.empty() && cell.main == "R" && !cell.square;
        // Walls are accepted on any existing cell, since they share it with every other layer.
        // putPiece drops those that would face a hole or the board's edge.
        case Layer::WallRight:
        case Layer::WallTop: return true;
        case Layer::Tunnel: return cell.tunnel.empty() && cell.cover.empty() && cell.main == "R" && !cell.generator;
        case Layer::Route: return cell.route.empty();
        case Layer::Main:
            // A chained cell refuses a main piece, just as a cell with a blocker refuses a chain,
            // so whichever placement the plan lists first keeps the cell.
            return !cell.generator && !cell.exit && (cell.main == "R" || cell.pattern) && cell.cover.empty() && !cell.square && cell.chain.empty();
    }
    return false;
}

// A room or umbrella also needs the three other cells of its square free.
bool acceptsAt(const Grid& grid, int index, const std::string& code) {
    if (!accepts(grid[index], code)) return false;
    if (!isSquarePiece(code)) return true;
    const int column = index % kColumns, row = index / kColumns;
    for (const auto& [dc, dr] : kSquareRest) {
        const int c = column + dc, r = row + dr;
        // The offsets lead only right and down, so these two bounds suffice to keep the index on
        // the board. Each of the three cells must pass the same test as the anchor, which rules
        // out generators and exits for all four.
        if (c > 8 || r < 0 || !accepts(grid[indexOf(c, r)], code)) return false;
    }
    return true;
}

// The cells an "at" phrase names, in cell-index order (random picks in the
// order drawn).
std::optional<std::vector<int>> resolveAt(const Grid& grid, const Placement& p, Random& random, std::string& error) {
    // Nothing is placed here: all the cells are judged against the grid as it was before this
    // phrase. Random numbers are drawn only by "random", so adding a "rows" or "border" phrase
    // does not shift later random picks by itself, though it may shrink the pool they draw from.
    const std::vector<std::string> w = words(p.at);
    std::vector<int> cells;
    auto fail = [&]() -> std::optional<std::vector<int>> {
        error = "bad placement '" + p.at + "' for " + p.piece;
        return std::nullopt;
    };
    if (w.empty()) return fail();
    // Cells that cannot take the piece are passed over in silence, so a pattern phrase may return
    // fewer cells than it covers, or none, without an error. The "cells" and "random" phrases are
    // strict instead.
    auto everyCell = [&](auto&& keep) {
        for (int i = 0; i < kCells; ++i)
            if (keep(i % kColumns, i / kColumns) && acceptsAt(grid, i, p.piece)) cells.push_back(i);
    };
    int a = 0, b = 0;
    if ((w[0] == "rows" || w[0] == "cols") && w.size() == 2 && readRange(w[1], a, b)) {
        const bool rows = w[0] == "rows";
        everyCell([&](int c, int r) { return (rows ? r : c) >= a && (rows ? r : c) <= b; });
    } else if (w[0] == "checker" && w.size() == 3 && w[1] == "rows" && readRange(w[2], a, b)) {
        everyCell([&](int c, int r) { return r >= a && r <= b && (c + r) % 2 == 0; });
    } else if (w[0] == "centre" && w.size() == 2 && toInt(w[1]) && *toInt(w[1]) >= 1 && *toInt(w[1]) <= 9) {
        const int n = *toInt(w[1]);
        // The middle of the board is 4. An odd size is centred, so 5 spans 2 to 6; an even size
        // has its extra column on the right and its extra row at the top, so 4 spans 3 to 6.
        const int lo = 4 - (n - 1) / 2, hi = lo + n - 1;
        everyCell([&](int c, int r) { return c >= lo && c <= hi && r >= lo && r <= hi; });
    } else if (w[0] == "border" && w.size() == 1) {
        everyCell([&](int c, int r) { return c == 0 || c == 8 || r == 0 || r == 8; });
    } else if (w[0] == "cells" && w.size() >= 2) {
        for (std::size_t k = 1; k < w.size(); ++k) {
            int c = 0, r = 0;
            if (!readCell(w[k], c, r)) return fail();
            // A cell named outright must be able to take the piece; skipping it would leave the
            // board other than the plan says.
            if (!acceptsAt(grid, indexOf(c, r), p.piece)) {
                error = "cell " + w[k] + " cannot take " + p.piece;
                return std::nullopt;
            }
            cells.push_back(indexOf(c, r));
        }
    } else if (w[0] == "random" && (w.size() == 2 || (w.size() == 4 && w[2] == "rows"))) {
        auto n = toInt(w[1]);
        if (!n || *n < 1) return fail();
        a = 0;
        b = 8;
        if (w.size() == 4 && !readRange(w[3], a, b)) return fail();
        std::vector<int> pool;
        for (int i = 0; i < kCells; ++i)
            if (i / kColumns >= a && i / kColumns <= b && acceptsAt(grid, i, p.piece)) pool.push_back(i);
        // Checked before the first draw, so a phrase that cannot be met uses up no random numbers,
        // and the pool still holds at least one cell at each draw below.
        if (static_cast<int>(pool.size()) < *n) {
            error = "only " + std::to_string(pool.size()) + " cells can take " + p.piece + " for '" + p.at + "'";
            return std::nullopt;
        }
        for (int k = 0; k < *n; ++k) {
            const int pick = random.below(static_cast<int>(pool.size()));
            cells.push_back(pool[pick]);
            // A drawn cell leaves the pool so that it cannot be picked twice. Erasing keeps the
            // order of the rest, on which the following picks depend.
            pool.erase(pool.begin() + pick);
        }
    } else {
        return fail();
    }
    return cells;
}

// Writes without asking: the caller must have checked the cell with acceptsAt, which also keeps
// the square offsets below on the board.
void putPiece(Grid& grid, int index, const std::string& code) {
    Cell& cell = grid[index];
    const int column = index % kColumns, row = index / kColumns;
    switch (layerOf(code)) {
        case Layer::Floor: cell.floor = code; break;
        case Layer::Cover: cell.cover = code; break;
        case Layer::WallRight:
            // A wall stands between two cells, so it is left out where the right-hand neighbour is
            // a hole or lies off the board. "rows 0-8" can thus be used for walls without a
            // special case for the last column.
            if (column < 8 && grid[indexOf(column + 1, row)].exists) cell.wallRight = code;
            break;
        case Layer::WallTop:
            if (row < 8 && grid[indexOf(column, row + 1)].exists) cell.wallTop = code;
            break;
        case Layer::Tunnel: cell.tunnel = code; break;
        case Layer::Route: cell.route = code; break;
        // Chains add up in the order placed: X and then Y gives "X:Y", which is written out as one
        // token.
        case Layer::Chain: cell.chain = cell.chain.empty() ? code : cell.chain + ":" + code; break;
        case Layer::Lock: cell.lock = code; break;
        case Layer::Rail: cell.rail = code; break;
        case Layer::Fish: cell.fish = code; break;
        case Layer::Main:
            cell.main = code;
            // Only the anchor carries the code. The other three keep "R" in `main` and are marked,
            // so that later pieces stay off them and countOnBoard counts the piece once.
            if (isSquarePiece(code))
                for (const auto& [dc, dr] : kSquareRest) grid[indexOf(column + dc, row + dr)].square = true;
            break;
    }
}

// Generators where new candies enter against the fall: at the top of every
// column run ("top"), only at the top of each column's highest run
// ("upper", lower runs are fed by routes), at the bottom ("bottom", for
// boards falling up) or along one side ("left"/"right", for boards falling
// sideways). Exits at the bottom of every column run.
void markGenerators(Grid& grid, const BoardPlan& plan) {
    for (int c = 0; c < kColumns; ++c) {
        bool seenRun = false;
        // Goes from the top down, so that seenRun tells whether a higher run of this column has
        // been met. With a hole at row 4 only, "top" marks rows 8 and 3, "upper" marks row 8
        // alone, and the exits fall on rows 5 and 0.
        for (int r = kRows - 1; r >= 0; --r) {
            Cell& cell = grid[indexOf(c, r)];
            if (!cell.exists) continue;
            const bool topOfRun = r == 8 || !grid[indexOf(c, r + 1)].exists;
            const bool bottomOfRun = r == 0 || !grid[indexOf(c, r - 1)].exists;
            if (plan.generators == "top") cell.generator = topOfRun;
            else if (plan.generators == "upper") cell.generator = topOfRun && !seenRun;
            else if (plan.generators == "bottom") cell.generator = bottomOfRun;
            else if (plan.generators == "left") cell.generator = c == 0 || !grid[indexOf(c - 1, r)].exists;
            else if (plan.generators == "right") cell.generator = c == 8 || !grid[indexOf(c + 1, r)].exists;
            if (topOfRun) seenRun = true;
            if (plan.exits && bottomOfRun) cell.exit = true;
            cell.fall = plan.fall;
        }
    }
}

// A fixed start that already holds a line of three or a square of fixed
// candies would be removed before the player moves: refuse it.
std::string fixedMatchIn(const Grid& grid) {
    // Off the board, in a hole, or on anything but a fixed plain candy this gives an empty string.
    // That never equals the candy compared with, so the tests below can look past the edge without
    // checks of their own.
    auto fixedCode = [&](int c, int r) -> std::string {
        if (c < 0 || c > 8 || r < 0 || r > 8) return "";
        const Cell& cell = grid[indexOf(c, r)];
        return cell.exists && cell.fixed && isPlainCandy(cell.main) ? cell.main : "";
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const std::string k = fixedCode(c, r);
            if (k.empty()) continue;
            // Looking right and up is enough: every cell is visited, so each line is found from
            // its left or lower end and each square from its lower left corner.
            const bool line = (fixedCode(c + 1, r) == k && fixedCode(c + 2, r) == k) || (fixedCode(c, r + 1) == k && fixedCode(c, r + 2) == k);
            const bool square = fixedCode(c + 1, r) == k && fixedCode(c, r + 1) == k && fixedCode(c + 1, r + 1) == k;
            if (line || square) return k + " at " + std::to_string(c) + "," + std::to_string(r);
        }
    }
    return "";
}

// The part of a board that needs no random numbers: which cells exist, where candies enter and
// leave, and which way they fall. buildGrid goes on from it and viewShape shows it as it is.
std::optional<Grid> shapeGrid(const Curriculum& curriculum, const BoardPlan& plan, std::string& error) {
    auto shape = curriculum.shapes.find(plan.shape);
    if (shape == curriculum.shapes.end()) {
        error = "unknown shape '" + plan.shape + "'";
        return std::nullopt;
    }
    if (plan.generators != "top" && plan.generators != "upper" && plan.generators != "bottom" && plan.generators != "left" &&
        plan.generators != "right") {
        error = "generators must be top, upper, bottom, left or right, not '" + plan.generators + "'";
        return std::nullopt;
    }
    Grid grid;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) grid[indexOf(c, r)].exists = shape->second[8 - r][c] == '.';
    // Must follow the loop above, as it looks at the neighbours of each cell to find where runs
    // begin and end.
    markGenerators(grid, plan);
    return grid;
}

std::optional<Grid> buildGrid(const Curriculum& curriculum, const BoardPlan& plan, Random& random, std::string& error) {
    auto shaped = shapeGrid(curriculum, plan, error);
    if (!shaped) return std::nullopt;
    // A reference into `shaped`, so all the changes below are in the grid returned at the end.
    Grid& grid = *shaped;
    if (plan.fixedPattern) {
        // From two rows below the lowest planted candy up to the top, four
        // colours in a pattern that never lines up three, nor after any
        // column drops by some rows (neighbours in a row always differ),
        // nor when a guided swap moves one of them by a cell. The planted
        // colours lie outside it, so a guided match is exactly what was
        // planted, and what falls onto the later steps' candies is fixed.
        int lowest = 8;
        for (const std::string& p : plan.plant) {
            int c = 0, r = 0;
            const auto at = p.find('@');
            // A malformed plant is only passed over here; the loop that plants the candies reports
            // it.
            if (at == std::string::npos || !readCell(p.substr(at + 1), c, r)) continue;
            lowest = std::min(lowest, r);
        }
        for (int i = 0; i < kCells; ++i) {
            const int c = i % kColumns, r = i / kColumns;
            // With the lowest plant in row 4 the pattern starts at row 2.
            if (r < lowest - 2) continue;
            // Uses N2 to N5. Row 0 reads N2 N3 N4 N5 N2 and on, and row 1 is the same shifted by
            // two, starting N4 N5 N2; at (3, 2) the sum is 7, the remainder 3 and the code N5.
            grid[i].main = "N" + std::to_string(2 + (c + 2 * r) % 4);
            grid[i].fixed = true;
            grid[i].pattern = true;
        }
    }
    // Runs after the pattern so that the planted candies replace it. Clearing the pattern mark
    // makes accepts() keep later blockers and chains off a planted candy that a guided step relies
    // on.
    for (const std::string& p : plan.plant) {
        const auto at = p.find('@');
        int c = 0, r = 0;
        if (at == std::string::npos || !readCell(p.substr(at + 1), c, r) || !grid[indexOf(c, r)].exists) {
            error = "bad plant '" + p + "' (want CODE@C,R on a cell)";
            return std::nullopt;
        }
        grid[indexOf(c, r)].main = p.substr(0, at);
        grid[indexOf(c, r)].fixed = true;
        grid[indexOf(c, r)].pattern = false;
    }
    // Checked before the placements go in, so a pattern candy that a blocker will replace still
    // counts.
    if (const std::string m = fixedMatchIn(grid); !m.empty()) {
        error = "the fixed candies already match: " + m;
        return std::nullopt;
    }
    // The order of the plan matters: each phrase sees the pieces of those before it, and all draw
    // from the one random sequence. Swapping two phrases can therefore change which cells both of
    // them get.
    for (const Placement& p : plan.place) {
        auto cells = resolveAt(grid, p, random, error);
        if (!cells) return std::nullopt;
        for (int i : *cells) {
            // Two squares the same phrase names may overlap: the first one wins.
            if (isSquarePiece(p.piece) && !acceptsAt(grid, i, p.piece)) continue;
            putPiece(grid, i, p.piece);
        }
    }
    return shaped;
}

std::vector<std::string> tokensOf(const Cell& cell) {
    // A hole is the single token "0", whatever the pattern may have written into its layers.
    if (!cell.exists) return {"0"};
    std::vector<std::string> t;
    for (const std::string* s :
         {&cell.floor, &cell.main, &cell.cover, &cell.tunnel, &cell.chain, &cell.lock, &cell.rail, &cell.fish, &cell.wallRight, &cell.wallTop, &cell.route})
        if (!s->empty()) t.push_back(*s);
    if (cell.generator) t.push_back("G");
    if (cell.exit) t.push_back("BDE");
    if (!cell.fall.empty()) t.push_back(cell.fall);
    return t;
}

// The families a board shows, by its pieces and rules.
void addFamiliesOf(const Grid& grid, const BoardPlan& plan, std::set<std::string>& out) {
    auto starts = [](const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; };
    bool holes = false;
    for (const Cell& cell : grid) {
        if (!cell.exists) {
            holes = true;
            continue;
        }
        // The main piece names at most one family per cell, the first test that matches; the
        // layers above it are tested separately, so a cell can add several. A set takes the names
        // because most of them recur from cell to cell and from board to board.
        const std::string& m = cell.main;
        if (cell.floor == "B1" || cell.floor == "B2") out.insert("tiles");
        if (cell.floor == "J") out.insert("jelly");
        if (!cell.cover.empty()) out.insert("covers");
        if (!cell.wallRight.empty() || !cell.wallTop.empty()) out.insert("walls");
        if (!cell.tunnel.empty()) out.insert("tunnels");
        if (!cell.route.empty()) out.insert("routes");
        if (!cell.chain.empty() || !cell.lock.empty()) out.insert("chains");
        if (!cell.rail.empty()) out.insert("conveyors");
        if (!cell.fish.empty()) out.insert("buried_figures");
        if (starts(m, "O2.")) out.insert("blocks");
        else if (starts(m, "BK")) out.insert("books");
        else if (starts(m, "N0D")) out.insert("items");
        else if (starts(m, "ROOM") || (m.size() == 2 && m[0] == 'K')) out.insert("keys_rooms");
        else if (m == "UM") out.insert("umbrellas");
        else if (starts(m, "YARN")) out.insert("yarn");
        else if (starts(m, "CANDLE")) out.insert("candles");
        else if (starts(m, "SAFE")) out.insert("safes");
        else if (m == "O5") out.insert("gingerbread_men");
        else if (starts(m, "O8")) out.insert("dirt");
        else if (m == "O6") out.insert("choco_makers");
        else if (m == "FOAM") out.insert("foam");
        else if (m == "O4") out.insert("crows");
        else if (m == "O7") out.insert("capped_crows");
        else if (starts(m, "O3.")) out.insert("pinatas");
        else if (m.size() == 3 && m[0] == 'N' && (m[2] == 'H' || m[2] == 'V' || m[2] == 'B' || m[2] == 'W' || m[2] == 'L'))
            out.insert("given_specials");
    }
    // Holes and the rules below belong to the board as a whole, so they are added once, after the
    // cells.
    if (holes) out.insert("holes");
    if (!plan.road.empty()) out.insert("milk_road");
    if (!plan.moving.empty()) out.insert("sliding_boards");
    if (!plan.rotation.empty()) out.insert("turning_boards");
    if (!plan.drop.empty()) out.insert("rain");
    if (plan.fall == "DU") out.insert("fall_up");
    else if (!plan.fall.empty()) out.insert("fall_sideways");
}

std::string weightsFor(int colours) {
    std::string s;
    // The first `colours` of the six places get weight 10 and the rest 0: four colours give
    // "10,10,10,10,0,0".
    for (int k = 0; k < 6; ++k) s += (k ? "," : "") + std::string(k < colours ? "10" : "0");
    return s;
}

// How many pieces of the target family `code` stand on the board.
int countOnBoard(const Grid& grid, const std::string& code) {
    // Families written with a prefix are counted whole: a target of one O2 code counts every O2
    // piece, and B1 and B2 count together. For O8 only eight-character codes ending in ".C1"
    // count; the length is tested before substr, which throws when its start lies past the end.
    // Codes without a rule of their own must match `main` exactly.
    int n = 0;
    for (const Cell& cell : grid) {
        if (!cell.exists) continue;
        // A chocolate maker never leaves its cell: the tile under it stays.
        if (code == "B1" || code == "B2") n += (cell.floor == "B1" || cell.floor == "B2") && cell.main != "O6";
        else if (code == "J") n += cell.floor == "J";
        else if (code == "O1") n += cell.cover == "O1";
        else if (code.rfind("O2", 0) == 0) n += cell.main.rfind("O2", 0) == 0;
        else if (code.rfind("BK", 0) == 0) n += cell.main.rfind("BK", 0) == 0;
        else if (code.rfind("ROOM", 0) == 0) n += cell.main.rfind("ROOM", 0) == 0;
        else if (code.rfind("CANDLE", 0) == 0) n += cell.main.rfind("CANDLE", 0) == 0;
        else if (code.rfind("SAFE", 0) == 0) n += cell.main.rfind("SAFE", 0) == 0;
        else if (code.rfind("YARN.", 0) == 0) n += cell.main.rfind("YARN.", 0) == 0;
        else if (code == "O8") n += cell.main.rfind("O8.", 0) == 0 && cell.main.size() == 8 && cell.main.substr(5) == ".C1";
        else if (code == "RB") n += !cell.fish.empty();
        else if (code.size() == 2 && code[0] == 'L') n += cell.lock == code;
        else n += cell.main == code;
    }
    return n;
}

// Cells jelly can still spread to: no floor, cover or blocker in the way.
int jellyRoom(const Grid& grid) {
    // A cell counts when its floor and cover are empty and it holds "R" or a plain candy, so cells
    // that already have jelly are not included.
    int n = 0;
    for (const Cell& cell : grid)
        n += cell.exists && cell.floor.empty() && cell.cover.empty() && (cell.main == "R" || isPlainCandy(cell.main));
    return n;
}

// Turns the plan's targets into "CODE:N,CODE:N". Counts are taken from the first board alone, so
// "all" does not include pieces on later boards. A plan without targets gives an empty string and
// no error.
std::optional<std::string> resolveTargets(const LevelPlan& plan, const Grid& first, std::string& error) {
    std::string out;
    for (const std::string& t : plan.targets) {
        const auto colon = t.find(':');
        if (colon == std::string::npos || colon == 0) {
            error = "bad target '" + t + "' (want CODE:N, CODE:all or J:fill P)";
            return std::nullopt;
        }
        const std::string code = t.substr(0, colon), count = t.substr(colon + 1);
        int n = 0;
        if (count == "all") {
            n = countOnBoard(first, code);
        } else if (count.rfind("fill ", 0) == 0 && toInt(count.substr(5))) {
            // Whole-number division drops the fraction: 61 free cells at "fill 50" give 30.
            n = jellyRoom(first) * *toInt(count.substr(5)) / 100;
        } else if (auto v = toInt(count)) {
            n = *v;
        }
        // A count that could not be read leaves n at 0, so it ends here together with "all" of a
        // piece the board does not have and with a fill that rounds down to nothing.
        if (n <= 0) {
            error = "target '" + t + "' gives no count";
            return std::nullopt;
        }
        out += (out.empty() ? "" : ",") + code + ":" + std::to_string(n);
    }
    return out;
}

}  // namespace

std::optional<BuiltLevel> buildLevel(const Curriculum& curriculum, const LevelPlan& plan, std::string& error) {
    // The level number goes into the seed, so each level has a sequence of its own and editing one
    // leaves the others as they were. The boards of a level share it, so a changed random
    // placement on the first board can move those on the next.
    Random random(curriculum.seed ^ (static_cast<uint64_t>(plan.gid) * 0x100000001B3ull));
    BuiltLevel level;
    level.gid = plan.gid;
    level.mode = plan.mode;
    level.moves = plan.moves;
    level.band = plan.band;
    // Starts from the families the plan names itself; the boards add what they show. The set
    // removes repeats and keeps the final list in alphabetical order.
    std::set<std::string> families(plan.families.begin(), plan.families.end());
    if (plan.boards.size() > 1) families.insert("boards");
    if (plan.colours == 6) families.insert("six_colours");
    std::optional<Grid> firstGrid;
    for (std::size_t b = 0; b < plan.boards.size(); ++b) {
        auto grid = buildGrid(curriculum, plan.boards[b], random, error);
        if (!grid) {
            error = "level " + std::to_string(plan.gid) + " board " + std::to_string(b + 1) + ": " + error;
            return std::nullopt;
        }
        // A copy kept for the targets, which are counted once all the boards are built. The plan
        // must have at least one board, since this is read without a check afterwards.
        if (!firstGrid) firstGrid = grid;
        addFamiliesOf(*grid, plan.boards[b], families);
        const BoardPlan& bp = plan.boards[b];
        BuiltBoard board;
        for (int i = 0; i < kCells; ++i) board.tokens[i] = tokensOf((*grid)[i]);
        // A board's own weights win over the even ones derived from the level's number of colours.
        board.dropWeights = bp.weights.empty() ? weightsFor(plan.colours) : bp.weights;
        board.drop = bp.drop;
        board.road = bp.road;
        board.moving = bp.moving;
        board.rotation = bp.rotation;
        level.boards.push_back(board);
    }
    level.families.assign(families.begin(), families.end());
    auto collect = resolveTargets(plan, *firstGrid, error);
    if (!collect) {
        error = "level " + std::to_string(plan.gid) + ": " + error;
        return std::nullopt;
    }
    level.collect = *collect;
    // A probe overrides the tuned budget, and the tuned budget overrides the plan's. This must be
    // settled before the stars, whose default is worked out from level.moves.
    if (curriculum.probeMoves > 0) level.moves = curriculum.probeMoves;
    else if (auto tuned = curriculum.tuning.find(plan.gid); tuned != curriculum.tuning.end()) level.moves = tuned->second.moves;
    // Tuned stars belong to the tuned budget, so a probe with another number of moves does not use
    // them; it falls back to the plan's stars or the default. By default 20 moves give thresholds
    // of 6000, 30000 and 50000.
    if (auto tuned = curriculum.tuning.find(plan.gid); tuned != curriculum.tuning.end() && curriculum.probeMoves == 0) {
        level.stars = tuned->second.stars;
    } else if (plan.stars) {
        level.stars = *plan.stars;
    } else {
        // Per move of the budget: 300 points for one star (below every win
        // of the greedy check player, whose wins score 600 to 9000 a move,
        // 2000 in the middle), 1500 for two, 2500 for three.
        level.stars = {level.moves * 300, level.moves * 1500, level.moves * 2500};
    }
    return level;
}

// Stops at the shape, without planted candies or placements, so it needs no random numbers and
// works even when the plan's pieces could not be placed. It fails only for an unknown shape or
// generator rule.
std::optional<ShapeView> viewShape(const Curriculum& curriculum, const BoardPlan& plan, std::string& error) {
    auto grid = shapeGrid(curriculum, plan, error);
    if (!grid) return std::nullopt;
    ShapeView view;
    for (int i = 0; i < kCells; ++i) {
        view.exists[i] = (*grid)[i].exists;
        view.generator[i] = (*grid)[i].generator;
    }
    return view;
}

}  // namespace levelgen
