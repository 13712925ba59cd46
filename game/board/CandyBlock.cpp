/*
 * Implements a board piece: its booking in the board's per-kind layers, its moves, the hits it
 * takes and its way off the board. m_pos and the layer entries change at the start of a move,
 * while the picture catches up through actions that end in goResult. A hit enters at destroy,
 * which may pass it to a cover, turn the piece into its next type, or remove it. Removal goes on
 * through flyToTarget, if the play screen has a matching target, and ends in destroySelf, which
 * does the counting. The layer is chosen from m_type, so type and layer entries have to change
 * together.
 */
#include "game/board/CandyBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/FramesWatched.h"
#include "engine/render/TextureCache.h"
#include "game/board/BoardMedia.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/PieceTypes.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/AnimationManager.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;
using board::CELL_SIZE;
using board::HALF_CELL;
using board::posColumn;
using board::posRow;

namespace {

// Offset of a route step's way out of / into a cell, by the cell's fall direction.
Vec2 fallDirectionOffset(int direction) {
    // Codes 5 to 9 share the way of 1, 2 or 3: 5 and 6 go up, 7 and 8 down, 9 left. Code 4 and
    // whatever is not listed go right.
    switch (direction) {
        case 1: case 5: case 6: return {0, 64};
        case 2: case 7: case 8: return {0, -64};
        case 3: case 9: return {-64, 0};
        default: return {64, 0};
    }
}

// Matches the anchor (0.5, 0) that go sets for a fall: column 2, row 3 gives x = 2.5 cells and y =
// 3 cells.
Vec2 bottomCentre(int pos) { return {(posColumn(pos) + 0.5f) * CELL_SIZE, posRow(pos) * float(CELL_SIZE)}; }

}  // namespace

// ------------------------------------------------------------------ creation

CandyBlock* CandyBlock::create() { return createAutoreleased<CandyBlock>(); }

bool CandyBlock::init() {
    if (!Sprite::init()) return false;
    m_moving = m_spreadJelly = m_snowFlag = m_armed = false;
    m_type = 0;
    m_pos = 0;
    m_action = ACTION_NONE;
    m_width = m_height = 1;
    m_shots = 3;
    setContentSize(Size(CELL_SIZE, CELL_SIZE));
    setAnchorPoint(Vec2::ZERO);
    return true;
}

// Also called on a piece already on the board, to turn it into another type in place. m_type is
// set before go, whose leaveLayer then looks in the new type's layer, so an entry under a
// different kind has to be erased beforehand. A duration above 0 only books the cell, since no
// path is passed, and the piece stays marked as moving.
void CandyBlock::initWithIndex(GameBoard* boardOwner, int type, int pos, float duration) {
    m_board = boardOwner;
    m_type = type;
    m_pos = pos;
    setScale(1.f);
    setOpacity(255);
    setVisible(true);
    m_action = ACTION_NONE;
    Director::getInstance()->getTextureCache()->addImage(BoardMedia::piecePicture(type));
    setAnchorPoint(Vec2::ZERO);
    go(pos, duration, true, nullptr);
    initTextureOfCandy();
    initAnimationOfCandy();
}

int CandyBlock::kind() const { return candyInfo(m_type).kind; }

// m_pos is the top left cell of a large piece, and the picture sits on its middle cell. A 3 by 3
// piece at column 4, row 6 covers columns 4 to 6 and rows 6 to 4, so its origin is that of column
// 5, row 5. Even sizes round down towards m_pos.
Vec2 CandyBlock::cellOrigin(int pos) const {
    return {float(((m_width - 1) / 2 + posColumn(pos)) * CELL_SIZE), float((posRow(pos) - (m_height - 1) / 2) * CELL_SIZE)};
}

// Follows the booked cell, not the picture: during a move this is already the destination. Width
// and height play no part.
Vec2 CandyBlock::getRealPosition() const {
    return board::cellCentre(m_pos);
}

// Books the piece in each cell it covers, to the right of and downwards from m_pos, in the layer
// of its current kind. leaveLayer walks the same cells, so m_pos, size and kind must not change
// between the two calls.
void CandyBlock::enterLayer() {
    if (!m_board) return;
    PieceLayer& layer = m_board->m_objects[kind()];
    for (int i = 0; i < m_width; ++i)
        for (int j = 0; j < m_height; ++j) layer.set(board::makePos(posColumn(m_pos) + i, posRow(m_pos) - j), this);
}

void CandyBlock::leaveLayer() {
    if (!m_board) return;
    PieceLayer& layer = m_board->m_objects[kind()];
    for (int i = 0; i < m_width; ++i)
        for (int j = 0; j < m_height; ++j) layer.erase(board::makePos(posColumn(m_pos) + i, posRow(m_pos) - j), this);
}

// --------------------------------------------------------------------- moves

void CandyBlock::go(int pos, float duration, bool finish, const std::vector<int>* path) {
    // Handles three kinds of move: at once when duration is 0 or less, an eased slide when finish
    // is false, and a fall along path when it is true. The booking comes first in each, so the
    // board sees the new cell before the picture gets there.
    setMoving(true);
    // The layer entry may be the last strong reference; keep the piece alive while it moves.
    Ptr<CandyBlock> keep(this);
    // leaveLayer works out its cells from m_pos, so it has to run before m_pos changes, and
    // enterLayer after.
    leaveLayer();
    m_pos = pos;
    enterLayer();

    if (duration <= 0.f) {
        stopAllActions();
        setPosition(cellOrigin(pos));
        setMoving(false);
        goResult(finish);
        return;
    }
    if (!finish) {
        runAction(Sequence::create(EaseInOut::create(MoveTo::create(duration, cellOrigin(pos)), 2.f),
                                   CallFunc::create([this] { goResult(false); })));
        return;
    }
    if (!path || path->empty()) return;  // the destination is booked; the fall starts later

    // The fall runs with the anchor at the bottom centre, so the landing squash keeps the piece's
    // foot in place. Moving the position by half a cell makes up for the anchor change; goResult
    // undoes both.
    setAnchorPoint(Vec2(0.5f, 0.f));
    setPosition(getPosition() + Vec2(HALF_CELL, 0.f));
    // The picture stretches as it falls and squashes as it lands: only looks.
    Node* image = engine::framesWatched() ? getChildByName("image") : nullptr;
    if (image) image->runAction(Sequence::create(DelayTime::create(2 * duration), ScaleTo::create(0.1f, 0.9f, 1.1f)));

    const float d = std::max(duration, 0.05f);
    std::vector<FiniteTimeAction*> steps;
    int start = m_pos;
    for (std::size_t k = 0; k < path->size(); ++k) {
        const int target = (*path)[k];
        // The first two steps take 0.1 s longer and ease in, which makes the fall gather speed: a
        // duration of 0.1 gives steps of 0.2, 0.2, 0.1, 0.1 and so on.
        const float stepTime = k < 2 ? d + 0.1f : d;
        const BlockData* route = m_board ? m_board->routeAt(start) : nullptr;
        // A step along the board's route leads to a cell that need not be adjacent, so the piece
        // slides 64 out of the old cell, jumps, and slides 64 into the new one. With both cells
        // falling down, it sinks to 64 below the start, reappears 64 above the target and sinks
        // onto it. The two halves add up to stepTime, and a cell without info counts as falling
        // down.
        if (route && board::makePos(route->routeColumn, route->routeRow) == target) {
            const CellInfo* from = m_board->cellInfo(start);
            const CellInfo* to = m_board->cellInfo(target);
            steps.push_back(MoveTo::create(stepTime / 2, bottomCentre(start) + fallDirectionOffset(from ? from->fallDirection : 2)));
            steps.push_back(Place::create(bottomCentre(target) - fallDirectionOffset(to ? to->fallDirection : 2)));
            steps.push_back(MoveTo::create(stepTime / 2, bottomCentre(target)));
        } else if (k < 2) {
            steps.push_back(EaseIn::create(MoveTo::create(stepTime, bottomCentre(target)), 2.f));
        } else {
            steps.push_back(MoveTo::create(stepTime, bottomCentre(target)));
        }
        start = target;
    }
    steps.push_back(CallFunc::create([this] { goResult(true); }));
    runAction(Sequence::create(steps));
}

// Common end of slides, falls and belt rides. Snapping to the booked cell clears rounding and the
// fall's anchor shift, and the depth is renewed because it depends on the row. With bounce, the
// board is also held for 0.1 s, whether or not anyone watches the frames.
void CandyBlock::goResult(bool bounce) {
    setMoving(false);
    setAnchorPoint(Vec2::ZERO);
    setPosition(cellOrigin(m_pos));
    setLocalZOrder(zorder::pieceZ(kind(), posRow(m_pos)));
    if (!bounce) return;
    if (m_board) m_board->delay(0.1f);
    if (Node* image = engine::framesWatched() ? getChildByName("image") : nullptr) {
        if (BOOL_USE_BOUNCE)
            image->runAction(Sequence::create(ScaleTo::create(0.15f, 1.1f, 0.9f), ScaleTo::create(0.15f, 1.f)));
        else
            image->runAction(ScaleTo::create(0.15f, 1.f));
    }
}

// Both pieces must be on a board and of KIND_CANDY, as the repair of the entries below writes to
// that layer only.
void CandyBlock::swap(CandyBlock* other) {
    const int a = m_pos;
    const int b = other->m_pos;
    go(b, 0.19f, false, nullptr);
    other->go(a, 0.2f, false, nullptr);
    // Each move erased the other's fresh entry; put both back.
    m_board->m_objects[KIND_CANDY].set(b, this);
    m_board->m_objects[KIND_CANDY].set(a, other);
}

// Shows a swap that does not hold: both pictures go over and return within 0.3 s. m_pos, the
// layers and the moving flag stay as they are, so the board's logic sees no change.
void CandyBlock::swapAndSwap(CandyBlock* other) {
    const Vec2 mine(posColumn(m_pos) * float(CELL_SIZE), posRow(m_pos) * float(CELL_SIZE));
    const Vec2 theirs(posColumn(other->m_pos) * float(CELL_SIZE), posRow(other->m_pos) * float(CELL_SIZE));
    runAction(Sequence::create(MoveTo::create(0.15f, theirs), MoveTo::create(0.15f, mine)));
    other->runAction(Sequence::create(MoveTo::create(0.15f, mine), MoveTo::create(0.15f, theirs)));
}

void CandyBlock::runCandyAction(CandyAction action) {
    m_action = action;
    if (m_board) m_board->noteStateChange();
    // Only plain and striped pieces change type here; others just carry the action. For a changed
    // piece initWithIndex sets m_action back to ACTION_NONE, so the new type is what records the
    // change.
    if (!pt::isPlainOrStriped(m_type)) return;
    if (action == ACTION_SNOW) initWithIndex(m_board, pt::N0L, m_pos, 0.f);
    else if (action == ACTION_WIPE) initWithIndex(m_board, pt::N0W, m_pos, 0.f);
}

// Takes 2 * duration in all: half a cell out along the old belt, a hidden jump, then half a cell
// in along the new one. m_pos is not changed here, yet goResult snaps to it, so the piece must be
// booked at toPos before the ride ends.
void CandyBlock::goFromOutToInOfConveyor(float duration, int fromPos, int toPos) {
    static constexpr int kDir[12][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 0}, {0, -1},
                                        {0, -1}, {0, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    auto beltDirection = [this](int pos) {
        const auto& rails = m_board->m_level->rails;
        auto it = rails.find(pos);
        if (it == rails.end()) return Vec2::ZERO;
        // Rail values repeat every 100 and, within that, every 12: 113 gives 112 % 100 = 12, then
        // 12 % 12 = 0, the first row, to the right. A value of 0 gives -1 and counts as no
        // direction.
        const int index = ((it->second - 1) % 100) % 12;
        if (index < 0) return Vec2::ZERO;
        return Vec2(float(kDir[index][0]), float(kDir[index][1]));
    };
    stopAllActions();
    const Vec2 exitWay = beltDirection(fromPos) * HALF_CELL;
    const Vec2 entryWay = beltDirection(toPos) * HALF_CELL;
    const Vec2 entryCorner(posColumn(toPos) * float(CELL_SIZE), posRow(toPos) * float(CELL_SIZE));
    runAction(Sequence::create(MoveTo::create(duration, getPosition() + exitWay), Hide::create(),
                               EaseIn::create(MoveTo::create(duration / 2, entryCorner - entryWay), 4.f), Show::create(),
                               EaseOut::create(MoveTo::create(duration / 2, entryCorner), 4.f),
                               CallFunc::create([this] { goResult(false); })));
}

void CandyBlock::startMilk(int fromPos) {
    setMoving(true);
    // A negative fromPos marks milk with no source cell: it skips the growing picture and spreads
    // at once.
    if (fromPos < 0) {
        endMilk(nullptr);
        return;
    }
    if (Node* image = getChildByName("image")) image->setOpacity(0);
    Sprite* milk = Sprite::create(getResPath("pic/jewels_common/candy_milk.png"));
    // An empty sprite stands in for a missing picture, so the scale action still runs and endMilk
    // is still reached.
    if (!milk) milk = Sprite::create();
    const int dCol = posColumn(fromPos) - posColumn(m_pos);
    const int dRow = posRow(fromPos) - posRow(m_pos);
    // The milk grows from the edge it shares with its source. From the cell below, dRow is -1, so
    // position and anchor both have y = 0 and it grows upwards; from above, dRow is 1, which gives
    // y = 128 and anchor 1, and it grows downwards. The other branch does the same for columns.
    if (dCol == 0) {
        milk->setPosition(64.f, 64.f * dRow + 64.f);
        milk->setScaleY(0.f);
        milk->setAnchorPoint(Vec2(0.5f, 0.5f * dRow + 0.5f));
    } else {
        milk->setPosition(64.f * dCol + 64.f, 64.f);
        milk->setScaleX(0.f);
        milk->setAnchorPoint(Vec2(0.5f * dCol + 0.5f, 0.5f));
    }
    addChild(milk);
    milk->runAction(Sequence::create(ScaleTo::create(0.3f, 1.f), CallFuncN::create([this](Node* n) { endMilk(n); })));
}

void CandyBlock::endMilk(Node* milkSprite) {
    setMoving(false);
    if (Node* image = getChildByName("image")) image->setOpacity(255);
    if (milkSprite) milkSprite->removeFromParentAndCleanup(true);
    GameBoard* b = m_board;
    if (!b) return;
    Ptr<CandyBlock> keep(this);
    // An O5 blocker in the cell breaks when the milk has filled it, before the milk moves on.
    if (CandyBlock* blocker = b->getObject(KIND_BLOCKER, m_pos); blocker && blocker->m_type == pt::O5)
        b->deleteCandy(blocker, 0.f, true);
    const int neighbours[4] = {GameBoard::getPos(m_pos, 2), GameBoard::getPos(m_pos, 1), GameBoard::getPos(m_pos, 3),
                               GameBoard::getPos(m_pos, 4)};
    for (int n : neighbours) {
        if (n < 0 || !b->isBoardCell(n)) continue;
        // Floor, lock, chain and existing milk stop the spread. The milk test also ends the flood,
        // since a filled cell is not filled again. Each new piece waits out its own 0.3 s growth
        // before it spreads, so the flood advances cell by cell.
        if (b->hasKind(KIND_FLOOR, n) || b->hasKind(KIND_LOCK, n) || b->hasKind(KIND_CHAIN, n) || b->hasKind(KIND_MILK, n))
            continue;
        b->createObject(KIND_MILK, pt::CANDY_MILK, n)->startMilk(m_pos);
    }
}

// -------------------------------------------------------------- hits, removal

void CandyBlock::destroy(float delay, int score) {
    // The wait runs on a child node, so a stopAllActions on the piece, as in go, does not cancel
    // the hit. Type, cover and floor are looked up when the wait is over, not when it starts.
    if (delay > 0.f) {
        Sprite* aux = Sprite::create();
        addChild(aux);
        aux->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, score] { destroy(0.f, score); })));
        return;
    }
    GameBoard* b = m_board;
    if (!b) return;
    Ptr<CandyBlock> keep(this);
    // Comes before the tests below, so a piece that only turns into its next type still lays its
    // jelly.
    if (b->m_level && b->m_level->gameMode == 8 && m_spreadJelly) createJellyCandy();
    if (m_type == pt::FOAM) b->m_foamBrokenThisMove = true;

    if (CandyBlock* cover = b->getObject(KIND_COVER, m_pos); cover && kind() <= KIND_BLOCKER) {
        // The cover takes the hit; the piece under it stays.
        enterLayer();
        Ptr<CandyBlock> keepCover(cover);
        // Erased before its own destroy, so the cell no longer counts as covered. A cover with a
        // next type books itself again through initWithIndex.
        b->m_objects[KIND_COVER].erase(m_pos, cover);
        b->m_coverBrokenThisMove = true;
        cover->destroy(delay, candyInfo(cover->m_type).score);
        return;
    }
    // A piece with a next type survives the hit in its new form: no score is shown and the floor
    // is not touched. Only a hit on the last type of the chain, whose next is 0, goes on to the
    // removal below.
    if (const CANDY_TYPE next = candyInfo(m_type).next; next != 0) {
        if (b->m_animManager) b->m_animManager->runCandyDestroyAnim(m_type, getRealPosition(), 1.f);
        initWithIndex(b, next, m_pos, 0.f);
        return;
    }
    if (score >= 1) showScoreNumber(score);
    if (m_type < pt::N1H || m_type > pt::N0L) {
        if (b->m_animManager) b->m_animManager->runCandyDestroyAnim(m_type, getRealPosition(), 1.f);
    }
    hitFloorUnder();
    // Special pieces count as their colour from here on, since flyToTarget and destroySelf compare
    // and count m_type. The tests above still need the full type, so this cannot move up.
    m_type = pt::baseColour(m_type);
    setLocalZOrder(zorder::PIECE_LEAVING);
    // When flyToTarget returns true, the piece is still in flight and its last action calls
    // destroySelf; calling it here too would count the piece twice.
    if (!flyToTarget()) destroySelf();
}

// Only a piece of KIND_CANDY damages the floor it stands on. A floor with a next type changes in
// place; otherwise it leaves its layer first and then goes through destroy like other pieces.
void CandyBlock::hitFloorUnder() {
    GameBoard* b = m_board;
    if (kind() != KIND_CANDY) return;
    CandyBlock* floor = b->getObject(KIND_FLOOR, m_pos);
    if (!floor || !candyInfo(floor->m_type).breakable) return;
    Ptr<CandyBlock> keepFloor(floor);
    if (const CANDY_TYPE next = candyInfo(floor->m_type).next; next != 0) {
        if (b->m_animManager) b->m_animManager->runCandyDestroyAnim(floor->m_type, floor->getRealPosition(), 1.f);
        floor->initWithIndex(b, next, m_pos, 0.f);
        return;
    }
    b->m_objects[KIND_FLOOR].erase(m_pos, floor);
    floor->destroy(0.f, candyInfo(floor->m_type).score);
}

void CandyBlock::showScoreNumber(int score) {
    if (!engine::framesWatched()) return;  // its digits rise and fade; nothing reads them
    const char* strip = "orangeNum.png";
    switch (m_type) {
        case pt::N1: strip = "redNum.png"; break;
        case pt::N2: strip = "yellowNum.png"; break;
        case pt::N3: strip = "blueNum.png"; break;
        case pt::N4: strip = "orangeNum.png"; break;
        case pt::N5: strip = "greenNum.png"; break;
        case pt::N6: strip = "magentaNum.png"; break;
        default: break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", score);
    Node* label = BoardMedia::createDigitLabel(text, getResPath(std::string("img_res/ui/gameui/") + strip), 28, 32, '0');
    if (!label) return;
    label->setName("score_number");
    label->setPosition(getRealPosition());
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setScale(1.5f, 2.0f);
    // The label hangs on the board, not on the piece, so it outlives the piece's removal. It rises
    // and fades out within 1 s and is removed at 1.3 s.
    m_board->addChild(label, zorder::BOARD_FLOAT);
    label->runAction(MoveBy::create(1.f, Vec2(0, 150)));
    label->runAction(Sequence::create(DelayTime::create(0.6f), FadeOut::create(0.4f), DelayTime::create(0.3f), RemoveSelf::create()));
}

// Returns false when there is no play screen or no matching icon; nothing has been scheduled then,
// and the caller must finish the removal. On true, the flight owns the rest.
bool CandyBlock::flyToTarget() {
    GameBoard* b = m_board;
    if (!playScreen::get()) return false;
    Node* icon = nullptr;
    const bool item = pt::isItem(m_type);
    if (m_type == pt::O8_H1_B2) {
        icon = playScreen::movesLabel();
    } else {
        for (Node* slot : playScreen::targetSlots()) {
            const int tag = slot->getTag();
            // An item of whichever type fits a slot for items and takes over the slot's tag, so
            // that destroySelf counts it under the type the slot asks for.
            if (tag == m_type || (item && pt::isItem(tag))) {
                m_type = tag;
                icon = slot->getChildByName("target_icon");
                break;
            }
        }
    }
    if (!icon) return false;

    if (m_type == pt::O8_H1_B2) {
        removeAllChildrenWithCleanup(true);
        if (Sprite* s = Sprite::create(getResPath("pic/jewels_common/O8.H1.B2_s.png"))) addChild(s);
    } else if (m_type < pt::N0D_1 || m_type > pt::O7) {
        removeAllChildrenWithCleanup(true);
        if (auto* iconSprite = dynamic_cast<Sprite*>(icon); iconSprite && iconSprite->getTexture()) {
            Sprite* s = Sprite::createWithTexture(iconSprite->getTexture());
            if (s) {
                s->setName("image");
                s->setPosition(HALF_CELL, HALF_CELL);
                addChild(s);
            }
        }
    }
    setOpacity(255);
    b->clipToCells(this, false);  // the flight to the HUD leaves the board
    // Paired with removeInFlyingCandyToTarget in destroySelf, so each way a flight ends has to go
    // through that method.
    b->addInFlyingCandyToTarget(this);

    Vec2 end = b->convertToNodeSpace(icon->convertToWorldSpace(Vec2::ZERO));
    if (item) end += Vec2(-10, -10);
    const Vec2 here = getPosition();
    ccBezierConfig bezier;
    // The path first dips 200 below the start, then swings up to 499 to the right of the target at
    // half height. From y = 300 to y = 900 the control points lie at y = 100 and y = 600.
    bezier.controlPoint_1 = Vec2(here.x, here.y - 200);
    bezier.controlPoint_2 = Vec2(end.x + float(std::rand() % 500), end.y - 0.5f * (end.y - here.y));
    bezier.endPosition = end;
    // Holds the icon until the piece arrives, even if the play screen drops it during the flight.
    Ptr<Node> iconRef(icon);
    auto arrive = [this, iconRef, end] {
        playScreen::targetReached(this, iconRef.get(), end);
        destroySelf();
    };

    if (item) {
        b->playEffect(EFF_CAKE_DOWN, -1.f);
        if (Sprite* halo = Sprite::create(getResPath("pic/effect/guanghuan.png"))) {
            halo->setPosition(getRealPosition());
            halo->setScale(0.f);
            b->addChild(halo, zorder::BOARD_LIGHT);
            halo->runAction(Sequence::create(DelayTime::create(0.3f), ScaleTo::create(2.f, 5.f), DelayTime::create(1.f),
                                             FadeOut::create(0.3f), RemoveSelf::create()));
        }
        // The item waits 0.7 s and flies for 1 s, but arrive runs at 1.6 s, so it is taken off the
        // board 0.1 s before the curve ends.
        runAction(Sequence::create(DelayTime::create(0.3f), DelayTime::create(0.4f),
                                   EaseInOut::create(BezierTo::create(1.f, bezier), 2.5f)));
        runAction(Sequence::create(DelayTime::create(0.7f), ScaleTo::create(1.f, 0.5f)));
        runAction(Sequence::create(DelayTime::create(1.6f), CallFunc::create(arrive)));
        return true;
    }
    runAction(EaseInOut::create(BezierTo::create(1.f, bezier), 1.f));
    runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 0.5f)));
    if (m_type == pt::O8_H1_B2) {
        runAction(Sequence::create(DelayTime::create(1.f), CallFunc::create([this] {
                                       playScreen::addMoves(5);
                                       destroySelf();
                                   })));
    } else {
        runAction(Sequence::create(DelayTime::create(1.f), CallFunc::create(arrive)));
    }
    return true;
}

// The count is made and the flight entry removed before targetsChanged, so whoever reacts to it
// finds both up to date. The local reference keeps the piece alive through its removal from the
// parent.
void CandyBlock::destroySelf() {
    Ptr<CandyBlock> keep(this);
    playScreen::countForTarget(m_type);
    if (m_board) m_board->removeInFlyingCandyToTarget(this);
    playScreen::targetsChanged();
    removeFromParentAndCleanup(true);
}

void CandyBlock::createJellyCandy() {
    GameBoard* b = m_board;
    // A floor, cover or blocker in the cell ends this piece's spreading for good. A rail cell only
    // skips this time and leaves the flag set.
    if (b->hasKind(KIND_FLOOR, m_pos) || b->hasKind(KIND_COVER, m_pos) || b->hasKind(KIND_BLOCKER, m_pos)) {
        m_spreadJelly = false;
        return;
    }
    if (b->m_level->rails.count(m_pos)) return;
    CandyBlock* jelly = b->createObject(KIND_FLOOR, pt::J, m_pos);
    // Jelly counts towards its target when it is laid, not when it is broken, and only with a play
    // screen. The jelly piece itself stays on the board.
    if (!playScreen::get()) return;
    for (Node* slot : playScreen::targetSlots()) {
        if (slot->getTag() != pt::J) continue;
        if (Node* icon = slot->getChildByName("target_icon"))
            playScreen::targetReached(jelly, icon, b->convertToNodeSpace(icon->convertToWorldSpace(Vec2::ZERO)));
        break;
    }
    playScreen::countForTarget(pt::J);
    playScreen::targetsChanged();
}

// ------------------------------------------------------------------- queries

bool CandyBlock::isAvailableBrokenByRowCol() const {
    // O4, O7 and locks give way to row and column hits whatever the catalogue's breakable flag
    // says; for the rest the flag decides, and items are refused even with it set.
    if (m_type == pt::O4 || m_type == pt::O7 || kind() == KIND_LOCK) return true;
    return candyInfo(m_type).breakable && !pt::isItem(m_type);
}

bool CandyBlock::isAvailableBrokenByTool() const {
    // Unlike the row and column test, this ignores the breakable flag, so a tool also works on
    // pieces marked unbreakable.
    return m_type != pt::N0L && m_type != pt::N0W && !pt::isItem(m_type);
}

// ------------------------------------------------------------------ pictures

void CandyBlock::createPath(float) {
    GameBoard* b = m_board;
    if (!getParent() || !b) return;
    const Vec2 centre = getPosition() + Vec2(HALF_CELL, HALF_CELL);
    auto trail = [&](const char* path, float rotation, float scale, float wait, float fade) {
        Sprite* s = Sprite::create(getResPath(path));
        if (!s) return;
        s->setPosition(centre);
        s->setRotation(rotation);
        s->setScale(scale);
        // The trail belongs to the board and lies one step beneath the piece, so it stays behind
        // while the piece moves on.
        b->addChild(s, getLocalZOrder() - 1);
        s->runAction(Sequence::create(DelayTime::create(wait), FadeTo::create(fade, 0), RemoveSelf::create()));
    };
    if (pt::isItem(m_type)) {
        trail("Cookie_res/pic/effect/cake_path.png", 0.f, 1.f, 0.f, 0.6f);
    } else if (m_type == pt::N0L) {
        Node* snow = getChildByName("snow_anim");
        // Follows the current size of the snow animation, so a shrunken N0L leaves a smaller
        // trail; without that child the scale is 1.5.
        const float scale = 1.5f * (snow ? snow->getScale() : 1.f);
        trail("img_res/effect/powder.png", 0.f, scale, 0.5f, 0.5f);
        trail("img_res/effect/sprinkle02.png", float(std::rand() % 360), scale, 0.5f, 0.5f);
    }
}
