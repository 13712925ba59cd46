// Conveyors and sub-boards: parts of the board that move on their own once
// per move. The after-move step arms and schedules them.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

#include "game/board/GameBoard.h"
#include "game/board/SubBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/ZLayers.h"

using engine::Ptr;
using engine::Vec2;
using board::posColumn;
using board::posRow;

namespace {

// One item of the `moving` text, ABCD:WH: the rectangle's origin (column,
// top row) at its first place (A, B) and its second (C, D), W by H cells.
struct SlideItem {
    int firstColumn, firstRow, secondColumn, secondRow, width, height;
    engine::Rect rect() const { return engine::Rect(float(firstColumn), float(firstRow), float(width), float(height)); }
    void apply(SubBoard& sub) const {
        sub.setMovingInfo(Vec2(float(firstColumn), float(firstRow)), Vec2(float(secondColumn), float(secondRow)),
                          engine::Size(float(width), float(height)));
    }
};
// One item of the `rotation` text, XY:NC: the centre cell, the size, "C" for clockwise.
struct TurnItem {
    int column, row, size;
    bool clockwise;
    engine::Rect rect() const { return engine::Rect(float(column - size / 2), float(row + (size - 1) / 2), float(size), float(size)); }
    void apply(SubBoard& sub) const { sub.setRotateInfo(Vec2(float(column), float(row)), size, clockwise); }
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A rectangle with origin (left, top) and size width by height lies on the grid.
bool rectOnGrid(int left, int top, int width, int height) {
    return board::isOnGrid(left, top) && board::isOnGrid(left + width - 1, top - height + 1);
}

std::optional<SlideItem> parseSlide(std::string_view item, const char*& why) {
    const std::size_t colon = item.find(':');
    const std::string_view place = item.substr(0, colon);
    const std::string_view size = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    if (place.size() != 4 || size.size() != 2 || !allDigits(place) || !allDigits(size)) {
        why = "is not ABCD:WH (4 + 2 digits)";
        return std::nullopt;
    }
    const SlideItem s{place[0] - '0', place[1] - '0', place[2] - '0', place[3] - '0', size[0] - '0', size[1] - '0'};
    if (s.width < 1 || s.height < 1) {
        why = "covers no cell";
        return std::nullopt;
    }
    if (!rectOnGrid(s.firstColumn, s.firstRow, s.width, s.height) || !rectOnGrid(s.secondColumn, s.secondRow, s.width, s.height)) {
        why = "leaves the grid";
        return std::nullopt;
    }
    return s;
}

std::optional<TurnItem> parseTurn(std::string_view item, const char*& why) {
    const std::size_t colon = item.find(':');
    const std::string_view centre = item.substr(0, colon);
    const std::string_view size = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    if (centre.size() != 2 || size.size() != 2 || !allDigits(centre) || !allDigits(size.substr(0, 1))) {
        why = "is not XY:NC (2 digits, a digit and a direction)";
        return std::nullopt;
    }
    const TurnItem t{centre[0] - '0', centre[1] - '0', size[0] - '0', size[1] == 'C'};
    if (t.size < 1) {
        why = "covers no cell";
        return std::nullopt;
    }
    if (!rectOnGrid(t.column - t.size / 2, t.row + (t.size - 1) / 2, t.size, t.size)) {
        why = "leaves the grid";
        return std::nullopt;
    }
    return t;
}

// Rectangles with origin (left, top) and rows running down from top share a cell.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y - a.size.height < b.origin.y && b.origin.y - b.size.height < a.origin.y;
}

// Each cell a sub-board covers, in the rectangle's order.
template <class Visit>
void forEachCell(const SubBoard& sub, Visit visit) {
    const engine::Rect& r = sub.rect;
    for (int column = int(r.origin.x); column < int(r.origin.x + r.size.width); ++column)
        for (int row = int(r.origin.y); row > int(r.origin.y - r.size.height); --row) visit(board::makePos(column, row));
}

}  // namespace

// Makes a part from each well-formed item of `text`, in order; logs and skips the others.
template <class Parse>
void GameBoard::createSubBoardsFrom(const char* key, const std::string& text, Parse parse) {
    for (std::string_view raw : splitFields(text, ',')) {
        const std::string_view item = trimmed(raw);
        if (item.empty()) continue;
        const char* why = "";
        const auto parsed = parse(item, why);
        // A part over another's cells would lift and put back the same pieces twice.
        if (parsed && std::any_of(m_subBoards.begin(), m_subBoards.end(),
                                  [&](const Ptr<SubBoard>& other) { return overlaps(parsed->rect(), other->rect); }))
            why = "overlaps a part made before it";
        SubBoard* sub = parsed && !*why ? SubBoard::create() : nullptr;
        if (!sub) {
            engine::log::error("level %d: \"%s\": \"%.*s\" %s; skipped", m_level->level, key, int(item.size()), item.data(), why);
            continue;
        }
        addChild(sub, zorder::SUB_BOARD);
        parsed->apply(*sub);
        m_subBoards.emplace_back(sub);
    }
}

void GameBoard::createSubBoards() {
    m_subBoards.clear();
    if (!m_level) return;
    createSubBoardsFrom("moving", m_level->moving, parseSlide);
    createSubBoardsFrom("rotation", m_level->rotation, parseTurn);
}

std::string GameBoard::subBoardHeldBy(const SubBoard& sub, const std::vector<const SubBoard*>& runners) const {
    auto liftedByARunner = [&](int pos) {
        return std::any_of(runners.begin(), runners.end(), [&](const SubBoard* r) { return r->contains(posColumn(pos), posRow(pos)); });
    };
    std::string why;
    forEachCell(sub, [&](int pos) {
        if (!why.empty()) return;
        for (int kind = KIND_MILK; kind <= KIND_ROUTE; ++kind) {
            const CandyBlock* piece = getObject(kind, pos);
            if (!piece || (piece->m_width <= 1 && piece->m_height <= 1)) continue;
            for (int i = 0; i < piece->m_width; ++i)
                for (int j = 0; j < piece->m_height; ++j)
                    if (!sub.contains(posColumn(piece->m_pos) + i, posRow(piece->m_pos) - j)) why = "a piece stands half in it";
        }
        if (!isBoardCell(pos)) return;
        const int to = sub.placeAfterRun(pos);
        if (isBoardCell(to) && !liftedByARunner(to)) why = "its way is blocked by board cells";
        // Of two parts heading for the same cells the one made first goes.
        for (const SubBoard* other : runners) {
            if (other == &sub) break;
            forEachCell(*other, [&](int p) {
                if (isBoardCell(p) && other->placeAfterRun(p) == to) why = "a part made before it goes to the same cells";
            });
        }
    });
    return why;
}

void GameBoard::processSubBoards() {
    // Which armed parts can run: every cell they take must be free once all
    // runners are lifted. Dropping one runner can block another; repeat.
    std::vector<const SubBoard*> runners;
    for (const Ptr<SubBoard>& sub : m_subBoards)
        if (sub->armed && !sub->isRunning()) runners.push_back(sub.get());
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = runners.begin(); it != runners.end(); ++it) {
            const std::string why = subBoardHeldBy(**it, runners);
            if (why.empty()) continue;
            const engine::Rect& r = (*it)->rect;
            const std::string where = "level " + std::to_string(levelNumber()) + ": the part at (" + std::to_string(int(r.origin.x)) +
                                      ", " + std::to_string(int(r.origin.y)) + ")";
            engine::log::errorOnce(where + why, where + " does not run: " + why);
            runners.erase(it);
            dropped = true;
            break;
        }
    }
    for (const Ptr<SubBoard>& sub : m_subBoards) {
        if (std::find(runners.begin(), runners.end(), sub.get()) != runners.end()) sub->start();
        else sub->armed = false;
    }
}

void GameBoard::processConveyor() {
    if (!m_level) return;
    m_wipedCells.reset();
    struct Carried {
        Ptr<CandyBlock> piece;
        int from;
        int to;
    };
    // Every piece leaves the belt before any lands, so a closed belt turns as one.
    std::vector<Carried> carried;
    for (const auto& [pos, rail] : m_level->rails) {
        const int to = board::makePos(railDestinationColumn(rail), railDestinationRow(rail));
        for (int kind : {KIND_CANDY, KIND_BLOCKER, KIND_COVER}) {
            CandyBlock* piece = getObject(kind, pos);
            if (!piece) continue;
            carried.push_back({piece, pos, to});
            m_objects[kind].erase(pos, piece);
        }
    }
    for (const Carried& c : carried) {
        c.piece->m_pos = board::NO_CELL;
        c.piece->stopAllActions();
        // The piece is entered at its destination either way; from the belt's
        // end to its start it only looks different, out at the exit and in at the entry.
        c.piece->go(c.to, EFFECT_TIME_CONVEYOR, false, nullptr);
        const int steps = std::abs(posColumn(c.from) - posColumn(c.to)) + std::abs(posRow(c.from) - posRow(c.to));
        if (steps > 1) c.piece->goFromOutToInOfConveyor(EFFECT_TIME_CONVEYOR * 0.5f, c.from, c.to);
    }
    if (carried.empty()) return;
    delay(EFFECT_TIME_CONVEYOR + DELAY_TIME_AFTER_CONVEYOR);
    playEffect(EFF_SNAIL_MOVE, -1.f);
}

bool GameBoard::isExistsConveyor() const { return m_level && !m_level->rails.empty(); }
