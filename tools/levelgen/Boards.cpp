// Building a level from its plan: the shape's holes, generators and exits,
// the fixed candies of guided levels, the placements, then the targets and
// star thresholds.

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "Levelgen.h"

namespace levelgen {

uint64_t Random::next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

namespace {

int indexOf(int column, int row) { return row * kColumns + column; }

// The layers of one cell while it is built.
struct Cell {
    bool exists = false;
    std::string floor, main = "R", cover, wallRight, wallTop, tunnel, route, fall;
    bool generator = false, exit = false, fixed = false;
};

using Grid = std::array<Cell, kCells>;

enum class Layer { Floor, Main, Cover, WallRight, WallTop, Tunnel, Route };

Layer layerOf(const std::string& code) {
    if (code == "B1" || code == "B2" || code == "J") return Layer::Floor;
    if (code == "O1") return Layer::Cover;
    if (code == "WR") return Layer::WallRight;
    if (code == "WT") return Layer::WallTop;
    if (code.size() == 3 && code.rfind("TN", 0) == 0) return Layer::Tunnel;
    if (code.rfind("ROUTE0", 0) == 0) return Layer::Route;
    return Layer::Main;
}

bool isPlainCandy(const std::string& code) { return code.size() == 2 && code[0] == 'N' && code[1] >= '1' && code[1] <= '6'; }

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
// (new candies must be able to enter) and off pieces already placed.
bool accepts(const Cell& cell, const std::string& code) {
    if (!cell.exists) return false;
    switch (layerOf(code)) {
        case Layer::Floor: return cell.floor.empty();
        case Layer::Cover: return cell.cover.empty() && cell.main == "R";
        case Layer::WallRight:
        case Layer::WallTop: return true;
        case Layer::Tunnel: return cell.tunnel.empty() && cell.cover.empty() && cell.main == "R" && !cell.generator;
        case Layer::Route: return cell.route.empty();
        case Layer::Main: return !cell.generator && !cell.exit && cell.main == "R" && cell.cover.empty();
    }
    return false;
}

// The cells an "at" phrase names, in cell-index order (random picks in the
// order drawn).
std::optional<std::vector<int>> resolveAt(const Grid& grid, const Placement& p, Random& random, std::string& error) {
    const std::vector<std::string> w = words(p.at);
    std::vector<int> cells;
    auto fail = [&]() -> std::optional<std::vector<int>> {
        error = "bad placement '" + p.at + "' for " + p.piece;
        return std::nullopt;
    };
    if (w.empty()) return fail();
    auto everyCell = [&](auto&& keep) {
        for (int i = 0; i < kCells; ++i)
            if (keep(i % kColumns, i / kColumns) && accepts(grid[i], p.piece)) cells.push_back(i);
    };
    int a = 0, b = 0;
    if ((w[0] == "rows" || w[0] == "cols") && w.size() == 2 && readRange(w[1], a, b)) {
        const bool rows = w[0] == "rows";
        everyCell([&](int c, int r) { return (rows ? r : c) >= a && (rows ? r : c) <= b; });
    } else if (w[0] == "checker" && w.size() == 3 && w[1] == "rows" && readRange(w[2], a, b)) {
        everyCell([&](int c, int r) { return r >= a && r <= b && (c + r) % 2 == 0; });
    } else if (w[0] == "centre" && w.size() == 2 && toInt(w[1]) && *toInt(w[1]) >= 1 && *toInt(w[1]) <= 9) {
        const int n = *toInt(w[1]);
        const int lo = 4 - (n - 1) / 2, hi = lo + n - 1;
        everyCell([&](int c, int r) { return c >= lo && c <= hi && r >= lo && r <= hi; });
    } else if (w[0] == "border" && w.size() == 1) {
        everyCell([&](int c, int r) { return c == 0 || c == 8 || r == 0 || r == 8; });
    } else if (w[0] == "cells" && w.size() >= 2) {
        for (std::size_t k = 1; k < w.size(); ++k) {
            int c = 0, r = 0;
            if (!readCell(w[k], c, r)) return fail();
            if (!accepts(grid[indexOf(c, r)], p.piece)) {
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
            if (i / kColumns >= a && i / kColumns <= b && accepts(grid[i], p.piece)) pool.push_back(i);
        if (static_cast<int>(pool.size()) < *n) {
            error = "only " + std::to_string(pool.size()) + " cells can take " + p.piece + " for '" + p.at + "'";
            return std::nullopt;
        }
        for (int k = 0; k < *n; ++k) {
            const int pick = random.below(static_cast<int>(pool.size()));
            cells.push_back(pool[pick]);
            pool.erase(pool.begin() + pick);
        }
    } else {
        return fail();
    }
    return cells;
}

void putPiece(Grid& grid, int index, const std::string& code) {
    Cell& cell = grid[index];
    const int column = index % kColumns, row = index / kColumns;
    switch (layerOf(code)) {
        case Layer::Floor: cell.floor = code; break;
        case Layer::Cover: cell.cover = code; break;
        case Layer::WallRight:
            if (column < 8 && grid[indexOf(column + 1, row)].exists) cell.wallRight = code;
            break;
        case Layer::WallTop:
            if (row < 8 && grid[indexOf(column, row + 1)].exists) cell.wallTop = code;
            break;
        case Layer::Tunnel: cell.tunnel = code; break;
        case Layer::Route: cell.route = code; break;
        case Layer::Main: cell.main = code; break;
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
    auto fixedCode = [&](int c, int r) -> std::string {
        if (c < 0 || c > 8 || r < 0 || r > 8) return "";
        const Cell& cell = grid[indexOf(c, r)];
        return cell.exists && cell.fixed && isPlainCandy(cell.main) ? cell.main : "";
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const std::string k = fixedCode(c, r);
            if (k.empty()) continue;
            const bool line = (fixedCode(c + 1, r) == k && fixedCode(c + 2, r) == k) || (fixedCode(c, r + 1) == k && fixedCode(c, r + 2) == k);
            const bool square = fixedCode(c + 1, r) == k && fixedCode(c, r + 1) == k && fixedCode(c + 1, r + 1) == k;
            if (line || square) return k + " at " + std::to_string(c) + "," + std::to_string(r);
        }
    }
    return "";
}

std::optional<Grid> buildGrid(const Curriculum& curriculum, const BoardPlan& plan, Random& random, std::string& error) {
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
    markGenerators(grid, plan);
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
            if (at == std::string::npos || !readCell(p.substr(at + 1), c, r)) continue;
            lowest = std::min(lowest, r);
        }
        for (int i = 0; i < kCells; ++i) {
            const int c = i % kColumns, r = i / kColumns;
            if (r < lowest - 2) continue;
            grid[i].main = "N" + std::to_string(2 + (c + 2 * r) % 4);
            grid[i].fixed = true;
        }
    }
    for (const std::string& p : plan.plant) {
        const auto at = p.find('@');
        int c = 0, r = 0;
        if (at == std::string::npos || !readCell(p.substr(at + 1), c, r) || !grid[indexOf(c, r)].exists) {
            error = "bad plant '" + p + "' (want CODE@C,R on a cell)";
            return std::nullopt;
        }
        grid[indexOf(c, r)].main = p.substr(0, at);
        grid[indexOf(c, r)].fixed = true;
    }
    if (const std::string m = fixedMatchIn(grid); !m.empty()) {
        error = "the fixed candies already match: " + m;
        return std::nullopt;
    }
    for (const Placement& p : plan.place) {
        auto cells = resolveAt(grid, p, random, error);
        if (!cells) return std::nullopt;
        for (int i : *cells) putPiece(grid, i, p.piece);
    }
    return grid;
}

std::vector<std::string> tokensOf(const Cell& cell) {
    if (!cell.exists) return {"0"};
    std::vector<std::string> t;
    for (const std::string* s : {&cell.floor, &cell.main, &cell.cover, &cell.tunnel, &cell.wallRight, &cell.wallTop, &cell.route})
        if (!s->empty()) t.push_back(*s);
    if (cell.generator) t.push_back("G");
    if (cell.exit) t.push_back("BDE");
    if (!cell.fall.empty()) t.push_back(cell.fall);
    return t;
}

std::string weightsFor(int colours) {
    std::string s;
    for (int k = 0; k < 6; ++k) s += (k ? "," : "") + std::string(k < colours ? "10" : "0");
    return s;
}

// How many pieces of the target family `code` stand on the board.
int countOnBoard(const Grid& grid, const std::string& code) {
    int n = 0;
    for (const Cell& cell : grid) {
        if (!cell.exists) continue;
        if (code == "B1" || code == "B2") n += cell.floor == "B1" || cell.floor == "B2";
        else if (code == "J") n += cell.floor == "J";
        else if (code == "O1") n += cell.cover == "O1";
        else if (code.rfind("O2", 0) == 0) n += cell.main.rfind("O2", 0) == 0;
        else if (code.rfind("BK", 0) == 0) n += cell.main.rfind("BK", 0) == 0;
        else n += cell.main == code;
    }
    return n;
}

// Cells jelly can still spread to: no floor, cover or blocker in the way.
int jellyRoom(const Grid& grid) {
    int n = 0;
    for (const Cell& cell : grid)
        n += cell.exists && cell.floor.empty() && cell.cover.empty() && (cell.main == "R" || isPlainCandy(cell.main));
    return n;
}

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
            n = jellyRoom(first) * *toInt(count.substr(5)) / 100;
        } else if (auto v = toInt(count)) {
            n = *v;
        }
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
    Random random(curriculum.seed ^ (static_cast<uint64_t>(plan.gid) * 0x100000001B3ull));
    BuiltLevel level;
    level.gid = plan.gid;
    level.mode = plan.mode;
    level.moves = plan.moves;
    std::optional<Grid> firstGrid;
    for (std::size_t b = 0; b < plan.boards.size(); ++b) {
        auto grid = buildGrid(curriculum, plan.boards[b], random, error);
        if (!grid) {
            error = "level " + std::to_string(plan.gid) + " board " + std::to_string(b + 1) + ": " + error;
            return std::nullopt;
        }
        if (!firstGrid) firstGrid = grid;
        BuiltBoard board;
        for (int i = 0; i < kCells; ++i) board.tokens[i] = tokensOf((*grid)[i]);
        board.dropWeights = weightsFor(plan.colours);
        board.drop = plan.boards[b].drop;
        level.boards.push_back(board);
    }
    auto collect = resolveTargets(plan, *firstGrid, error);
    if (!collect) {
        error = "level " + std::to_string(plan.gid) + ": " + error;
        return std::nullopt;
    }
    level.collect = *collect;
    if (plan.stars) {
        level.stars = *plan.stars;
    } else {
        // Per move of the budget: 300 points for one star (below every win
        // of the greedy check player, whose wins score 600 to 9000 a move,
        // 2000 in the middle), 1500 for two, 2500 for three.
        level.stars = {plan.moves * 300, plan.moves * 1500, plan.moves * 2500};
    }
    return level;
}

}  // namespace levelgen
