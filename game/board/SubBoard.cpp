/*
 * Moves a rectangle of the board, cells and pieces together, by a slide or a quarter turn.
 * setMovingInfo() or setRotateInfo() sets rect and draws the part, which needs the node to be on
 * its board already. A run then goes from start() through lift() to an animation whose last action
 * calls end(); meanwhile savedCells and carriedPieces hold what was taken off the board.
 * placeAfterRun() maps old cells to new ones and reads rect and atFirstPlace, so end() changes
 * these only after the cells and pieces have been mapped.
 */
#include "game/board/SubBoard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/board/BoardMedia.h"
#include "game/board/GameBoard.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/ZLayers.h"
#include "game/effects/UIUtils.h"

using namespace engine;
using board::CELL_SIZE;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

constexpr float kTileScale = 128.f / 68.f;
constexpr float kLiftScale = 1.2f;     // a turning part rises a little while it turns
constexpr float kLiftTime = 0.1f;
constexpr float kSlideEaseRate = 1.5f;
const Color4F kOutline{0.95f, 0.95f, 0.f, 1.f};

// Board pixels of v in the frame of a node turned clockwise by `degrees`.
Vec2 intoTurnedFrame(Vec2 v, float degrees) {
    // With 90 degrees, (0, 1), which is up on the board, becomes (-1, 0): up on the board is the
    // turned node's left.
    const double a = double(degrees) * std::numbers::pi / 180.0;
    return {float(v.x * std::cos(a) - v.y * std::sin(a)), float(v.x * std::sin(a) + v.y * std::cos(a))};
}

// Centre of a piece's footprint (its anchor is its upper-left cell), board pixels.
Vec2 footprintCentre(const CandyBlock& piece) {
    // A cell reaches from row to row + 1 in height, so the footprint's top edge lies at row + 1. A
    // 2 by 2 piece at column 3, row 5 has its centre at (4, 5) in cells, a single one at (3.5,
    // 5.5).
    return {(posColumn(piece.m_pos) + piece.m_width / 2.f) * CELL_SIZE, (posRow(piece.m_pos) + 1 - piece.m_height / 2.f) * CELL_SIZE};
}

bool isCrow(int type) { return type == pt::O4 || type == pt::O7; }
bool isYarn(int type) { return type >= pt::YARN && type <= pt::YARN_3; }

}  // namespace

SubBoard* SubBoard::create() { return createAutoreleased<SubBoard>(); }

SubBoard::SubBoard() = default;

SubBoard::~SubBoard() {
    // The outline is the board's child, not this node's, so it wouldn't go with it.
    if (back) back->removeFromParentAndCleanup(true);
}

bool SubBoard::init() {
    if (!Node::init()) return false;
    rotating = false;
    for (auto& layer : carriedPieces) layer.clear();
    savedCells.clear();
    generatorCells.clear();
    armed = true;
    return true;
}

GameBoard* SubBoard::board() const { return dynamic_cast<GameBoard*>(getParent()); }

// ------------------------------------------------------------------ set-up

void SubBoard::setMovingInfo(Vec2 first, Vec2 second, Size size) {
    rotating = false;
    firstPlace = first;
    secondPlace = second;
    rect = Rect(first.x, first.y, size.width, size.height);
    atFirstPlace = true;
    createBack();
}

void SubBoard::setRotateInfo(Vec2 centre, int n, bool turnClockwise) {
    rotating = true;
    clockwise = turnClockwise;
    // About centre (4, 4), n = 3 covers columns 3 to 5 and rows 5 to 3; n = 2 covers columns 3 and
    // 4 and rows 4 and 3, so the named cell is then the upper right one.
    rect = Rect(float(int(centre.x) - n / 2), float(int(centre.y) + (n - 1) / 2), float(n), float(n));
    createBack();
}

void SubBoard::createBack() {
    GameBoard* b = board();
    const float left = rect.origin.x, top = rect.origin.y, width = rect.size.width, height = rect.size.height;
    setPosition((left + width / 2) * CELL_SIZE, (top - height / 2 + 1) * CELL_SIZE);
    if (back) back->removeFromParentAndCleanup(true);
    back = DrawNode::create();
    back->setLineWidth(4.f);
    back->setPosition(getPosition());
    if (b) b->addChild(back, zorder::SUB_BOARD_OUTLINE);
    generatorCells.clear();
    if (!b) return;
    const float half = CELL_SIZE / 2.f;
    for (int column = int(left); column < int(left + width); ++column) {
        for (int row = int(top); row > int(top - height); --row) {
            const int pos = makePos(column, row);
            const CellInfo* info = b->cellInfo(pos);
            if (!info) continue;
            if (info->generator) generatorCells.insert(pos);
            const Vec2 at(((column - left) - width / 2 + 0.5f) * CELL_SIZE, ((row - top) + height / 2 - 0.5f) * CELL_SIZE);
            if (Sprite* tile = Sprite::create(getResPath("pic/jewels_common/board_back.png"))) {
                tile->setTextureRect(Rect(68, (column + row) % 2 ? 136 : 68, 68, 68));
                tile->setScale(kTileScale);
                tile->setPosition(at);
                addChild(tile, zorder::BOARD_BACK);
            }
            if (Sprite* mark = BoardMedia::fallMarker(*info)) {
                mark->setPosition(at);
                addChild(mark, zorder::BOARD_MARKS);
            }
            // The outline runs along every side that borders no cell of this part.
            static constexpr int kSides[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            for (const auto& [dc, dr] : kSides) {
                // A hole inside the rectangle counts as outside too, so its rim is outlined as
                // well.
                if (contains(column + dc, row + dr) && b->isBoardCell(makePos(column + dc, row + dr))) continue;
                const Vec2 normal{float(dc), float(dr)};
                const Vec2 along{float(-dr), float(dc)};
                for (float inset : {0.f, 4.f}) {
                    const Vec2 middle = at + normal * (half - inset);
                    back->drawLine(middle - along * half, middle + along * half, kOutline);
                }
            }
        }
    }
}

bool SubBoard::contains(int column, int row) const {
    const int left = static_cast<int>(rect.origin.x);
    const int top = static_cast<int>(rect.origin.y);
    const int width = static_cast<int>(rect.size.width);
    const int height = static_cast<int>(rect.size.height);
    return left <= column && column < left + width && top - height < row && row <= top;
}

int SubBoard::placeAfterRun(int pos) const {
    const int column = posColumn(pos), row = posRow(pos);
    if (!rotating) {
        // rect.origin is the present place, so a cell moves by the difference between the two
        // places; after the run the same sum leads back.
        const Vec2 to = atFirstPlace ? secondPlace : firstPlace;
        return makePos(column + int(to.x - rect.origin.x), row + int(to.y - rect.origin.y));
    }
    // Twice the centre, so that the corner between cells of an even size stays exact.
    const int cx2 = 2 * int(rect.origin.x) + int(rect.size.width) - 1;
    const int cy2 = 2 * int(rect.origin.y) - int(rect.size.height) + 1;
    // Take the upper left cell (3, 4) of the 2 by 2 square with left 3 and top 4: cx2 and cy2 are
    // 7, dc2 is -1 and dr2 is 1, so clockwise gives (8 / 2, 8 / 2) = (4, 4), the upper right cell.
    // The halving is exact because width and height are equal, which makes each sum even.
    const int dc2 = 2 * column - cx2, dr2 = 2 * row - cy2;
    // Clockwise on screen: (c, r) -> (Cx + (r - Cy), Cy - (c - Cx)).
    return clockwise ? makePos((cx2 + dr2) / 2, (cy2 - dc2) / 2) : makePos((cx2 - dr2) / 2, (cy2 + dc2) / 2);
}

// --------------------------------------------------------------------- run

void SubBoard::start() {
    if (!armed || m_running) return;
    // Cleared before the board is looked up, so a start without a board or level uses up the
    // arming too.
    armed = false;
    GameBoard* b = board();
    if (!b || !b->m_level) return;
    lift(*b);
    m_running = true;
    setLocalZOrder(zorder::SUB_BOARD_RUNNING);
    float duration = EFFECT_TIME_SUBBOARD_MOVING;
    if (rotating) {
        runTurn();
        duration = EFFECT_TIME_SUBBOARD_ROTATING;
    } else {
        runSlide();
    }
    b->delay(duration + DELAY_TIME_AFTER_SUBBOARDWORK);
}

void SubBoard::lift(GameBoard& b) {
    savedCells.clear();
    for (auto& layer : carriedPieces) layer.clear();
    const int left = int(rect.origin.x), top = int(rect.origin.y);
    const int width = int(rect.size.width), height = int(rect.size.height);
    for (int column = left; column < left + width; ++column) {
        for (int row = top - height + 1; row <= top; ++row) {
            auto it = b.m_level->cells.find(makePos(column, row));
            if (it == b.m_level->cells.end()) continue;
            savedCells.insert(*it);
            b.m_level->cells.erase(it);
        }
    }
    for (int kind = KIND_MILK; kind <= KIND_ROUTE; ++kind)
        for (int column = left; column < left + width; ++column)
            for (int row = top - height + 1; row <= top; ++row)
                if (CandyBlock* piece = b.getObject(kind, column, row)) carry(b, piece, kind);
    b.refreshCellCache();
    b.noteStateChange();
    b.rebuildCellClip();
}

void SubBoard::carry(GameBoard& b, CandyBlock* piece, int kind) {
    Ptr<CandyBlock> keep(piece);
    // From here on this list keeps the piece alive while no layer or parent does. Its m_pos has to
    // stay the lifted cell, since anchorAfterRun() works from it at the end.
    carriedPieces[kind].push_back(keep);
    // A piece over several cells goes out from under every one of them at once, so it is carried once.
    const Vec2 centre = footprintCentre(*piece);
    const Vec2 origin = piece->cellOrigin(piece->m_pos);
    piece->removeFromLayer();
    piece->removeFromParentAndCleanup(false);
    piece->setScale(1.f);
    // A crow rides unmirrored: its picture and "anim" back at x 64, not in the neighbour cell.
    if (isCrow(piece->m_type)) piece->faceRight(false);
    b.clipToCells(piece, false);
    addChild(piece, kind);
    // It turns about its footprint's centre and keeps its place on screen in
    // a part that has turned before.
    const Size size = piece->getContentSize();
    piece->setAnchorPoint(Vec2((centre.x - origin.x) / size.width, (centre.y - origin.y) / size.height));
    const Vec2 local = intoTurnedFrame(centre - getPosition(), getRotation());
    piece->setPosition(std::round(local.x), std::round(local.y));
    // Cancels the turns the part has already made, so the piece looks upright on screen.
    piece->setRotation(-getRotation());
}

// The part, its outline and the pieces run matching actions side by side. Pieces wait out the
// first kLiftTime so that their counter-turn starts with the part's turn. Kinds before KIND_CANDY
// get no counter-turn; they turn with the part until putBack() sets their rotation to 0.
void SubBoard::runTurn() {
    const float quarter = clockwise ? 90.f : -90.f;
    m_turns += clockwise ? 1 : -1;
    // The callback holds a reference, so the node can't be freed while end() is still running.
    Ptr<SubBoard> keep(this);
    auto turn = [quarter] {
        return Sequence::create(ScaleTo::create(kLiftTime, kLiftScale), RotateBy::create(EFFECT_TIME_SUBBOARD_ROTATING, quarter),
                                ScaleTo::create(kLiftTime, 1.f));
    };
    runAction(Sequence::create(turn(), CallFunc::create([keep] { keep->end(Vec2::ZERO); })));
    if (back) back->runAction(turn());
    // The pieces on top turn back as the part turns, so that they stay upright.
    for (int kind = KIND_CANDY; kind <= KIND_ROUTE; ++kind)
        for (const Ptr<CandyBlock>& piece : carriedPieces[kind])
            piece->runAction(Sequence::create(DelayTime::create(kLiftTime), RotateBy::create(EFFECT_TIME_SUBBOARD_ROTATING, -quarter)));
}

void SubBoard::runSlide() {
    const Vec2 from = atFirstPlace ? firstPlace : secondPlace;
    const Vec2 to = atFirstPlace ? secondPlace : firstPlace;
    const Vec2 delta = to - from;
    const Vec2 pixels = delta * float(CELL_SIZE);
    Ptr<SubBoard> keep(this);
    runAction(Sequence::create(EaseInOut::create(MoveBy::create(EFFECT_TIME_SUBBOARD_MOVING, pixels), kSlideEaseRate),
                               CallFunc::create([keep, delta] { keep->end(delta); })));
    // Tiles and carried pieces move along as children; the outline is a sibling and needs the same
    // move with the same easing to stay aligned.
    if (back) {
        back->setPosition(getPosition());
        back->runAction(EaseInOut::create(MoveBy::create(EFFECT_TIME_SUBBOARD_MOVING, pixels), kSlideEaseRate));
    }
}

void SubBoard::end(Vec2 delta) {
    setLocalZOrder(zorder::SUB_BOARD);
    GameBoard* b = board();
    if (!b || !b->m_level) {
        m_running = false;
        return;
    }
    // Cells first, so that each piece is entered where its cell now is.
    std::vector<int> newAnchors;
    // These are worked out while rect still describes the old place. The putBack() loop below
    // walks carriedPieces in the same order, so k matches each anchor to its piece.
    for (auto& layer : carriedPieces)
        for (const Ptr<CandyBlock>& piece : layer) newAnchors.push_back(anchorAfterRun(*piece));
    std::map<int, CellInfo> moved;
    for (const auto& [pos, info] : savedCells) {
        const int to = placeAfterRun(pos);
        CellInfo cell = info;
        // Generators belong to the board: a turned cell is one where a generator stood.
        if (rotating) cell.generator = generatorCells.count(to) > 0;
        moved.emplace(to, cell);
    }
    if (!rotating) {
        rect.origin = rect.origin + delta;
        atFirstPlace = !atFirstPlace;
    }
    for (const auto& [pos, info] : moved) b->m_level->cells.insert_or_assign(pos, info);
    savedCells.clear();
    b->refreshCellCache();
    b->noteStateChange();
    b->rebuildCellClip();
    std::size_t k = 0;
    for (int kind = 0; kind < int(carriedPieces.size()); ++kind) {
        for (const Ptr<CandyBlock>& piece : carriedPieces[kind]) putBack(*b, piece, newAnchors[k++]);
        carriedPieces[kind].clear();
    }
    // This comes last, as milk and figures have to be in their layers again to be found.
    floodMovedCells(*b);
    // Removals during the run, such as those by the flooding, can arm the part again; without this
    // it could run at the next start() on account of its own move.
    armed = false;
    m_running = false;
}

int SubBoard::anchorAfterRun(const CandyBlock& piece) const {
    if (piece.m_width <= 1 && piece.m_height <= 1) return placeAfterRun(piece.m_pos);
    // The anchor of a turned footprint is the upper-left cell of the new square, not the old corner turned.
    int column = INT_MAX, row = INT_MIN;
    // Take a 2 by 2 piece with anchor (3, 5) in the 3 by 3 square with left 3 and top 5, turned
    // clockwise: its cells go to (5, 5), (4, 5), (5, 4) and (4, 4). The least column and the
    // highest row give (4, 5), where turning the old anchor alone would give (5, 5).
    for (int i = 0; i < piece.m_width; ++i) {
        for (int j = 0; j < piece.m_height; ++j) {
            const int to = placeAfterRun(makePos(posColumn(piece.m_pos) + i, posRow(piece.m_pos) - j));
            column = std::min(column, posColumn(to));
            row = std::max(row, posRow(to));
        }
    }
    return makePos(column, row);
}

void SubBoard::putBack(GameBoard& b, CandyBlock* piece, int pos) {
    Ptr<CandyBlock> keep(piece);
    const int kind = piece->kind();
    piece->stopAllActions();
    piece->removeFromParentAndCleanup(false);
    b.addChild(piece, kind);
    b.clipToCells(piece);
    // The piece lies in no layer yet, so m_pos names no cell until go() enters it at pos. The
    // rotation and the centred anchor set by carry() are undone before that.
    piece->m_pos = -1000;
    piece->setRotation(0.f);
    piece->setAnchorPoint(Vec2::ZERO);
    piece->go(pos, 0.f, false, nullptr);
    const int type = piece->m_type;
    // A room's or an umbrella's picture, a yarn's strand and a pinata's box
    // carry state a rebuild would drop (the box's look below reuses its layout).
    const bool keepsPicture = piece->m_width > 1 || piece->m_height > 1 || isYarn(type) || pt::isPinata(type);
    if (!keepsPicture) piece->initTextureOfCandy();
    // A special's look is its forming flash: it is not played again.
    const bool special = (type >= pt::N1H && type <= pt::N0L) || type == pt::J;
    if (!special) piece->initAnimationOfCandy();
}

void SubBoard::floodMovedCells(GameBoard& b) {
    // The whole grid is walked, not just the moved cells, since milk carried by the part can now
    // border cells outside it.
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        const int pos = board::posOfIndex(i);
        if (!b.isBoardCell(pos)) continue;
        b.processMilkCandyToMe(pos);
        const CandyBlock* milk = b.getObject(KIND_MILK, pos);
        CandyBlock* figure = b.getObject(KIND_BLOCKER, pos);
        // Milk that entered the cell just above may still be flowing, so both its moving flag and
        // its actions are checked; a figure in flowing milk stays for now.
        if (milk && !milk->m_moving && milk->getNumberOfRunningActions() == 0 && figure && figure->m_type == pt::O5)
            b.deleteCandy(figure, 0.f, true);
    }
}
