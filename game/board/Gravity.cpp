// Gravity and refill: which piece falls into which cell along which path,
// spawn types, walls, tunnels and routes; the set-up clean-up of matches.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

using namespace engine;
using board::CELL_COUNT;
using board::CELL_SIZE;
using board::cellIndex;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

// One step on the grid, in columns (dx) and rows (dy). Rows count upwards: a wall on a cell's top
// edge stops dy = 1, so dy = -1 is a fall downwards.
struct Move {
    int dx, dy;
};

// Candidate moves of each fall direction (index 1..9), main direction first.
struct Candidates {
    // How many of the six slots are in use. It also tells how many leading moves are straight:
    // with 3 just the first is, with 6 the first two are.
    int count;
    Move moves[6];
};
// Indexed by fallDirection. Directions 5 to 8 join a vertical and a horizontal fall, followed by
// the diagonals beside each of the two. The diagonal between them is therefore listed twice, and
// trying it again gives the same answer.
constexpr Candidates kFall[10] = {
    {0, {}},
    {3, {{0, 1}, {-1, 1}, {1, 1}}},
    {3, {{0, -1}, {-1, -1}, {1, -1}}},
    {3, {{-1, 0}, {-1, -1}, {-1, 1}}},
    {3, {{1, 0}, {1, -1}, {1, 1}}},
    {6, {{0, 1}, {-1, 0}, {-1, 1}, {1, 1}, {-1, -1}, {-1, 1}}},
    {6, {{0, 1}, {1, 0}, {-1, 1}, {1, 1}, {1, -1}, {1, 1}}},
    {6, {{0, -1}, {-1, 0}, {-1, -1}, {1, -1}, {-1, -1}, {-1, 1}}},
    {6, {{0, -1}, {1, 0}, {-1, -1}, {1, -1}, {1, -1}, {1, 1}}},
    {6, {{-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}},
};

// A missing cell or a direction outside 1..9 counts as 2, straight down, so callers may read
// moves[0] without checking the count.
const Candidates& candidatesOf(const CellInfo* info) {
    const int d = info ? info->fallDirection : 2;
    return kFall[d >= 1 && d <= 9 ? d : 2];
}

// atan2(dy, dx) in whole degrees for unit steps (exact for these vectors).
int stepAngle(int dx, int dy) {
    // Indexed [dx + 1][dy + 1], so both must lie in -1..1. The step (-1, 1) reads row 0, column 2:
    // 135 degrees.
    static constexpr int kAngles[3][3] = {{-135, 180, 135}, {-90, 0, 90}, {-45, 0, 45}};
    return kAngles[dx + 1][dy + 1];
}

// Smallest angle between two directions, 0 to 180. For 180 and -135 the raw difference is 315,
// which folds to 45.
int foldedDifference(int a, int b) {
    int d = std::abs(a - b) % 360;
    return d > 180 ? 360 - d : d;
}

int sign(int v) { return (v > 0) - (v < 0); }

// Tunnel openings of TN1..TN6 (left, right, down, up as unit steps).
constexpr Move kTunnelOpenings[6][2] = {{{-1, 0}, {1, 0}}, {{0, -1}, {0, 1}}, {{-1, 0}, {0, -1}},
                                        {{1, 0}, {0, -1}}, {{0, 1}, {1, 0}}, {{-1, 0}, {0, 1}}};

// Null for a type outside TN1..TN6. isCanGoCrossTunnel treats that as closed when leaving such a
// tunnel and as open when entering it.
const Move* openingsOf(const CandyBlock* tunnel) {
    const int index = tunnel->m_type - pt::TN1;
    return index >= 0 && index < 6 ? kTunnelOpenings[index] : nullptr;
}

int moved(int pos, Move m) { return makePos(posColumn(pos) + m.dx, posRow(pos) + m.dy); }

}  // namespace

// Per-pass bookkeeping of one fillBoard(false) call.
struct FillBookkeeping {
    // Time, counted from the start of the fill, at which the latest piece sent through a cell has
    // passed it; 0 means none was sent through yet.
    std::array<float, CELL_COUNT> busyUntil{};
    // Whether that latest piece was freshly spawned; a new piece following another new one waits a
    // step longer.
    std::array<bool, CELL_COUNT> lastWasNew{};
    std::vector<std::pair<CandyBlock*, int>> sent;  // (piece, destination) of this pass
    int count = 0;
};

// For types 1..6 and a random value that is not negative, the shift is 1 to 5 modulo 6, so the
// result is always another of the six. Type 6 with random value 4 gives (5 + 4 + 1) % 6 + 1 = 5.
int GameBoard::recolourType(int type, int randomValue) { return ((type - 1 + randomValue % 5 + 1) % 6) + 1; }

// ------------------------------------------------------------ where to fall

int GameBoard::getFallablePos(int pos, bool& diagonal, bool useRoutes) {
    // During set-up no cell passes its content on. fillPass then takes every empty cell as a
    // landing place, and fillFrom finds no feeding neighbours, which leaves generators and routes
    // as sources.
    if (g_bInit || !isBoardCell(pos)) return -1;
    auto blocked = [this](int t) {
        return hasKind(KIND_CANDY, t) || hasKind(KIND_BLOCKER, t) || hasKind(KIND_COVER, t) || hasKind(KIND_CHAIN, t);
    };
    if (useRoutes) {
        // A free far end wins over ordinary gravity and skips the wall and tunnel tests. If it is
        // blocked, the normal moves below are tried.
        if (const BlockData* route = routeAt(pos)) {
            const int farEnd = makePos(route->routeColumn, route->routeRow);
            if (!blocked(farEnd)) return farEnd;
        }
    }
    const Candidates& c = candidatesOf(cellInfo(pos));
    for (int k = 0; k < c.count; ++k) {
        const Move m = c.moves[k];
        const int t = moved(pos, m);
        const CellInfo* target = cellInfo(t);
        if (!target) continue;
        const Move main = candidatesOf(target).moves[0];
        // A target that itself falls against this move ends the whole search; later candidates are
        // not tried. Moving down (-90) into a cell that falls up (90) differs by 180 and stops
        // here, while a right angle is still allowed.
        if (foldedDifference(stepAngle(m.dx, m.dy), stepAngle(main.dx, main.dy)) > 90) return -1;
        // Meaningful to the caller just when a cell is returned, since rejected candidates set it
        // too.
        diagonal = c.count == 3 ? k >= 1 : k >= 2;
        if (!blocked(t) && isCanGoCrossTunnel(pos, t) && isCanGoCrossWall(pos, t)) return t;
    }
    return -1;
}

// The reverse of the route lookup in getFallablePos: finds the source whose far end is pos. If
// several routes end there, the first one met is taken.
int GameBoard::getPosCrossRoute(int pos) const {
    if (!m_level) return -1;
    for (const auto& [source, route] : m_level->routes)
        if (makePos(route.routeColumn, route.routeRow) == pos) return source;
    return -1;
}

// Walls are stored on the top and right edges, so a step up or right asks the cell being left and
// a step down or left asks the cell being entered. A diagonal passes if one of its two L-shaped
// ways is open in both halves: (4,4) to (5,3) goes through (5,4) or (4,3).
bool GameBoard::isCanGoCrossWall(int a, int b) const {
    const int sx = sign(posColumn(b) - posColumn(a));
    const int sy = sign(posRow(b) - posRow(a));
    auto straight = [this](int from, int to, int dx, int dy) {
        if (dx == 0 && dy == 1) return !hasKind(KIND_WALL_TOP, from);
        if (dx == 0 && dy == -1) return !hasKind(KIND_WALL_TOP, to);
        if (dx == 1 && dy == 0) return !hasKind(KIND_WALL_RIGHT, from);
        if (dx == -1 && dy == 0) return !hasKind(KIND_WALL_RIGHT, to);
        return true;
    };
    if (sx == 0 || sy == 0) return straight(a, b, sx, sy);
    const int viaHorizontal = makePos(posColumn(a) + sx, posRow(a));
    const int viaVertical = makePos(posColumn(a), posRow(a) + sy);
    return (straight(a, viaHorizontal, sx, 0) && straight(viaHorizontal, b, 0, sy)) ||
           (straight(a, viaVertical, 0, sy) && straight(viaVertical, b, sx, 0));
}

bool GameBoard::isCanGoCrossTunnel(int a, int b) const {
    if (m_objects[KIND_TUNNEL].empty()) return true;
    if (const CandyBlock* tunnel = getObject(KIND_TUNNEL, a)) {
        const Move* o = openingsOf(tunnel);
        // Leaving a tunnel is possible through its two openings alone; whether b holds a tunnel as
        // well is not examined in this case.
        return o && (b == moved(a, o[0]) || b == moved(a, o[1]));
    }
    const CandyBlock* tunnelB = getObject(KIND_TUNNEL, b);
    if (!tunnelB) return true;
    const Move* o = openingsOf(tunnelB);
    if (!o) return true;
    const int alpha = static_cast<int>(watchAngle(Vec2(float(posColumn(b)), float(posRow(b))), Vec2(float(posColumn(a)), float(posRow(a)))));
    for (int k = 0; k < 2; ++k) {
        int openingAngle = stepAngle(o[k].dx, o[k].dy);
        if (openingAngle < 0) openingAngle += 360;
        // Entering needs less than a right angle to an opening. For a left opening at 180, an
        // approach at 135 differs by 45 and passes, while one at 90 is refused.
        if (foldedDifference(alpha, openingAngle) >= 90) continue;
        const int t = moved(b, o[k]);
        const CandyBlock* tunnelT = board::isOnGrid(t) ? getObject(KIND_TUNNEL, t) : nullptr;
        if (!tunnelT) return true;
        const Move* ot = openingsOf(tunnelT);
        return ot && (a == moved(b, ot[0]) || a == moved(b, ot[1]));
    }
    return false;
}

// ------------------------------------------------------------ who fills

int GameBoard::getCandyTypeFromDropData(int pos) {
    if (!m_level) return 0;
    auto it = m_level->dropRules.find(pos);
    if (it == m_level->dropRules.end() || it->second.types.empty()) return 0;
    DropRule& rule = it->second;
    // Ordered drops are consumed from the back, so asking for a type uses up an entry. Once the
    // list is empty the function returns 0 and spawnAt draws by the level's weights.
    if (rule.inOrder) {
        const int type = rule.types.back();
        rule.types.pop_back();
        if (!rule.weights.empty()) rule.weights.pop_back();
        return type;
    }
    const int n = static_cast<int>(rule.types.size());
    // The draw from n * n values divided by n gives an index 0..n-1. With n = 3, a remainder of 7
    // picks index 2.
    return rule.types[(std::rand() % (n * n)) / n];
}

// Not a pure query: a search that reaches a generator creates the piece. newPiece is set to true
// in that case but not reset otherwise, so the caller must pass it in as false.
CandyBlock* GameBoard::getCanFillCandy(int target, bool useRoutes, std::vector<int>& path, bool& newPiece) {
    std::bitset<CELL_COUNT> visited;
    return fillFrom(target, useRoutes, path, newPiece, visited);
}

CandyBlock* GameBoard::spawnAt(int target, std::vector<int>& path, bool& newPiece) {
    const CellInfo* info = cellInfo(target);
    const Move main = candidatesOf(info).moves[0];
    int entry = target;
    // The cell a piece would come from, one step against the main direction. If it is not a board
    // cell the piece starts there and slides in; if no such entry is found it starts on target
    // itself.
    const int behind = makePos(posColumn(target) - main.dx, posRow(target) - main.dy);
    if (!isBoardCell(behind)) {
        entry = behind;
    } else if (info->fallDirection > 5) {
        const Move second = candidatesOf(info).moves[1];
        const int behind2 = makePos(posColumn(target) - second.dx, posRow(target) - second.dy);
        if (!isBoardCell(behind2)) entry = behind2;
    }
    int type = getCandyTypeFromDropData(target);
    if (type == 0) {
        if (info->entryMarker) type = getCreateAvailCakeIndex();
        if (type == 0) type = getCandyIndex(m_level->candyWeights);
    }
    // Bonus play overrides the type chosen above, with equal weights for the first six entries. An
    // ordered drop has already been used up by then.
    if (playScreen::state() == STATE_BONUS) {
        std::array<int, CANDY_TYPE_COUNT> plain{};
        for (int i = 0; i < 6; ++i) plain[i] = 20;
        type = getCandyIndex(plain);
    }
    CandyBlock* piece = createObject(KIND_CANDY, type, entry);
    newPiece = true;
    path.assign({entry, target});
    return piece;
}

// Depth-first search upstream from an empty cell. It returns the first movable piece found and the
// path from that piece's cell to target, or null with an empty path.
CandyBlock* GameBoard::fillFrom(int target, bool useRoutes, std::vector<int>& path, bool& newPiece,
                                std::bitset<CELL_COUNT>& visited) {
    path.clear();
    // Marked before the neighbours are examined, so cells that feed each other in a ring cannot
    // recurse for ever.
    if (board::isOnGrid(target)) visited.set(cellIndex(target));
    const CellInfo* info = cellInfo(target);
    if (info && info->generator) return spawnAt(target, path, newPiece);

    struct Candidate {
        int key;
        int cell;
    };
    // Room for eight neighbours and one route source.
    Candidate candidates[9];
    int n = 0;
    // A key already taken is lowered until it is free, so among equals the one added first ranks
    // higher: two straight neighbours with candies get 100 and 99. Eight neighbours at most cannot
    // push a straight key down to the diagonal ones, which start at 0.
    auto addCandidate = [&](int key, int cell) {
        while (std::any_of(candidates, candidates + n, [key](const Candidate& c) { return c.key == key; })) --key;
        candidates[n++] = {key, cell};
    };
    if (useRoutes) {
        const int source = getPosCrossRoute(target);
        if (source >= 0) addCandidate(10000, source);
    }
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int cell = makePos(posColumn(target) + dx, posRow(target) + dy);
            if (!isBoardCell(cell) || visited.test(cellIndex(cell))) continue;
            bool diagonal = false;
            // A neighbour counts if its own gravity leads into target at this moment. It may be
            // empty, in which case the search continues behind it.
            if (getFallablePos(cell, diagonal, false) != target) continue;
            addCandidate((diagonal ? 0 : 100) - (hasKind(KIND_CANDY, cell) ? 0 : 1), cell);
        }
    }
    // Highest key first (at most nine candidates).
    for (int a = 1; a < n; ++a)
        for (int b = a; b > 0 && candidates[b - 1].key < candidates[b].key; --b) std::swap(candidates[b - 1], candidates[b]);

    CandyBlock* found = nullptr;
    for (int k = 0; k < n && !found; ++k) {
        const int cell = candidates[k].cell;
        // The search behind an earlier candidate may have visited this cell since the list was
        // built.
        if (board::isOnGrid(cell) && visited.test(cellIndex(cell))) continue;
        CandyBlock* p = getObject(KIND_CANDY, cell);
        if (!p) p = getObject(KIND_BLOCKER, cell);
        if (p) {
            // An occupant that cannot move closes this branch; the search does not look past it.
            // Besides blocked pieces, that holds for level-placed pieces during set-up and for
            // items already on an exit.
            bool canMove = p->kind() != KIND_BLOCKER && !hasKind(KIND_CHAIN, cell) && !hasKind(KIND_COVER, cell);
            if (g_bInit && mainPieceAt(cell)) canMove = false;
            if (pt::isItem(p->m_type) && cellInfo(cell) && cellInfo(cell)->exitMarker) canMove = false;
            if (!canMove) continue;
            path.assign({cell});
            found = p;
        } else if (!board::isOnGrid(cell) || !visited.test(cellIndex(cell))) {
            found = fillFrom(cell, useRoutes, path, newPiece, visited);
        }
    }
    if (!found) {
        path.clear();
        return nullptr;
    }
    // Each level of the recursion appends its own cell on the way back, which puts the path in
    // travel order.
    path.push_back(target);
    return found;
}

// ------------------------------------------------------------ filling

int GameBoard::fillBoard(bool initial) {
    if (initial) {
        const int filled = fillBoard(false);
        cleanUpInitialMatches();
        return filled;
    }
    // While the board is being built, the pieces' own settle waits must not stop the set-up fill.
    if (m_busy && !g_bInit) return 0;
    // Nothing moved since a pass that found nothing to fill: still nothing.
    const uint64_t revision = boardRevision();
    if (!g_bInit && revision == m_nothingToFillAt) return 0;
    const float step = g_bInit ? 0.f : EFFECT_TIME_FALL_ONEBLOCK;
    FillBookkeeping book;
    // Each scan fills at least one cell; a board has far fewer fillable states than this.
    for (int guard = 0; guard < 4 * CELL_COUNT; ++guard) {
        // Routes have priority: the pass without them runs once a pass with them fills nothing,
        // and anything it fills starts the routes again.
        if (fillPass(step, true, book) > 0) continue;
        if (fillPass(step, false, book) == 0) break;
    }
    // Lets later calls return at once until the board revision changes.
    if (book.count == 0 && !g_bInit) m_nothingToFillAt = boardRevision();
    return book.count;
}

int GameBoard::fillPass(float step, bool useRoutes, FillBookkeeping& book) {
    int filledHere = 0;
    // Shared scratch storage, overwritten by the search for the next cell.
    std::vector<int>& path = m_pathScratch;
    for (int index = 0; index < CELL_COUNT; ++index) {
        const int d = board::posOfIndex(index);
        if (!isBoardCell(d) || hasKind(KIND_CANDY, d) || hasKind(KIND_BLOCKER, d)) continue;
        bool diagonal = false;
        // Cells whose content would fall on are skipped, so pieces are sent to where they come to
        // rest and cross the cells on the way.
        if (getFallablePos(d, diagonal, useRoutes) != -1) continue;
        bool newPiece = false;
        CandyBlock* piece = getCanFillCandy(d, useRoutes, path, newPiece);
        if (!piece || path.size() < 2) continue;
        // Keeps the same piece from being sent to the same cell over and over within one fill.
        if (std::find(book.sent.begin(), book.sent.end(), std::make_pair(piece, d)) != book.sent.end()) continue;
        if (pt::isItem(piece->m_type)) {
            // An item stops at the first exit on its path, so the real destination m can lie
            // before d.
            for (std::size_t k = 0; k < path.size(); ++k) {
                const CellInfo* info = cellInfo(path[k]);
                if (info && info->exitMarker) {
                    path.resize(k + 1);
                    break;
                }
            }
        }
        const int m = path.back();
        Ptr<CandyBlock> keep(piece);
        piece->go(m, step, true, nullptr);
        piece->stopAllActions();
        piece->setOpacity(255);
        piece->setScale(1.f);
        piece->setVisible(true);
        if (pt::isItem(piece->m_type)) piece->setOpacity(0);

        float slackMax = 0.f;
        bool throughNew = false;
        for (std::size_t k = 1; k < path.size(); ++k) {
            if (!board::isOnGrid(path[k])) continue;
            const int ci = cellIndex(path[k]);
            const float s = step * float(k);
            // How long the piece must wait to reach this cell 0.01 s after the previous one has
            // passed. With a step of 0.1, a first cell busy until 0.3 needs 0.3 + 0.01 - 0.1 =
            // 0.21. The largest wait along the path becomes the start delay.
            const float slack = (book.busyUntil[ci] > 0.f ? book.busyUntil[ci] + 0.01f : 0.f) - s;
            slackMax = std::max(slackMax, slack);
            throughNew = throughNew || book.lastWasNew[ci];
        }
        const float startDelay = newPiece && throughNew ? slackMax + step : slackMax;
        float passTime = startDelay;
        for (std::size_t k = 1; k < path.size(); ++k) {
            const int i = int(k) - 1;
            // Each further cell takes a ninth of a step less, as the fall speeds up. With a step
            // of 0.09 the first three cells take 0.09, 0.08 and 0.07.
            passTime += step - step * float(i) / 9.f;
            if (!board::isOnGrid(path[k])) continue;
            book.busyUntil[cellIndex(path[k])] = passTime;
            book.lastWasNew[cellIndex(path[k])] = newPiece;
        }

        const Vec2 at = piece->getPosition();
        const bool outsideGrid = at.x < 0 || at.y < 0 || at.x >= 9 * CELL_SIZE || at.y >= 9 * CELL_SIZE;
        if (newPiece && !g_bInit) {
            piece->setVisible(false);
            piece->runAction(Sequence::create(DelayTime::create(startDelay + 0.25f), Show::create()));
        } else if (outsideGrid) {
            piece->setVisible(false);
            piece->runAction(Sequence::create(DelayTime::create(startDelay), Show::create()));
        }
        if (startDelay <= 0.f) {
            piece->go(m, step, true, &path);
        } else {
            // The delayed call needs its own copy, because the scratch path will have been reused
            // before it runs.
            std::vector<int> route = path;
            piece->runAction(Sequence::create(DelayTime::create(startDelay), CallFunc::create([piece, m, step, route] {
                                                  piece->go(m, step, true, &route);
                                              })));
        }
        // Records d rather than m, since the repeat check above compares the cell that asked for
        // the piece.
        book.sent.emplace_back(piece, d);
        ++book.count;
        ++filledHere;
    }
    return filledHere;
}

// Each round recolours one piece of the first match found. That can create a new match, hence the
// fresh scan; after ten rounds the board stays as it is.
void GameBoard::cleanUpInitialMatches() {
    for (int pass = 0; pass < 10; ++pass) {
        m_matchGroup.clear();
        bool found = false;
        for (int i = 0; i < cellCount() && !found; ++i) {
            CandyBlock* p = m_objects[KIND_CANDY].atIndex(i);
            found = p && getCanBeBrokenCandys(p) != 0;
        }
        if (found) {
            // Pieces the level placed by name keep their colour; only drawn ones change.
            std::erase_if(m_matchGroup, [this](CandyBlock* m) {
                const BlockData* entry = mainPieceAt(m->m_pos);
                return entry && !entry->random;
            });
        }
        if (!found || m_matchGroup.empty()) {
            // A board no arrangement helps starts as it is; its first quiet tick fails it.
            if (!isNoMatch() || !replaceCandiesInNoMatch()) return;
            // The reshuffle may settle for an arrangement that already contains a match, so the
            // board is scanned again.
            continue;
        }
        CandyBlock* member = m_matchGroup[std::rand() % m_matchGroup.size()];
        member->initWithIndex(this, recolourType(member->m_type, std::rand()), member->m_pos, 0.f);
    }
}
