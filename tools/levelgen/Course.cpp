// The designed levels: each one either teaches a family on a plain board
// with generous moves, or combines families already taught on a board of
// its own. Every choice (which families, the shape, where each piece goes)
// is drawn from the level's own seeded generator through design rules, so
// the same curriculum gives the same levels on every machine.

#include <algorithm>
#include <functional>
#include <set>

#include "Levelgen.h"

namespace levelgen {

namespace {

// Cells are numbered row by row from the bottom, and columnOf and rowOf undo it. With nine
// columns, column 4 of row 2 is cell 22, and 22 gives back 4 and 2. There is no range check, so
// test with onGrid first where a position may lie outside.
int cellAt(int column, int row) { return row * kColumns + column; }
int columnOf(int index) { return index % kColumns; }
int rowOf(int index) { return index / kColumns; }
bool onGrid(int column, int row) { return column >= 0 && column < kColumns && row >= 0 && row < kRows; }

// Cells are written as column,row pairs after the word "cells", so cell 22 becomes "cells 4,2". An
// empty list would give the bare word, which is why place skips it.
std::string cellList(const std::vector<int>& cells) {
    std::string s = "cells";
    for (int i : cells) s += " " + std::to_string(columnOf(i)) + "," + std::to_string(rowOf(i));
    return s;
}

// Families that set the level's game mode; a level has at most one.
const std::map<std::string, int>& modeFamilies() {
    // The table serves twice: compatible refuses two families that are both in it, and design
    // reads the level's mode from it. A new family that sets a mode must be added here for either
    // to work.
    static const std::map<std::string, int> kModes = {{"items", 1},    {"buried_figures", 2}, {"witch", 3}, {"mode4", 4}, {"milk_road", 5},
                                                      {"mode6", 6},    {"mode7", 7},          {"jelly", 8}, {"dirt", 9}};
    return kModes;
}

// Families that need the whole grid's rows and columns as they are: they
// pick their own board shape or run across the board.
bool needsFullBoard(const std::string& f) {
    return f == "conveyors" || f == "sliding_boards" || f == "turning_boards" || f == "milk_road" || f == "routes" || f == "dirt";
}

// Families that change where candies enter and fall; they combine only with
// pieces that stay put or fall like candies.
bool changesFall(const std::string& f) { return f == "fall_up" || f == "fall_sideways" || f == "routes"; }

// A family that is not listed is refused beside a changed fall, so a new family stays apart from
// those until it is added here.
bool fallFriendly(const std::string& f) {
    static const std::set<std::string> kFriendly = {"tiles",   "blocks", "covers",       "books",  "walls", "six_colours", "given_specials",
                                                    "candles", "safes",  "choco_makers", "foam",   "crows", "capped_crows", "pinatas",
                                                    "chains",  "yarn",   "jelly",        "witch",  "mode4", "mode6",        "mode7"};
    return kFriendly.count(f) > 0;
}

bool layFloors(const std::string& f) { return f == "tiles" || f == "jelly" || f == "buried_figures"; }

// Tests a candidate against each family already chosen. The families come in the order they were
// drawn, so the uneven rules are written both ways round. For example, items with jelly is refused
// because both set a mode, while tiles with jelly passes. The ban on repeats also keeps a builder
// from running twice on one board.
bool compatible(const std::vector<std::string>& chosen, const std::string& f) {
    for (const std::string& c : chosen) {
        if (c == f) return false;
        if (modeFamilies().count(c) && modeFamilies().count(f)) return false;
        if (changesFall(c) && (changesFall(f) || !fallFriendly(f))) return false;
        if (changesFall(f) && !fallFriendly(c)) return false;
        if ((c == "milk_road" && layFloors(f)) || (f == "milk_road" && layFloors(c))) return false;
        if ((c == "dirt" && f == "items") || (c == "items" && f == "dirt")) return false;
        if ((c == "sliding_boards" && (f == "routes" || f == "holes")) || (f == "sliding_boards" && (c == "routes" || c == "holes"))) return false;
        if ((c == "sliding_boards" && f == "milk_road") || (f == "sliding_boards" && c == "milk_road")) return false;
        if ((c == "rain" && changesFall(f)) || (f == "rain" && changesFall(c))) return false;
    }
    return true;
}

// ------------------------------------------------------------ one board's draft

// What the design has put on a board so far, layer by layer, mirroring what
// the builder accepts.
struct Draft {
    // The plan is what leaves the draft; the flags are only the builders' own record of what is
    // taken. A builder that adds to the plan must set the matching flag as well, or a later
    // builder will put something on the same cell.
    BoardPlan plan;
    ShapeView view;
    std::array<bool, kCells> main{}, floor{}, cover{}, chain{}, rail{}, fish{}, exit{}, moving{};
};

// Floor, fish, rail and moving are left out on purpose: a piece may lie on a floor tile, a belt or
// a moving part. Builders whose pieces must stay off belts and moving parts test those flags
// themselves.
bool freeForPiece(const Draft& d, int i) {
    return d.view.exists[i] && !d.view.generator[i] && !d.main[i] && !d.cover[i] && !d.chain[i] && !d.exit[i];
}

// Shared by all boards of a level, so targets gather here across the builders, while slide and
// slideColumns are rewritten for each board that has a sliding part.
struct LevelDraft {
    LevelPlan plan;
    std::vector<Draft> boards;
    std::vector<std::string> targets;
    int strength = 1;   // 1 on a teaching level, rising through the catalogue
    int relief = 0;     // from the tuning table: > 0 easier, < 0 harder
    int colourA = 1, colourB = 2;  // the colours this level's colour targets and coloured pieces use
    std::vector<int> palette;      // the colours that fall
    std::string slide;             // the sliding part the board's shape was cut for ("ABCD:WH")
    std::vector<int> slideColumns;  // the columns it sweeps
};

// Needs a filled palette. design puts in at least four colours before any builder runs.
int anyColour(const LevelDraft& l, Random& random) { return l.palette[static_cast<std::size_t>(random.below(static_cast<int>(l.palette.size())))]; }

// Distinct cells drawn from `pool` (in the order drawn).
std::vector<int> draw(Random& random, std::vector<int> pool, int n) {
    // The pool is a copy, so the caller's list stays whole. If it holds fewer than n cells, all of
    // them come back, and a count of zero or less gives none and uses up no random number.
    std::vector<int> out;
    while (n-- > 0 && !pool.empty()) {
        const int k = random.below(static_cast<int>(pool.size()));
        out.push_back(pool[k]);
        pool.erase(pool.begin() + k);
    }
    return out;
}

// A region drawn by one of a few design rules: a band of rows, a band of
// columns, a centred diamond, a ring, a checker over a rectangle, or a
// scatter mirrored about the middle column. Only cells `keep` accepts.
std::vector<int> region(Random& random, int size, const std::function<bool(int)>& keep, int rowLo = 0, int rowHi = 8) {
    std::vector<int> cells;
    // The grid test comes first because cellAt would turn a column outside the grid into a cell of
    // another row. Repeats are dropped, since mirroring gives the middle column twice.
    auto add = [&](int c, int r) {
        if (!onGrid(c, r) || r < rowLo || r > rowHi) return;
        const int i = cellAt(c, r);
        if (keep(i) && std::find(cells.begin(), cells.end(), i) == cells.end()) cells.push_back(i);
    };
    const int rule = random.below(6);
    // The number of rows allowed, kept at 1 or more because it is passed on as the limit of random
    // draws.
    const int span = std::max(1, rowHi - rowLo + 1);
    if (rule == 0) {  // a band of rows
        const int rows = 1 + random.below(std::min(3, span));
        // The last start still leaves room for the whole band: with rows 0 to 6 allowed and a band
        // of two, it starts at row 0 to 5.
        const int from = rowLo + random.below(std::max(1, span - rows + 1));
        for (int r = from; r < from + rows; ++r)
            for (int c = 0; c < kColumns; ++c) add(c, r);
    } else if (rule == 1) {  // two columns mirrored
        const int c = random.below(4);
        // Columns 0 to 3 pair with 8 to 5, so this rule never touches the middle column.
        for (int r = rowLo; r <= rowHi; ++r) add(c, r), add(8 - c, r);
    } else if (rule == 2) {  // a diamond about a centre
        // The centre stays in columns 2 to 6, so even radius 2 fits across the board. Rows past
        // the limits are cut off by add. A whole diamond has 5 cells at radius 1 and 13 at radius
        // 2.
        const int cr = rowLo + random.below(span), cc = 2 + random.below(5), radius = 1 + random.below(2);
        for (int r = cr - radius; r <= cr + radius; ++r)
            for (int c = cc - radius; c <= cc + radius; ++c)
                if (std::abs(r - cr) + std::abs(c - cc) <= radius) add(c, r);
    } else if (rule == 3) {  // a ring
        const int w = 3 + random.below(3), h = 3 + random.below(2);
        const int c0 = random.below(kColumns - w + 1), r0 = rowLo + random.below(std::max(1, span - h + 1));
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c)
                if (r == r0 || r == r0 + h - 1 || c == c0 || c == c0 + w - 1) add(c, r);
    } else if (rule == 4) {  // a checker over a rectangle
        const int w = 4 + random.below(5), h = 2 + random.below(3);
        const int c0 = random.below(kColumns - w + 1), r0 = rowLo + random.below(std::max(1, span - h + 1));
        const int parity = random.below(2);
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c)
                if ((c + r) % 2 == parity) add(c, r);
    } else {  // a mirrored scatter
        // Each round offers a mirrored pair, so up to twice the size may be gathered before the
        // trim.
        for (int k = 0; k < size; ++k) {
            const int c = random.below(5), r = rowLo + random.below(span);
            add(c, r);
            add(8 - c, r);
        }
    }
    // Trim to the size asked for, keeping the pattern's symmetry where it can.
    while (static_cast<int>(cells.size()) > size + 1) cells.erase(cells.begin() + random.below(static_cast<int>(cells.size())));
    // When the pattern lost too many cells to `keep`, the rest is filled up from any accepted cell
    // in the rows. With size 5 the limit is 2, so one surviving cell is joined by four more. The
    // trim above stops at size + 1, so callers may get one cell more than they asked for, and
    // fewer, even none, where room is short.
    if (static_cast<int>(cells.size()) < std::max(1, size / 2)) {
        std::vector<int> pool;
        for (int i = 0; i < kCells; ++i)
            if (rowOf(i) >= rowLo && rowOf(i) <= rowHi && keep(i) && std::find(cells.begin(), cells.end(), i) == cells.end()) pool.push_back(i);
        for (int i : draw(random, pool, size - static_cast<int>(cells.size()))) cells.push_back(i);
    }
    // Patterns add cells in their own order, mirrored pairs side by side; sorting gives callers
    // and the plan's text one fixed order by cell number.
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Writes to the plan only and sets no flags; marking the cells as taken is left to the caller. An
// empty list adds no entry, so callers need not test for one.
void place(Draft& d, const std::string& code, const std::vector<int>& cells) {
    if (!cells.empty()) d.plan.place.push_back({code, cellList(cells)});
}

// One target per piece code: the play screen counts a piece for the first
// target of its code only.
void addTarget(LevelDraft& l, const std::string& t) {
    // The code is the part before the first colon, and the first target wins whatever its count:
    // after "N3:20", a later "N3:15" is dropped.
    const std::string code = t.substr(0, t.find(':'));
    for (const std::string& have : l.targets)
        if (have.substr(0, have.find(':')) == code) return;
    l.targets.push_back(t);
}

std::string colourCode(int colour) { return "N" + std::to_string(colour); }

void colourTarget(LevelDraft& l, int colour, int count) { addTarget(l, colourCode(colour) + ":" + std::to_string(count)); }

// Relief above 0 takes off a fifth per step and relief below 0 adds a quarter per step, rounded
// down. Base 8 with 3 per strength at strength 3 is 14; relief 1 makes it 11 and relief -1 makes
// it 17. design has already taken relief off the strength, so it counts twice. The result is never
// below 1.
int scaled(const LevelDraft& l, int base, int perStrength) {
    const int n = base + perStrength * (l.strength - 1);
    return std::max(1, l.relief > 0 ? n * (5 - l.relief) / 5 : n * (4 - l.relief) / 4);
}

// ------------------------------------------------------------ the families

using Builder = std::function<void(LevelDraft&, Draft&, Random&)>;

// Puts pieces of one family (a stage drawn for each) on a region; how many.
int mainPieces(Draft& d, Random& random, const std::vector<std::string>& stages, int count, int rowLo, int rowHi) {
    // The region is chosen in full before any cell is marked, then each cell gets its own entry
    // with its own stage. A result of 0 means there was no room, and callers then leave out the
    // target, since nothing on the board could meet it.
    auto cells = region(random, count, [&](int i) { return freeForPiece(d, i); }, rowLo, rowHi);
    for (int i : cells) {
        d.main[i] = true;
        place(d, stages[static_cast<std::size_t>(random.below(static_cast<int>(stages.size())))], {i});
    }
    return static_cast<int>(cells.size());
}

// Both ends are included: prefix "O2." from 1 to 3 gives O2.1, O2.2 and O2.3. Keep `to` at least
// `from`, because mainPieces draws from the list and needs one entry or more.
std::vector<std::string> layers(const std::string& prefix, int from, int to, const char* sep = "") {
    std::vector<std::string> out;
    for (int k = from; k <= to; ++k) out.push_back(prefix + sep + std::to_string(k));
    return out;
}

void buildTiles(LevelDraft& l, Draft& d, Random& random) {
    const int n = scaled(l, 8, 3);
    // Tiles lie beneath the pieces, so only the cell and the floor layer are tested, and a tile
    // may share its cell with a piece from another family.
    auto cells = region(random, std::min(n, 24), [&](int i) { return d.view.exists[i] && !d.floor[i]; });
    std::vector<int> one, two;
    for (int i : cells) {
        d.floor[i] = true;
        (l.strength > 1 && random.below(3) == 0 ? two : one).push_back(i);
    }
    place(d, "B1", one);
    place(d, "B2", two);
    addTarget(l, "B1:all");
}

// Strength raises both the number and the thickest stage: strength 1 asks for 5 pieces of stage 1
// or 2, strength 3 for 9 of stages 1 to 4. Rows 7 and 8 stay free of them. The target is written
// under O2.1 whichever stages were drawn.
void buildBlocks(LevelDraft& l, Draft& d, Random& random) {
    if (mainPieces(d, random, layers("O2.", 1, std::min(5, l.strength + 1)), std::min(scaled(l, 5, 2), 14), 0, 6) > 0) addTarget(l, "O2.1:all");
}

void buildBooks(LevelDraft& l, Draft& d, Random& random) {
    if (mainPieces(d, random, layers("BK", 1, std::min(6, l.strength + 1)), std::min(scaled(l, 5, 2), 12), 0, 6) > 0) addTarget(l, "BK1:all");
}

void buildCovers(LevelDraft& l, Draft& d, Random& random) {
    auto cells = region(random, std::min(scaled(l, 6, 2), 16), [&](int i) { return freeForPiece(d, i); }, 0, 7);
    // Covers have a layer of their own, but freeForPiece tests it, so later pieces keep off these
    // cells just as they do off main pieces.
    for (int i : cells) d.cover[i] = true;
    place(d, "O1", cells);
    if (!cells.empty()) addTarget(l, "O1:all");
}

void buildWalls(LevelDraft&, Draft& d, Random& random) {
    std::vector<int> cells;
    const bool right = random.below(2) == 0;
    // The line stays within 1 to 6 so that the cell beyond it is on the grid. The run starts at 0
    // to 3 and ends between from + 3 and 7, so it spans at least four cells before missing ones
    // are left out.
    const int line = 1 + random.below(6), from = random.below(4), to = from + 3 + random.below(5 - from);
    for (int k = from; k <= std::min(8, to); ++k) {
        const int i = right ? cellAt(line, k) : cellAt(k, line);
        const int beyond = right ? cellAt(line + 1, k) : cellAt(k, line + 1);
        // Both sides of the edge must be still, or a sliding or turning part would carry one side
        // away from the wall. No flag is set, because a wall stands between cells and takes no
        // room.
        if (d.view.exists[i] && !d.moving[i] && !d.moving[beyond]) cells.push_back(i);
    }
    place(d, right ? "WR" : "WT", cells);
}

void buildGivenSpecials(LevelDraft& l, Draft& d, Random& random) {
    static const char* const kKinds[] = {"H", "V", "B"};
    const int n = 1 + random.below(2);
    for (int k = 0; k < n; ++k) {
        // The pool is built anew each round because the cell just taken is no longer free.
        std::vector<int> pool;
        for (int i = 0; i < kCells; ++i)
            if (freeForPiece(d, i) && rowOf(i) >= 2 && rowOf(i) <= 6) pool.push_back(i);
        auto cell = draw(random, pool, 1);
        if (cell.empty()) return;
        d.main[cell[0]] = true;
        const bool wipe = random.below(5) == 0;
        place(d, wipe ? "N0W" : colourCode(1 + random.below(l.plan.colours)) + kKinds[random.below(3)], cell);
    }
}

void buildTunnels(LevelDraft&, Draft& d, Random& random) {
    // These limits keep the mark within columns 2 to 6 and rows 2 to 6. Cells already in use are
    // left out, so the tunnel can be shorter than the length drawn, or missing.
    const int column = 2 + random.below(5), from = 2 + random.below(3), length = 2 + random.below(2);
    std::vector<int> cells;
    for (int r = from; r < from + length; ++r)
        if (freeForPiece(d, cellAt(column, r)) && !d.moving[cellAt(column, r)] && !d.rail[cellAt(column, r)]) cells.push_back(cellAt(column, r));
    for (int i : cells) d.main[i] = true;  // a tunnel mark takes its cell's pieces out of play
    place(d, "TN2", cells);
}

void buildRain(LevelDraft& l, Draft& d, Random& random) {
    // Searching from the top down finds the highest generator of each column; at most two of these
    // columns are then used.
    std::vector<int> tops;
    for (int c = 0; c < kColumns; ++c)
        for (int r = kRows - 1; r >= 0; --r)
            if (d.view.generator[cellAt(c, r)]) {
                tops.push_back(cellAt(c, r));
                break;
            }
    std::string drop;
    // For column 4, row 8 and colours 1 and 3, the entry reads GS|48=N1-3:N3-1. Column and row are
    // one digit each, so they need no separator. The target asks for colourA, the colour given the
    // larger number.
    for (int i : draw(random, tops, 2)) {
        drop += (drop.empty() ? "" : ",") + std::string("GS|") + std::to_string(columnOf(i)) + std::to_string(rowOf(i)) + "=" +
                colourCode(l.colourA) + "-3:" + colourCode(l.colourB) + "-1";
    }
    d.plan.drop = drop;
    colourTarget(l, l.colourA, scaled(l, 25, 5));
}

// This changes only the plan. design runs such builders first and then takes the view again, so
// that the other families see the generators at the bottom.
void buildFallUp(LevelDraft&, Draft& d, Random&) {
    d.plan.fall = "DU";
    d.plan.generators = "bottom";
}

void buildFallSideways(LevelDraft&, Draft& d, Random& random) {
    const bool left = random.below(2) == 0;
    // Generators stand on the side the candies come from, opposite to the fall, so the two
    // settings must change together.
    d.plan.fall = left ? "DL" : "DR";
    d.plan.generators = left ? "right" : "left";
}

void buildJelly(LevelDraft& l, Draft& d, Random& random) {
    std::vector<int> pool;
    // A seed needs a cell clear of floor tiles, pieces and covers. design runs the builders one
    // after another, so only what earlier ones placed is seen here.
    for (int i = 0; i < kCells; ++i)
        if (d.view.exists[i] && !d.floor[i] && !d.main[i] && !d.cover[i]) pool.push_back(i);
    const auto seeds = draw(random, pool, 1 + random.below(2));
    for (int i : seeds) d.floor[i] = true;
    place(d, "J", seeds);
    // The amount to fill grows with strength, from 35 at strength 1 to 60 at strength 6.
    addTarget(l, "J:fill " + std::to_string(std::min(60, 30 + 5 * l.strength)));
}

void buildItems(LevelDraft& l, Draft& d, Random& random) {
    d.plan.exits = true;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (d.view.exists[cellAt(c, r)]) {
                // A cell is marked and then unmarked if there is a cell right below it, so what
                // stays is the foot of each unbroken run. In a column with a hole at row 3, both
                // row 0 and row 4 are exits. freeForPiece refuses exits, so later builders keep
                // them clear.
                d.exit[cellAt(c, r)] = true;
                if (r > 0 && d.view.exists[cellAt(c, r - 1)]) d.exit[cellAt(c, r)] = false;
            }
    // One variant serves the whole board, because the target names that exact code, as in
    // "N0D.2:all".
    const std::string item = "N0D." + std::to_string(1 + random.below(3));
    std::vector<int> pool;
    for (int i = 0; i < kCells; ++i)
        if (freeForPiece(d, i) && rowOf(i) >= 5 && rowOf(i) <= 7) pool.push_back(i);
    auto cells = draw(random, pool, std::min(4, l.strength + random.below(2)));
    for (int i : cells) d.main[i] = true;
    place(d, item, cells);
    if (!cells.empty()) addTarget(l, item + ":all");
}

// The palette is filled before the builders run, so design raises the colour count itself as well;
// set only here, colour 6 would be missing from the palette.
void buildSixColours(LevelDraft& l, Draft&, Random&) { l.plan.colours = 6; }

// Chain groups of one to three cells in a line, a padlock of a falling
// colour on one or two of them.
void buildChains(LevelDraft& l, Draft& d, Random& random) {
    const int groups = std::min(4, 1 + l.strength / 2 + random.below(2));
    std::set<int> lockColours;
    for (int g = 0; g < groups; ++g) {
        const bool across = random.below(2) == 0;
        const int length = 1 + random.below(3);
        std::vector<int> cells;
        // A line is kept only if every cell fits, and the list stays empty until then, which ends
        // the search on success. After 20 misses the group is left out. The start limits keep an
        // upright line within rows 1 to 6: with three cells it starts at row 1 to 4.
        for (int tries = 0; tries < 20 && cells.empty(); ++tries) {
            const int c = random.below(kColumns - (across ? length - 1 : 0)), r = 1 + random.below(6 - (across ? 0 : length - 1));
            std::vector<int> line;
            for (int k = 0; k < length; ++k) line.push_back(across ? cellAt(c + k, r) : cellAt(c, r + k));
            if (std::all_of(line.begin(), line.end(), [&](int i) { return freeForPiece(d, i) && !d.moving[i] && !d.rail[i]; })) cells = line;
        }
        if (cells.empty()) continue;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            d.chain[cells[k]] = true;
            // Every cell but the last carries the direction of the line, and the last is plain CH.
            // Three cells across give CH0, CH0, CH; a single cell is just CH.
            place(d, k + 1 < cells.size() ? (across ? "CH0" : "CH1") : "CH", {cells[k]});
        }
        // Once two colours are in use, further groups take the lowest of them, so the locks of a
        // board never add more than two targets.
        const int colour = lockColours.size() >= 2 ? *lockColours.begin() : anyColour(l, random);
        lockColours.insert(colour);
        // Lock codes count from 0 while colours count from 1, so colour 3 is L2. The target below
        // must use the same shift to match.
        place(d, "L" + std::to_string(colour - 1), draw(random, cells, cells.size() > 2 ? 2 : 1));
    }
    for (int colour : lockColours) addTarget(l, "L" + std::to_string(colour - 1) + ":all");
}

void buildSafes(LevelDraft& l, Draft& d, Random& random) {
    if (mainPieces(d, random, {"SAFE0", "SAFE1"}, std::min(scaled(l, 2, 1), 6), 0, 6) > 0) addTarget(l, "SAFE0:all");
}

void buildCandles(LevelDraft& l, Draft& d, Random& random) {
    // The target's code differs from the one placed: the board gets CANDLE0 and the target counts
    // CANDLE1. Keep the two apart when editing.
    if (mainPieces(d, random, {"CANDLE0"}, std::min(scaled(l, 3, 1), 7), 0, 6) > 0) addTarget(l, "CANDLE1:all");
}

void buildChocoMakers(LevelDraft& l, Draft& d, Random& random) {
    // The target is a number of O1, the code buildCovers places, not the O6 pieces themselves. If
    // covers are chosen too, addTarget keeps whichever O1 target came first.
    if (mainPieces(d, random, {"O6"}, std::min(1 + l.strength / 2, 3), 1, 5) > 0) addTarget(l, "O1:" + std::to_string(scaled(l, 6, 2)));
}

// Milk from the middle of one side; a wall of floor tiles across the board
// holds it back from the gingerbread men until the player breaks through.
void buildMilkRoad(LevelDraft& l, Draft& d, Random& random) {
    const bool fromLeft = random.below(2) == 0;
    const int row = 2 + random.below(5);
    // The wall stands in column 2 or 3 when the milk comes from the left, and in column 5 or 6
    // when it comes from the right.
    const int barrier = fromLeft ? 2 + random.below(2) : 6 - random.below(2);
    d.plan.road = std::to_string(fromLeft ? 0 : 8) + std::to_string(row);
    std::vector<int> wall;
    // The wall runs the full height of the board, leaving out holes and cells that already have a
    // floor tile.
    for (int r = 0; r < kRows; ++r)
        if (d.view.exists[cellAt(barrier, r)] && !d.floor[cellAt(barrier, r)]) wall.push_back(cellAt(barrier, r));
    for (int i : wall) d.floor[i] = true;
    place(d, l.strength > 2 ? "B2" : "B1", wall);
    std::vector<int> pool;
    // The men stand at least two columns behind the wall: with milk from the left and the wall in
    // column 3, they are in columns 5 to 8.
    for (int i = 0; i < kCells; ++i)
        if (freeForPiece(d, i) && (fromLeft ? columnOf(i) > barrier + 1 : columnOf(i) < barrier - 1) && rowOf(i) < 7) pool.push_back(i);
    auto men = draw(random, pool, std::min(4, 1 + (l.strength + 1) / 2));
    for (int i : men) d.main[i] = true;
    place(d, "O5", men);
    if (!men.empty()) addTarget(l, "O5:all");
}

// A closed belt round a rectangle, turning one way.
void buildConveyor(LevelDraft&, Draft& d, Random& random) {
    for (int tries = 0; tries < 30; ++tries) {
        const int w = 2 + random.below(4), h = 2 + random.below(3);
        // The belt's upper side is at row 7 at most, so the top row is never part of it.
        const int c0 = random.below(kColumns - w + 1), r0 = random.below(8 - h + 1);
        std::vector<std::array<int, 2>> ring;  // clockwise seen on screen (row 0 at the bottom)
        // Each side starts one cell past the corner the side before it ended on, so a corner is
        // listed once and neighbours in the list are neighbours on the board. A belt 3 wide and 2
        // high has 6 cells.
        for (int c = c0; c < c0 + w; ++c) ring.push_back({c, r0 + h - 1});
        for (int r = r0 + h - 2; r >= r0; --r) ring.push_back({c0 + w - 1, r});
        for (int c = c0 + w - 2; c >= c0; --c) ring.push_back({c, r0});
        for (int r = r0 + 1; r <= r0 + h - 2; ++r) ring.push_back({c0, r});
        if (random.below(2)) std::reverse(ring.begin(), ring.end());
        bool ok = true;
        // Pieces already on a cell do not matter, since they may ride on the belt; holes,
        // generators, other belts and moving parts rule the place out.
        for (const auto& [c, r] : ring) ok = ok && d.view.exists[cellAt(c, r)] && !d.view.generator[cellAt(c, r)] && !d.rail[cellAt(c, r)] && !d.moving[cellAt(c, r)];
        if (!ok) continue;
        const int n = static_cast<int>(ring.size());
        auto dir = [](std::array<int, 2> a, std::array<int, 2> b) {  // 0 right, 1 left, 2 down, 3 up
            return b[0] > a[0] ? 0 : b[0] < a[0] ? 1 : b[1] < a[1] ? 2 : 3;
        };
        for (int k = 0; k < n; ++k) {
            // The remainders join the end of the list to its start, so the first cell has one
            // before it and the last has one after it.
            const auto prev = ring[(k + n - 1) % n], here = ring[k], next = ring[(k + 1) % n];
            const int in = dir(prev, here), out = dir(here, next);
            // Belt pictures: 1..4 straight right, left, down, up; 5..12 the
            // turns up-right, right-down, down-left, left-up, left-down,
            // down-right, right-up, up-left.
            static const int kTurn[4][4] = {{1, 11, 6, 11}, {9, 2, 9, 8}, {10, 7, 3, 7}, {5, 12, 12, 4}};
            // The table is read by the direction in, then the direction out: coming up (3) and
            // leaving right (0) gives 5, the up-right turn. Its entries for turning straight back
            // are not reached, as a ring at least two cells wide and high has no such step.
            const int picture = in == out ? in + 1 : kTurn[in][out];
            // The token holds the next cell's column and row and then two digits of picture: next
            // cell 4,3 with picture 6 is RAIL4306. The padding to four digits matters for column
            // 0, where next cell 0,3 with picture 2 must read RAIL0302.
            const int number = next[0] * 1000 + next[1] * 100 + picture;
            char token[16];
            std::snprintf(token, sizeof token, "RAIL%04d", number);
            d.rail[cellAt(here[0], here[1])] = true;
            place(d, token, {cellAt(here[0], here[1])});
        }
        return;
    }
}

// Rooms of one to three locks on 2 by 2 cells; keys of falling colours.
void buildKeysRooms(LevelDraft& l, Draft& d, Random& random) {
    int locks = 0, rooms = 0;
    const int wanted = 1 + (l.strength > 2) + random.below(2);
    for (int tries = 0; tries < 40 && rooms < wanted; ++tries) {
        const int c = random.below(8), r = 1 + random.below(7);
        // The first cell is the upper left one and the others lie to its right and below. Only
        // that cell carries the token, but all four are marked, so nothing else lands inside the
        // room.
        const int cells[4] = {cellAt(c, r), cellAt(c + 1, r), cellAt(c, r - 1), cellAt(c + 1, r - 1)};
        if (!std::all_of(std::begin(cells), std::end(cells), [&](int i) { return freeForPiece(d, i) && !d.rail[i] && !d.moving[i]; })) continue;
        const int stage = 1 + random.below(std::min(3, l.strength + 1));
        for (int i : cells) d.main[i] = true;
        place(d, "ROOM" + std::to_string(stage), {cells[0]});
        locks += stage;
        ++rooms;
    }
    // The keys' pool is built after the rooms are marked, so no key lies within one.
    std::vector<int> pool;
    for (int i = 0; i < kCells; ++i)
        if (freeForPiece(d, i) && rowOf(i) < 7) pool.push_back(i);
    // There is one key more than the locks add up to: rooms of 2 and 1 locks get 4 keys, or fewer
    // if the board lacks free cells. Key codes use the colour number itself, unlike the chain
    // locks, which start from 0.
    for (int i : draw(random, pool, locks + 1)) {
        d.main[i] = true;
        place(d, "K" + std::to_string(anyColour(l, random)), {i});
    }
    if (rooms) addTarget(l, "ROOM1:all");
}

void buildFoam(LevelDraft& l, Draft& d, Random& random) {
    if (mainPieces(d, random, {"FOAM"}, std::min(scaled(l, 2, 1), 6), 0, 6) > 0) addTarget(l, "FOAM:all");
}

void buildWitch(LevelDraft& l, Draft&, Random&) {
    // Nothing is put on the board for this family, so its name goes into the plan directly; no
    // other builder here does that.
    l.plan.families.push_back("witch");
    colourTarget(l, l.colourA, scaled(l, 20, 4));
}

// Balls tied by strands that wander from cell to cell.
void buildYarn(LevelDraft& l, Draft& d, Random& random) {
    const int balls = std::min(3, 1 + l.strength / 2);
    int placed = 0;
    for (int b = 0; b < balls; ++b) {
        std::vector<int> pool;
        for (int i = 0; i < kCells; ++i)
            if (freeForPiece(d, i) && rowOf(i) >= 1 && rowOf(i) <= 6) pool.push_back(i);
        auto start = draw(random, pool, 1);
        if (start.empty()) break;
        std::vector<int> path = start;
        const int length = 2 + random.below(3);
        for (int k = 0; k < length; ++k) {
            const int at = path.back();
            std::vector<int> next;
            // The path grows one step up, right, down or left at a time. Its cells are not marked
            // until it is complete, so the path itself is searched to keep it from crossing its
            // own track.
            const int steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            for (const auto& s : steps) {
                const int c = columnOf(at) + s[0], r = rowOf(at) + s[1];
                if (!onGrid(c, r) || r > 6) continue;
                const int i = cellAt(c, r);
                if (freeForPiece(d, i) && std::find(path.begin(), path.end(), i) == path.end()) next.push_back(i);
            }
            auto pick = draw(random, next, 1);
            // A dead end just stops the strand early; a path of one cell leaves a ball without
            // strands.
            if (pick.empty()) break;
            path.push_back(pick[0]);
        }
        for (int i : path) d.main[i] = true;
        place(d, "YARN." + std::to_string(1 + random.below(std::min(3, l.strength + 1))), {path.front()});
        ++placed;
        // A second ball at the far end needs at least three cells, so that one strand cell is left
        // between the two. A tied path of four cells is a ball, two strands and a ball.
        const bool tied = path.size() > 2 && random.below(2) == 0;
        std::vector<int> strands(path.begin() + 1, path.end() - (tied ? 1 : 0));
        place(d, "YARN", strands);
        if (tied) {
            place(d, "YARN.1", {path.back()});
            ++placed;
        }
    }
    if (placed) addTarget(l, "YARN.1:all");
}

// Gingerbread men buried under floor tiles, one to three cells wide.
void buildBuriedFigures(LevelDraft& l, Draft& d, Random& random) {
    static const int kSizes[][2] = {{1, 2}, {2, 1}, {2, 2}, {1, 3}, {3, 1}, {3, 2}, {2, 3}};
    const int wanted = std::min(4, 1 + l.strength / 2 + random.below(2));
    int placed = 0;
    for (int tries = 0; tries < 40 && placed < wanted; ++tries) {
        // The list is ordered so that its first three sizes, none over 2 by 2, serve strength 1;
        // any of the seven may come up later.
        const auto& size = kSizes[random.below(l.strength == 1 ? 3 : 7)];
        const int w = size[0], h = size[1];
        // The row drawn is the figure's top one, and the cells run down from it. It starts at h -
        // 1 so the lowest cell is still on the board, and stops one short of the top row: a figure
        // two high has its top in rows 1 to 7.
        const int c = random.below(kColumns - w + 1), r = h - 1 + random.below(kRows - h);
        std::vector<int> cells;
        for (int dc = 0; dc < w; ++dc)
            for (int dr = 0; dr < h; ++dr) cells.push_back(cellAt(c + dc, r - dr));
        if (!std::all_of(cells.begin(), cells.end(), [&](int i) { return d.view.exists[i] && !d.fish[i] && !d.floor[i] && !d.moving[i]; })) continue;
        // Both layers are taken at once: fish keeps figures from overlapping and floor keeps other
        // tiles off the ones laid over this figure.
        for (int i : cells) d.fish[i] = d.floor[i] = true;
        place(d, "RB" + std::to_string(w) + std::to_string(h), {cellAt(c, r)});
        // Every cell of the figure gets a tile, so it starts fully hidden. Above strength 1, about
        // one tile in three is B2.
        std::vector<int> one, two;
        for (int i : cells) (l.strength > 1 && random.below(3) == 0 ? two : one).push_back(i);
        place(d, "B1", one);
        place(d, "B2", two);
        ++placed;
    }
    if (placed) addTarget(l, "RB:all");
}

void buildCrows(LevelDraft& l, Draft& d, Random& random) {
    // The number placed is ignored because the target counts colourB, not the crows, so the level
    // can be won even if none found room.
    mainPieces(d, random, {"O4"}, std::min(1 + l.strength / 2, 4), 1, 6);
    colourTarget(l, l.colourB, scaled(l, 18, 4));
}

void buildCappedCrows(LevelDraft& l, Draft& d, Random& random) {
    mainPieces(d, random, {"O7"}, std::min(1 + l.strength / 3, 3), 1, 6);
    colourTarget(l, l.colourB, scaled(l, 18, 4));
}

// The lower rows are dirt; lollipops, a bomb, a stripe and extra moves are
// buried in it.
void buildDirt(LevelDraft& l, Draft& d, Random& random) {
    // The depth is 2 or 3 rows at strength 1 and 2 to 4 rows from strength 2 on.
    const int depth = 2 + random.below(std::min(3, l.strength + 1));
    std::vector<int> dirt;
    for (int i = 0; i < kCells; ++i)
        if (rowOf(i) < depth && freeForPiece(d, i)) dirt.push_back(i);
    const int deepest = std::min(3, l.strength);
    auto layerOf = [&]() { return "O8.H" + std::to_string(1 + random.below(deepest)); };
    const int lollipops = std::min(static_cast<int>(dirt.size()), 2 + l.strength / 2);
    // The first cells drawn hide lollipops and the next three hide one gift each. At strength 1,
    // that is two lollipops and then .B1, .B3 and .B2. When the dirt is small the gifts are what
    // falls away, so the lollipops come first.
    auto hidden = draw(random, dirt, lollipops + 3);
    for (std::size_t k = 0; k < hidden.size(); ++k) {
        static const char* const kGifts[] = {".B1", ".B3", ".B2"};
        place(d, layerOf() + (static_cast<int>(k) < lollipops ? std::string(".C1") : kGifts[k - lollipops]), {hidden[k]});
        d.main[hidden[k]] = true;
    }
    // The list was made while these cells were free, so a marked cell here is one of the hidden
    // ones just placed and must not get a second piece.
    for (int i : dirt)
        if (!d.main[i]) {
            d.main[i] = true;
            place(d, layerOf(), {i});
        }
    if (lollipops) addTarget(l, "O8:all");
}

void buildPinatas(LevelDraft& l, Draft& d, Random& random) {
    auto cells = region(random, std::min(1 + l.strength / 3, 3), [&](int i) { return freeForPiece(d, i) && !d.rail[i]; }, 1, 6);
    for (int i : cells) d.main[i] = true;
    // All of them carry colourA, the same colour the target asks for.
    place(d, "O3." + std::to_string(l.colourA), cells);
    colourTarget(l, l.colourA, scaled(l, 22, 4));
}

// A strip of whole columns with its own generators, shuttling sideways into
// the holes the board's shape leaves beside it (see slideShape).
void buildSliding(LevelDraft& l, Draft& d, Random&) {
    // slideShape must have run for this board first, which shapeFor sees to. The marked columns
    // include the holes the strip moves into, so other builders stay out of its whole path.
    d.plan.moving = l.slide;
    for (int c : l.slideColumns)
        for (int r = 0; r < kRows; ++r) d.moving[cellAt(c, r)] = true;
}

// Squares of two or three cells turning a quarter about their centre.
void buildTurning(LevelDraft&, Draft& d, Random& random) {
    std::string text;
    const int parts = 1 + random.below(2);
    for (int p = 0; p < parts; ++p) {
        for (int tries = 0; tries < 30; ++tries) {
            const int n = 2 + random.below(2);
            const int x = n / 2 + random.below(kColumns - n + 1), y = random.below(8);
            // For an even size the point drawn is the upper right of the four middle cells. Size 2
            // at 4,5 covers columns 3 and 4 and rows 4 and 5; size 3 at 4,5 covers columns 3 to 5
            // and rows 4 to 6. Row 8 is never part of a square.
            const int left = x - n / 2, top = y + (n - 1) / 2, bottom = top - n + 1;
            if (bottom < 0 || top > 7 || left + n > kColumns) continue;
            bool ok = true;
            for (int c = left; c < left + n; ++c)
                for (int r = bottom; r <= top; ++r)
                    ok = ok && d.view.exists[cellAt(c, r)] && !d.view.generator[cellAt(c, r)] && !d.moving[cellAt(c, r)] && !d.rail[cellAt(c, r)];
            if (!ok) continue;
            // Marking the square at once keeps the second one from overlapping it.
            for (int c = left; c < left + n; ++c)
                for (int r = bottom; r <= top; ++r) d.moving[cellAt(c, r)] = true;
            // Column, row, size and turn are packed into the text: size 3 at 4,5 gives 45:3C or
            // 45:3A, with a comma between two squares.
            text += (text.empty() ? "" : ",") + std::to_string(x) + std::to_string(y) + ":" + std::to_string(n) + (random.below(2) ? "C" : "A");
            break;
        }
    }
    d.plan.rotation = text;
}

void buildUmbrella(LevelDraft& l, Draft& d, Random& random) {
    for (int tries = 0; tries < 40; ++tries) {
        const int c = 1 + random.below(6), r = 2 + random.below(5);
        const int cells[4] = {cellAt(c, r), cellAt(c + 1, r), cellAt(c, r - 1), cellAt(c + 1, r - 1)};
        if (!std::all_of(std::begin(cells), std::end(cells), [&](int i) { return freeForPiece(d, i) && !d.rail[i] && !d.moving[i]; })) continue;
        for (int i : cells) d.main[i] = true;
        place(d, "UM", {cells[0]});
        // The zero is the second colour's weight and goes with design leaving colour 2 out of the
        // palette when umbrellas are chosen; change one and the other must follow.
        d.plan.weights = "10,0,10,10,10,10";
        addTarget(l, "UM:all");
        return;
    }
}

void buildCollect(LevelDraft& l, Draft&, Random&) {
    // colourA and colourB are drawn as different colours, so these are always two separate
    // targets.
    colourTarget(l, l.colourA, scaled(l, 20, 4));
    colourTarget(l, l.colourB, scaled(l, 15, 3));
}

void buildRoutes(LevelDraft&, Draft& d, Random&) {
    // The shape already has its gap (see shapeFor): route every column over it.
    d.plan.generators = "upper";
    // Looks for the first row with no cells at all and links the row above it to the row below,
    // column by column. With the gap at row 4, column 6 gets ROUTE063 on cell 6,5. The rows
    // searched must cover those gapShape can empty, which are 3 to 5.
    for (int r = 2; r < 7; ++r) {
        bool gap = true;
        for (int c = 0; c < kColumns; ++c) gap = gap && !d.view.exists[cellAt(c, r)];
        if (!gap) continue;
        for (int c = 0; c < kColumns; ++c)
            d.plan.place.push_back({"ROUTE0" + std::to_string(c) + std::to_string(r - 1), "cells " + std::to_string(c) + "," + std::to_string(r + 1)});
        return;
    }
}

// The list of families the course may name; courseLevels rejects any other. That is why holes and
// boards have entries that do nothing. The three collecting modes share one builder and differ
// only in the mode number.
const std::map<std::string, Builder>& builders() {
    static const std::map<std::string, Builder> kBuilders = {
        {"tiles", buildTiles},
        {"blocks", buildBlocks},
        {"books", buildBooks},
        {"covers", buildCovers},
        {"walls", buildWalls},
        {"given_specials", buildGivenSpecials},
        {"tunnels", buildTunnels},
        {"rain", buildRain},
        {"fall_up", buildFallUp},
        {"fall_sideways", buildFallSideways},
        {"jelly", buildJelly},
        {"items", buildItems},
        {"six_colours", buildSixColours},
        {"holes", [](LevelDraft&, Draft&, Random&) {}},
        {"boards", [](LevelDraft&, Draft&, Random&) {}},
        {"routes", buildRoutes},
        {"chains", buildChains},
        {"safes", buildSafes},
        {"candles", buildCandles},
        {"choco_makers", buildChocoMakers},
        {"milk_road", buildMilkRoad},
        {"conveyors", buildConveyor},
        {"keys_rooms", buildKeysRooms},
        {"foam", buildFoam},
        {"witch", buildWitch},
        {"yarn", buildYarn},
        {"buried_figures", buildBuriedFigures},
        {"crows", buildCrows},
        {"dirt", buildDirt},
        {"pinatas", buildPinatas},
        {"sliding_boards", buildSliding},
        {"turning_boards", buildTurning},
        {"mode4", buildCollect},
        {"capped_crows", buildCappedCrows},
        {"mode6", buildCollect},
        {"mode7", buildCollect},
        {"umbrellas", buildUmbrella},
    };
    return kBuilders;
}

// The order builders run in: pieces that claim whole areas first.
int buildOrder(const std::string& f) {
    // Families not listed share the last place. Those listed need several cells together or a line
    // of them, which are hard to find once single pieces are scattered about.
    static const std::vector<std::string> kOrder = {"routes", "dirt", "milk_road", "items", "conveyors", "sliding_boards", "turning_boards",
                                                    "keys_rooms", "umbrellas", "buried_figures", "yarn", "chains"};
    auto it = std::find(kOrder.begin(), kOrder.end(), f);
    return it == kOrder.end() ? static_cast<int>(kOrder.size()) : static_cast<int>(it - kOrder.begin());
}

// ------------------------------------------------------------ shapes

using Rows = std::vector<std::string>;

// A board shape from a few mirrored cuts: corners, side notches, a middle
// pillar, bites out of the top, a bowl below, twin pillars.
Rows makeShape(Random& random) {
    Rows rows(kRows, std::string(kColumns, '.'));
    // The rows here run from the top, the opposite of the board's own row numbers. Each hole is
    // mirrored about the middle column, so cuts stay symmetric.
    auto hole = [&](int c, int r) {  // r counts from the top here
        rows[r][c] = '#';
        rows[r][8 - c] = '#';
    };
    // Two cuts may be of the same kind or overlap, in which case the shape looks like a single
    // cut.
    const int cuts = 1 + random.below(2);
    for (int k = 0; k < cuts; ++k) {
        switch (random.below(6)) {
            case 0: {
                const int size = 1 + random.below(3);
                const bool top = random.below(2) == 0;
                for (int r = 0; r < size; ++r)
                    for (int c = 0; c < size - r; ++c) hole(c, top ? r : 8 - r);
                break;
            }
            case 1: {
                const int from = 2 + random.below(3), to = from + random.below(3);
                for (int r = from; r <= to; ++r) hole(0, r);
                break;
            }
            case 2: {
                const int from = 3 + random.below(2), to = from + 1 + random.below(2);
                for (int r = from; r <= to; ++r) rows[r][4] = '#';
                break;
            }
            case 3:
                // The limit is drawn again at each test. The first row is always cut, the second
                // half the time, and a third never. Moving the draw out of the loop would change
                // how many random numbers are used, and with them every later choice for the
                // level.
                for (int r = 0; r < 1 + random.below(2); ++r)
                    for (int c = 3; c <= 4; ++c) hole(c, r);
                break;
            case 4:
                for (int r = 8; r >= 7; --r)
                    for (int c = 0; c < 2 - (8 - r); ++c) hole(c, r);
                hole(3, 8);
                break;
            default: {
                const int c = 2 + random.below(2), from = 3 + random.below(2);
                for (int r = from; r < from + 2; ++r) hole(c, r);
                break;
            }
        }
    }
    return rows;
}

// A full board with one or two hole columns beside a strip of two or three
// columns at one side; the strip slides into them and back.
Rows slideShape(Random& random, LevelDraft& l) {
    Rows rows(kRows, std::string(kColumns, '.'));
    const int width = 2 + random.below(2), shift = 1 + random.below(2);
    const bool fromLeft = random.below(2) == 0;
    // `a` is the strip's first column at rest and `c` its first column after the move. From the
    // right with width 3 and shift 2, a is 6, c is 4 and the holes are columns 5 and 4.
    const int a = fromLeft ? 0 : kColumns - width, c = fromLeft ? a + shift : a - shift;
    for (int k = 0; k < shift; ++k) {
        const int hole = fromLeft ? width + k : kColumns - width - 1 - k;
        for (int r = 0; r < kRows; ++r) rows[r][hole] = '#';
    }
    // That same example gives the text 6848:39, and the columns swept are 4 to 8. A strip of width
    // 2 and shift 1 from the left gives 0818:29 and columns 0 to 2.
    l.slide = std::to_string(a) + "8" + std::to_string(c) + "8:" + std::to_string(width) + "9";
    l.slideColumns.clear();
    for (int x = std::min(a, c); x < std::max(a, c) + width; ++x) l.slideColumns.push_back(x);
    return rows;
}

Rows gapShape(Random& random) {
    Rows rows(kRows, std::string(kColumns, '.'));
    // The empty row is 3, 4 or 5 counted from the bottom, within the rows buildRoutes searches.
    rows[8 - (3 + random.below(3))] = std::string(kColumns, '#');
    if (random.below(2)) rows[0][0] = rows[0][8] = '#';
    return rows;
}

// ------------------------------------------------------------ one level

struct Designer {
    // Not const, because shapeFor adds the shapes it draws to the curriculum, where viewShape and
    // buildLevel are given them by name.
    Curriculum& curriculum;
    const Course& course;

    // Strength is 2 up to level 300 and rises by one every 300 levels until it stays at 5 from
    // level 901. Teaching levels do not use it.
    int strengthAt(int gid) const { return std::min(5, 2 + (gid - 1) / 300); }

    std::vector<std::string> taughtBefore(int gid) const {
        std::vector<std::string> out;
        // A family counts only after its teaching level, not on it. Holes and boards are left out
        // because their builders add nothing; design brings in shapes and extra boards by itself.
        for (const CourseFamily& f : course.families)
            if (f.teach < gid && builders().count(f.name) && f.name != "holes" && f.name != "boards") out.push_back(f.name);
        return out;
    }

    const CourseFamily* teachingAt(int gid) const {
        for (const CourseFamily& f : course.families)
            if (f.teach == gid) return &f;
        return nullptr;
    }

    std::vector<std::string> chooseFamilies(int gid, Random& random) const {
        const auto taught = taughtBefore(gid);
        // Before anything has been taught, the level has no families and design makes it a plain
        // colour level.
        if (taught.empty()) return {};
        // Each family three tickets, the plain collecting modes one; a family
        // taught in the last 120 levels three more, so it gets practice.
        std::vector<std::string> tickets;
        // A family taught at level 50 has six tickets at level 100 and three from level 171 on; a
        // plain collecting mode goes from four to one.
        for (const std::string& f : taught) {
            const bool plainMode = f == "mode4" || f == "mode6" || f == "mode7";
            int n = plainMode ? 1 : 3;
            for (const CourseFamily& c : course.families)
                if (c.name == f && gid - c.teach <= 120) n += 3;
            tickets.insert(tickets.end(), static_cast<std::size_t>(n), f);
        }
        auto ticket = [&]() { return tickets[static_cast<std::size_t>(random.below(static_cast<int>(tickets.size())))]; };
        std::vector<std::string> chosen{ticket()};
        const int extra = (random.below(100) < 70) + (gid > 400 && random.below(100) < 35) + (gid > 1200 && random.below(100) < 25);
        // Refused tickets use up tries but do not count as chosen, so a first family that goes
        // with few others may end up with less company than drawn.
        for (int k = 0, tries = 0; k < extra && tries < 12; ++tries) {
            const std::string f = ticket();
            if (!compatible(chosen, f)) continue;
            chosen.push_back(f);
            ++k;
        }
        return chosen;
    }

    std::string shapeFor(int gid, int board, const std::vector<std::string>& families, Random& random, bool teaching, LevelDraft& l) {
        if (std::find(families.begin(), families.end(), "sliding_boards") != families.end()) {
            const std::string name = "course-" + std::to_string(gid) + "-" + std::to_string(board);
            // The name depends only on level and board, so a later variant of the same level
            // replaces this shape instead of adding another.
            curriculum.shapes[name] = slideShape(random, l);
            return name;
        }
        // Families that put nothing on the board get a shape of their own.
        static const std::set<std::string> kBare = {"witch", "mode4", "mode6", "mode7", "six_colours", "rain"};
        // An empty list passes this test too, so a level without families also gets a shape of its
        // own.
        const bool bare = std::all_of(families.begin(), families.end(), [](const std::string& f) { return kBare.count(f) > 0; });
        const bool full = !bare && (teaching || std::any_of(families.begin(), families.end(), needsFullBoard));
        const bool routes = std::find(families.begin(), families.end(), "routes") != families.end();
        // Routes can never use the full board, since they need the gap. The random draw happens
        // only when the full board is not already required.
        if (!routes && !bare && (full || random.below(100) < 40)) return "full";
        const std::string name = "course-" + std::to_string(gid) + "-" + std::to_string(board);
        curriculum.shapes[name] = routes ? gapShape(random) : makeShape(random);
        return name;
    }

    std::optional<LevelPlan> design(int gid, int variant, std::string& error) {
        // Level and variant both go into the seed, so a level does not depend on those designed
        // before it, and a new variant gives a fresh design of the same level.
        Random random(curriculum.seed * 31 + static_cast<uint64_t>(gid) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(variant) * 0xD1B54A32D192ED03ull);
        LevelDraft l;
        l.plan.gid = gid;
        const CourseFamily* teaching = teachingAt(gid);
        std::vector<std::string> families;
        if (teaching) {
            families = {teaching->name};
            l.strength = 1;
            l.plan.lesson = teaching->lesson;
        } else {
            families = chooseFamilies(gid, random);
            auto tuned = curriculum.tuning.find(gid);
            l.relief = tuned == curriculum.tuning.end() ? 0 : tuned->second.relief;
            // Level 700 has strength 4; relief 1 makes it 3 and relief -2 makes it 6, the top of
            // the range.
            l.strength = std::clamp(strengthAt(gid) - l.relief, 1, 6);
            // This must come before the sort below, so that the family kept is the first one drawn
            // and not the first in build order.
            if (l.relief >= 2 && families.size() > 1) families.resize(1);
            if (std::find(families.begin(), families.end(), "umbrellas") != families.end()) l.strength = std::min(l.strength, 3);
        }
        l.plan.colours = 5;
        if (!teaching && random.below(100) < 8) l.plan.colours = 4;
        // The colour count has to be settled before the palette is filled from it. With umbrellas
        // the palette is 1, 3, 4, 5 and 6 whatever the count.
        if (std::find(families.begin(), families.end(), "six_colours") != families.end()) l.plan.colours = 6;
        const bool umbrella = std::find(families.begin(), families.end(), "umbrellas") != families.end();
        for (int c = 1; c <= (umbrella ? 6 : l.plan.colours); ++c)
            if (!umbrella || c != 2) l.palette.push_back(c);  // orange fills no umbrella segment and does not fall there
        auto drawn = draw(random, l.palette, 2);
        // The palette has at least four colours, so two different ones are always drawn.
        l.colourA = drawn[0];
        l.colourB = drawn[1];
        for (const std::string& f : families)
            if (modeFamilies().count(f)) l.plan.mode = modeFamilies().at(f);
        std::sort(families.begin(), families.end(), [](const std::string& a, const std::string& b) { return buildOrder(a) < buildOrder(b); });
        const bool several = !teaching && gid > 41 && std::none_of(families.begin(), families.end(), [](const std::string& f) {
            return f == "milk_road" || f == "routes";
        }) && random.below(100) < 9 && l.relief < 1;
        // Two boards, or three in a quarter of such levels past level 600.
        const int boards = several ? 2 + (gid > 600 && random.below(4) == 0) : 1;
        for (int b = 0; b < boards; ++b) {
            Draft d;
            d.plan.shape = shapeFor(gid, b + 1, families, random, teaching != nullptr, l);
            auto view = viewShape(curriculum, d.plan, error);
            if (!view) return std::nullopt;
            d.view = *view;
            // Routes and falls change the generators before anything is placed.
            for (const std::string& f : families)
                if (changesFall(f)) {
                    builders().at(f)(l, d, random);
                    // The builder has just changed where candies enter, so the view is taken
                    // again; with the old one, freeForPiece would guard the wrong generator cells
                    // and let pieces onto the new ones.
                    view = viewShape(curriculum, d.plan, error);
                    if (!view) return std::nullopt;
                    d.view = *view;
                }
            // Counted targets ("all") count the first board's pieces.
            const auto targetsBefore = l.targets;
            for (const std::string& f : families)
                if (!changesFall(f)) builders().at(f)(l, d, random);
            if (b > 0) l.targets = targetsBefore;
            l.boards.push_back(std::move(d));
        }
        // finishTargets may add pieces to the boards, so it must run before their plans are copied
        // below.
        finishTargets(l, random, boards > 1);
        l.plan.targets = l.targets;
        for (Draft& d : l.boards) l.plan.boards.push_back(d.plan);
        if (l.plan.lesson.empty()) {
            std::string lesson;
            for (const std::string& f : families) lesson += (lesson.empty() ? "" : " + ") + f;
            l.plan.lesson = lesson.empty() ? "colours" : lesson;
        }
        // A first guess until the tuning table measures it.
        l.plan.moves = std::min(45, 20 + 4 * static_cast<int>(l.targets.size()) + (teaching ? 6 : 0));
        return l.plan;
    }

    // At most three targets; a level with several boards leads with a piece
    // each board holds (the loader recounts the first target per board).
    void finishTargets(LevelDraft& l, Random& random, bool severalBoards) {
        if (severalBoards) {
            // The loader recounts the lead target by these codes only.
            static const std::vector<std::pair<std::string, std::vector<std::string>>> kMainFamilies = {
                {"O2.1", {"O2.1", "O2.2", "O2.3"}}, {"BK1", {"BK1"}},     {"N0D", {"N0D.1", "N0D.2", "N0D.3"}}, {"SAFE0", {"SAFE0"}},
                {"ROOM1", {"ROOM1"}},                {"FOAM", {"FOAM"}},   {"O5", {"O5"}},
                {"O8", {"O8.H1.C1", "O8.H2.C1", "O8.H3.C1"}},            {"YARN.1", {"YARN.1"}}};
            // Codes are compared whole, so a board counts only if it holds one of the listed
            // tokens exactly; an O2.4 does not make O2.1 fit to lead.
            auto onEveryBoard = [&](const std::vector<std::string>& prefixes) {
                return std::all_of(l.boards.begin(), l.boards.end(), [&](const Draft& d) {
                    return std::any_of(d.plan.place.begin(), d.plan.place.end(), [&](const Placement& p) {
                        return std::find(prefixes.begin(), prefixes.end(), p.piece) != prefixes.end();
                    });
                });
            };
            auto leads = [&](const std::string& t) {
                // Here the start of the target is enough, so "N0D.2:all" matches the entry N0D.
                for (const auto& [code, prefixes] : kMainFamilies)
                    if (t.rfind(code, 0) == 0 && onEveryBoard(prefixes)) return true;
                return false;
            };
            auto lead = std::find_if(l.targets.begin(), l.targets.end(), leads);
            if (lead == l.targets.end()) {
                // With no target fit to lead, every board gets about four blocks. The search is
                // then repeated, because adding a target may move the list's storage and leave the
                // old position invalid.
                for (Draft& d : l.boards)
                    if (mainPieces(d, random, {"O2.1", "O2.2"}, 4, 0, 6) > 0) addTarget(l, "O2.1:all");
                lead = std::find_if(l.targets.begin(), l.targets.end(), leads);
            }
            // The lead moves to the front and the others keep their order: A, B, C with C leading
            // becomes C, A, B. This must come before the cut to three, or a lead in fourth place
            // would be lost.
            if (lead != l.targets.end()) std::rotate(l.targets.begin(), lead, lead + 1);
        }
        // Families such as walls or tunnels bring no target, so the level asks for colourA
        // instead: 20 at strength 1 and 5 more per strength, before relief.
        if (l.targets.empty()) colourTarget(l, l.colourA, scaled(l, 20, 5));
        if (l.targets.size() > 3) l.targets.resize(3);
    }
};

}  // namespace

std::optional<std::vector<LevelPlan>> courseLevels(Curriculum& curriculum, std::string& error) {
    std::vector<LevelPlan> out;
    const Course& course = curriculum.course;
    // A first level of 0 means there is no course, which gives an empty list and not an error.
    if (course.first == 0) return out;
    // All names are checked before any design starts, because design looks its builders up with
    // at(), which throws on an unknown name.
    for (const CourseFamily& f : course.families)
        if (!builders().count(f.name)) return error = "course: no design rules for family '" + f.name + "'", std::nullopt;
    Designer designer{curriculum, course};
    // No two levels share a board: a design that repeats one is drawn again.
    std::set<std::string> boards;
    std::set<int> written;
    // Levels written by hand are built first so that no design repeats their boards. Their numbers
    // are skipped below, and they are not part of the list returned.
    for (const LevelPlan& plan : curriculum.levels) {
        written.insert(plan.gid);
        auto built = buildLevel(curriculum, plan, error);
        if (!built) return std::nullopt;
        for (const BuiltBoard& b : built->boards) boards.insert(boardKey(b));
    }
    for (int gid = course.first; gid <= course.last; ++gid) {
        if (written.count(gid)) continue;
        bool placed = false;
        for (int variant = 0; variant < 20 && !placed; ++variant) {
            auto plan = designer.design(gid, variant, error);
            if (!plan) return error = "level " + std::to_string(gid) + ": " + error, std::nullopt;
            auto built = buildLevel(curriculum, *plan, error);
            // A design that cannot be built ends the whole run with an error; only a repeated
            // board leads to another variant.
            if (!built) return error = "level " + std::to_string(gid) + " (designed): " + error, std::nullopt;
            std::vector<std::string> keys;
            for (const BuiltBoard& b : built->boards) keys.push_back(boardKey(b));
            // One known board is enough to reject the whole level. Its keys are added only once it
            // is accepted, so rejected designs do not block later ones.
            if (std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return boards.count(k) > 0; })) continue;
            boards.insert(keys.begin(), keys.end());
            out.push_back(std::move(*plan));
            placed = true;
        }
        if (!placed) return error = "level " + std::to_string(gid) + ": every design repeats a board", std::nullopt;
    }
    return out;
}

// Bands by the course's pattern; a level that teaches something is
// comfortable and the one after it never hard; the first thirty are all
// comfortable, and the first two hundred have no very hard level.
void assignBands(std::vector<BuiltLevel>& levels, const Curriculum& curriculum) {
    const std::string& pattern = curriculum.course.pattern;
    std::set<std::string> seen;
    bool previousTaught = false;
    for (BuiltLevel& l : levels) {
        bool teaches = seen.insert("mode" + std::to_string(l.mode)).second;
        // The insert stands before the || so that it always runs. The other way round, a level
        // that already teaches something would leave its remaining families unrecorded, and they
        // would count as new later.
        for (const std::string& f : l.families) teaches = seen.insert(f).second || teaches;
        // A band that is already set stays as it is, but the level still counts as the one before
        // for its successor.
        if (!l.band.empty()) {
            previousTaught = teaches;
            continue;
        }
        // The pattern repeats and starts at level 1: with "ccmh", level 40 takes the fourth letter
        // and is hard. An empty pattern or any other letter means comfortable.
        const char letter = pattern.empty() ? 'c' : pattern[static_cast<std::size_t>(l.gid - 1) % pattern.size()];
        std::string band = letter == 'm' ? "medium" : letter == 'h' ? "hard" : letter == 'v' ? "very_hard" : "comfortable";
        // The order matters, as each rule may lower what the one before left. At level 150 a 'v'
        // first becomes hard, then medium if the level before taught something, and comfortable if
        // this level teaches.
        if (l.gid <= 200 && band == "very_hard") band = "hard";
        if (previousTaught && (band == "hard" || band == "very_hard")) band = "medium";
        if (teaches || l.gid <= 30) band = "comfortable";
        l.band = band;
        previousTaught = teaches;
    }
}

}  // namespace levelgen
