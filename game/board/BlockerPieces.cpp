/*
 * Sets up and plays out chains, lock groups, keys, rooms, umbrellas and buried figures on top of
 * the generic piece. Hits arrive through destroy, which passes on to CandyBlock::destroy or, for
 * an umbrella, puts the piece back on the board; lock groups and figures instead get asked whether
 * their cells are free yet. Keys and rooms work with two counters: the room's count of keys still
 * to send drops when a key leaves, its type when that key arrives. Key flights, room openings and
 * lock group breaks make the board wait through delay, and their callbacks hold a Ptr to the piece
 * they act on.
 */
#include "game/board/BlockerPieces.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "game/board/BoardMedia.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/ZLayers.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

using namespace engine;
using board::CELL_SIZE;
using board::HALF_CELL;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

constexpr float kLockGroupBreakDelay = 0.2f;
constexpr float kKeyFlightTime = 0.8f;
// A break or a key's arrival is followed by removals and falls; the turn
// loop waits this much past the scheduled moment before it looks again.
constexpr float kWaitMargin = 0.1f;

const char* const kRoomLayout = "animations/room.csb";
const char* const kRoomLockBurst = "animations/destroy_roomlock.csb";
const char* const kUmbrellaLayout = "animations/umbrella.csb";

std::string piecePicture(int type) { return getResPath(std::string("pic/jewels_common/") + candyInfo(type).name + ".png"); }

// Falls back to an empty sprite when the picture cannot be loaded, so the result can be positioned
// at once and the chain's links still count: linksRight and linksUp only test the pointer.
Sprite* makeLinkPicture(const char* path, Vec2 at) {
    Sprite* s = Sprite::create(getResPath(path));
    if (!s) s = Sprite::create();
    s->setPosition(at);
    return s;
}

}  // namespace

// ================================================================== chains

CandyChain* CandyChain::create() { return createAutoreleased<CandyChain>(); }

// Rows count upwards, so the upper edge is at row + 1. For column 2, row 3 the right link is
// centred at (3, 3.5) cells and the upper link at (2.5, 4) cells.
void CandyChain::initWithIndex(GameBoard* boardOwner, int pos, bool linkRight, bool linkUp) {
    CandyBlock::initWithIndex(boardOwner, pt::CH, pos, 0.f);
    const float column = float(posColumn(pos));
    const float row = float(posRow(pos));
    if (linkRight) {
        m_rightLink = makeLinkPicture("pic/jewels_common/CH0.png", Vec2(column * CELL_SIZE + CELL_SIZE, (row + 0.5f) * CELL_SIZE));
        boardOwner->addChild(m_rightLink, zorder::CHAIN_LINK);
    }
    if (linkUp) {
        m_upLink = makeLinkPicture("pic/jewels_common/CH1.png", Vec2((column + 0.5f) * CELL_SIZE, row * CELL_SIZE + CELL_SIZE));
        boardOwner->addChild(m_upLink, zorder::CHAIN_LINK);
    }
}

// The links are children of the board, so removing the chain would leave them behind. They go at
// once, even when the chain itself is hit with a delay, and the reset makes a second call skip
// them.
void CandyChain::destroy(float delay, int score) {
    for (Ptr<Sprite>* link : {&m_rightLink, &m_upLink}) {
        if (*link) (*link)->removeFromParentAndCleanup(true);
        link->reset();
    }
    CandyBlock::destroy(delay, score);
}

// ============================================================= lock groups

CandyLockGroup* CandyLockGroup::create() { return createAutoreleased<CandyLockGroup>(); }

// The number names the group's marker node in checkBreak, so it must be unique on the board: with
// a shared number, one group's pending break would keep the other from being scheduled.
void CandyLockGroup::initWithArray(GameBoard* boardOwner, std::vector<Ptr<CandyChain>> chains, int number) {
    m_board = boardOwner;
    m_chains = std::move(chains);
    m_number = number;
    for (const Ptr<CandyChain>& chain : m_chains) chain->m_group = number;
}

// Looks at the lock layer on each chain's cell, and one remaining lock is enough to stop the
// break. Once they are gone it may be called repeatedly: while the marker is on the board it
// returns true without scheduling again.
bool CandyLockGroup::checkBreak() {
    GameBoard* b = m_board;
    if (!b) return false;
    for (const Ptr<CandyChain>& chain : m_chains)
        if (b->getObject(KIND_LOCK, chain->m_pos)) return false;
    char name[32];
    std::snprintf(name, sizeof name, "LOCK%d", m_number);
    if (!b->getChildByName(name)) {
        Sprite* marker = Sprite::create();
        marker->setName(name);
        // The callback retains the group, so it can still run if the board lets go of the group
        // during the delay.
        Ptr<CandyLockGroup> self(this);
        Node* raw = marker;
        marker->runAction(Sequence::create(DelayTime::create(kLockGroupBreakDelay),
                                           CallFunc::create([self, raw] { self->destroyMe(raw); })));
        b->addChild(marker);
        // The freed pieces fall and may match: the end test waits for them.
        b->delay(kLockGroupBreakDelay + kWaitMargin);
    }
    return true;
}

void CandyLockGroup::destroyMe(Node* marker) {
    // removeLockGroup may drop the board's last reference to this group.
    Ptr<CandyLockGroup> keep(this);
    // This runs inside the marker's own action, so the marker has to outlive its removal from the
    // board below.
    Ptr<Node> keepMarker(marker);
    GameBoard* b = m_board;
    if (b) {
        // Working on a copy keeps the loop valid and the chains alive whatever deleteCandy sets
        // off.
        const std::vector<Ptr<CandyChain>> chains = m_chains;
        for (const Ptr<CandyChain>& chain : chains) b->deleteCandy(chain, 0.f, false);
        b->removeLockGroup(this);
    }
    if (marker) marker->removeFromParentAndCleanup(true);
}

// ==================================================================== keys

CandyKey* CandyKey::create() { return createAutoreleased<CandyKey>(); }

// Reserves the room as well as finding it, so call it once for each key that is really sent. The
// count drops on departure rather than arrival, which stops several keys in the air from
// overbooking a room: a ROOM2 accepts two keys even before the first lands, and a third goes to
// the next room in the layer or finds none.
CandyRoom* CandyKey::getAvailableRoom() {
    GameBoard* b = m_board;
    if (!b) return nullptr;
    const PieceLayer& blockers = b->m_objects[KIND_BLOCKER];
    for (int i = 0; i < board::CELL_COUNT && !blockers.empty(); ++i) {
        auto* room = dynamic_cast<CandyRoom*>(blockers.atIndex(i));
        if (room && pt::isRoom(room->m_type) && room->m_keysExpected > 0) {
            --room->m_keysExpected;
            b->noteStateChange();
            return room;
        }
    }
    return nullptr;
}

// A delayed hit only starts a timer and then calls itself with delay 0, so the cover and the
// available room are judged when the hit lands, not when it was ordered. The timer sits on an
// empty child, apart from the key's own actions.
void CandyKey::destroy(float delay, int score) {
    if (delay > 0.f) {
        Sprite* aux = Sprite::create();
        addChild(aux);
        Ptr<CandyKey> self(this);
        aux->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([self, score] { self->destroy(0.f, score); })));
        return;
    }
    GameBoard* b = m_board;
    if (!b) return;
    Ptr<CandyKey> keep(this);
    // A cover takes the hit first: the generic hit breaks it and the key stays.
    if (b->getObject(KIND_COVER, m_pos) && kind() <= KIND_BLOCKER) {
        CandyBlock::destroy(0.f, score);
        return;
    }
    // Without a waiting room the key is simply removed like any other piece, with no flight.
    if (CandyRoom* room = getAvailableRoom()) {
        Sprite* flying = Sprite::create(piecePicture(m_type));
        if (!flying) flying = Sprite::create();
        const Vec2 start = getRealPosition();
        const Vec2 end = room->getPosition() + Vec2(float(CELL_SIZE), 0.f);
        flying->setPosition(start);
        ccBezierConfig arc;
        arc.controlPoint_1 = getPosition();
        // The second control point lies midway between the ends and 400 below the lower one, so
        // the copy swings down before it reaches the room. With start.y 500 and end.y 300 it is at
        // y = -100.
        arc.controlPoint_2 = Vec2((end.x + start.x) / 2, std::min(start.y, end.y) - 400.f);
        arc.endPosition = end;
        Ptr<CandyRoom> target(room);
        flying->runAction(Sequence::create(BezierTo::create(kKeyFlightTime, arc), CallFunc::create([target] { target->openWithKey(); }),
                                           RemoveSelf::create()));
        // Runs beside the flight and for the same time, so the copy has shrunk to 0.7 just as it
        // arrives.
        flying->runAction(ScaleTo::create(kKeyFlightTime, 0.7f));
        b->addChild(flying, zorder::BOARD_FLOAT);
        // The room opens (and may leave the board) only when the key arrives.
        b->delay(kKeyFlightTime + kWaitMargin);
    }
    // The key leaves its cell now; only the copy is still on its way.
    CandyBlock::destroy(0.f, score);
}

// =================================================================== rooms

CandyRoom* CandyRoom::create() { return createAutoreleased<CandyRoom>(); }

// The size is set before the generic init, so that the piece already counts as 2 by 2 there. The
// key count comes from the distance to ROOM1, which relies on the room types being consecutive:
// ROOM3 expects 3 keys, shows lock1 to lock3 and hides lock4 and lock5.
void CandyRoom::initWithIndex(GameBoard* boardOwner, int type, int pos, float duration) {
    m_width = m_height = 2;
    CandyBlock::initWithIndex(boardOwner, type, pos, duration);
    // The layout shows the whole 2 by 2 room; the one-cell picture would sit beside it.
    if (Node* image = getChildByName("image")) image->setVisible(false);
    m_layout = BoardMedia::loadLayout(kRoomLayout);
    m_layout->setPosition(HALF_CELL, HALF_CELL);
    m_layout->setScale(1.32f);
    addChild(m_layout, zorder::PIECE_ANIMATION_TOP);
    m_keysExpected = type - pt::ROOM1 + 1;
    for (int i = 1; i <= 5; ++i)
        if (Node* lock = padlock(i)) lock->setVisible(i <= m_keysExpected);
}

// The layout may nest a second node named "door" inside the first; the locks are then looked up in
// the inner one. Callers must be ready for null.
Node* CandyRoom::padlock(int i) const {
    Node* door = m_layout ? m_layout->getChildByName("door") : nullptr;
    if (!door) return nullptr;
    if (Node* inner = door->getChildByName("door")) door = inner;
    char name[16];
    std::snprintf(name, sizeof name, "lock%d", i);
    return door->getChildByName(name);
}

// The type doubles as the number of locks left, so locks open from the highest number down. A
// ROOM3 hides lock3 and becomes ROOM2; a ROOM1 hides lock1, plays "open" and is deleted at the end
// of it. Lowering m_type must come after the lock is looked up, or the wrong one would burst.
void CandyRoom::openWithKey() {
    GameBoard* b = m_board;
    // A room that left the board meanwhile (a tool, the umbrella's clear) takes no more keys.
    if (!b || !b->isExistsObject(this)) return;
    Ptr<CandyRoom> keep(this);
    const int stage = m_type - pt::ROOM1 + 1;
    if (Node* lock = padlock(stage)) {
        lock->setVisible(false);
        // The lock's position is relative to its parent inside the layout, so it goes through
        // world space to become a position in the room, where the burst is added.
        const Vec2 at = convertToNodeSpace(lock->getParent()->convertToWorldSpace(lock->getPosition()));
        Node* burst = BoardMedia::loadLayout(kRoomLockBurst);
        burst->setPosition(at);
        addChild(burst, zorder::PIECE_BURST);
        Ptr<Node> keepBurst(burst);
        BoardMedia::playLayout(burst, kRoomLockBurst, "", false, 1.f, [keepBurst] {
            keepBurst->stopAllActions();
            keepBurst->removeFromParentAndCleanup(true);
        });
    }
    b->delay(BoardMedia::animationSeconds(kRoomLockBurst, "") + kWaitMargin);
    if (m_type > pt::ROOM1) {
        --m_type;
        b->noteStateChange();
        return;
    }
    b->delay(BoardMedia::animationSeconds(kRoomLayout, "open") + kWaitMargin);
    m_layout->stopAllActions();
    // The room stays on the board until the animation ends. The board pointer is read again at
    // that moment because the room may have lost its board in the meantime.
    BoardMedia::playLayout(m_layout, kRoomLayout, "open", false, 1.f, [keep] {
        if (GameBoard* owner = keep->m_board) owner->deleteCandy(keep, 0.f, false);
    });
}

// =============================================================== umbrellas

CandyUmbrella* CandyUmbrella::create() { return createAutoreleased<CandyUmbrella>(); }

bool CandyUmbrella::init() {
    if (!CandyBlock::init()) return false;
    for (auto& segment : m_segments) segment.reset();
    m_lastHitType = 0;
    m_layout.reset();
    m_complete = m_fired = false;
    return true;
}

// This order is shared by m_segments and by the colour table in destroy; changing one means
// changing all three. The names also complete the node names, such as "umbrella_red".
const std::array<const char*, 5>& CandyUmbrella::segmentColours() {
    static const std::array<const char*, 5> kColours = {"red", "yellow", "green", "blue", "purple"};
    return kColours;
}

// Segment visibility is not touched here, so the starting state is the layout's. A segment missing
// from the layout stays null, and then the umbrella can never become complete.
void CandyUmbrella::initWithIndex(GameBoard* boardOwner, int type, int pos, float duration) {
    m_width = m_height = 2;
    CandyBlock::initWithIndex(boardOwner, type, pos, duration);
    if (Node* image = getChildByName("image")) image->setVisible(false);
    m_layout = BoardMedia::loadLayout(kUmbrellaLayout);
    m_layout->setPosition(HALF_CELL, HALF_CELL);
    addChild(m_layout, zorder::PIECE_ANIMATION_TOP);
    Node* up = m_layout->getChildByName("umbrella_up");
    for (std::size_t i = 0; i < m_segments.size(); ++i)
        m_segments[i] = up ? up->getChildByName(std::string("umbrella_") + segmentColours()[i]) : nullptr;
}

bool CandyUmbrella::segmentShown(int segment) const {
    return segment >= 0 && segment < 5 && m_segments[segment] && m_segments[segment]->isVisible();
}

// A hit adds progress instead of removing the piece. The recorded type is cleared as soon as it is
// read, so a later hit that records no type cannot count the same colour again.
void CandyUmbrella::destroy(float, int) {
    GameBoard* b = m_board;
    if (!b) return;
    const int colour = pt::baseColour(m_lastHitType);
    m_lastHitType = 0;
    // Colour 2 has no segment: red, -, yellow, green, blue, purple.
    static constexpr int kSegmentOfColour[6] = {0, -1, 1, 2, 3, 4};
    // Colours start at 1 and the table at 0: colour 3 reads entry 2, which gives segment 1,
    // yellow. Colour 2 gives -1 and shows nothing.
    if (colour >= 1 && colour <= 6) {
        if (const int segment = kSegmentOfColour[colour - 1]; segment >= 0 && m_segments[segment]) {
            m_segments[segment]->setVisible(true);
            b->noteStateChange();
        }
    }
    const bool complete = std::all_of(m_segments.begin(), m_segments.end(), [](const Ptr<Node>& s) { return s && s->isVisible(); });
    // The board took the umbrella out of its layer before the hit; it stays.
    enterLayer();
    // Checked only after enterLayer, so the umbrella returns to the board even without a layout.
    if (!m_layout) return;
    m_layout->stopAllActions();
    if (complete) {
        m_complete = true;
        setLocalZOrder(zorder::PIECE_LEAVING);
        BoardMedia::playLayout(m_layout, kUmbrellaLayout, "last_anim", true, 1.5f);
    } else {
        BoardMedia::playLayout(m_layout, kUmbrellaLayout, "break_anim", false, 3.f);
    }
}

// The umbrella leaves first, so the clear does not meet it. It calls the generic destroy by name
// because its own override would put it back into the layer.
void CandyUmbrella::deleteAllShownItems() {
    GameBoard* b = m_board;
    if (!b) return;
    // Leaving the layer may drop the last reference but this one.
    Ptr<CandyUmbrella> keep(this);
    stopAllActions();
    leaveLayer();
    CandyBlock::destroy(0.f, 0);

    // Marks the candies in open cells before anything is deleted, since the second pass removes
    // the very locks and blockers this test looks for.
    for (int column = 0; column < 9; ++column) {
        for (int row = 0; row < 9; ++row) {
            CandyBlock* candy = b->getObject(KIND_CANDY, column, row);
            if (!candy) continue;
            const int pos = makePos(column, row);
            if (b->hasKind(KIND_BLOCKER, pos) || b->hasKind(KIND_COVER, pos) || b->hasKind(KIND_LOCK, pos) || b->hasKind(KIND_CHAIN, pos))
                continue;
            candy->m_spreadJelly = true;
        }
    }
    // Takes one piece per cell, in the order lock, candy, blocker. A locked candy therefore loses
    // only its lock and stays. If the chosen piece is a room, an umbrella or an item, the cell is
    // skipped and the pieces under it are not tried.
    for (int column = 0; column < 9; ++column) {
        for (int row = 0; row < 9; ++row) {
            const int pos = makePos(column, row);
            CandyBlock* top = b->getObject(KIND_LOCK, pos);
            if (!top) top = b->getObject(KIND_CANDY, pos);
            if (!top) top = b->getObject(KIND_BLOCKER, pos);
            if (!top || pt::isRoom(top->m_type) || top->m_type == pt::UM || pt::isItem(top->m_type)) continue;
            b->deleteCandy(top, 0.f, false);
        }
    }
}

// ================================================================= figures

CandyFish* CandyFish::create() { return createAutoreleased<CandyFish>(); }

bool CandyFish::init() {
    m_cells.clear();
    return CandyBlock::init();
}

// typeOffset counts from 1, so 1 gives RB itself. The rect's far edges are included: origin.x 2
// with width 1 covers columns 2 and 3, so m_width is 2 and the centre lies on the edge between
// them, at x = 3 cells.
void CandyFish::initWithIndex(GameBoard* boardOwner, int typeOffset, bool rotated, Rect rect, int serial) {
    m_board = boardOwner;
    m_type = pt::RB - 1 + typeOffset;
    m_serial = serial;
    const std::string path = piecePicture(m_type);
    Director::getInstance()->getTextureCache()->addImage(path);
    setTexture(path);
    const Size texture = getTexture() ? getTexture()->getContentSize() : Size(CELL_SIZE, CELL_SIZE);
    setTextureRect(Rect(0, 0, texture.width, texture.height));

    m_minX = int(rect.getMinX());
    m_maxX = int(rect.getMaxX());
    m_minY = int(rect.getMinY());
    m_maxY = int(rect.getMaxY());
    m_pos = makePos(m_minX, m_maxY);
    m_width = m_maxX - m_minX + 1;
    m_height = m_maxY - m_minY + 1;
    m_centre = Vec2((m_minX + m_maxX) / 2.f * CELL_SIZE + HALF_CELL, (m_minY + m_maxY) / 2.f * CELL_SIZE + HALF_CELL);
    m_cells.clear();
    for (int column = m_minX; column <= m_maxX; ++column)
        for (int row = m_minY; row <= m_maxY; ++row) m_cells.push_back(makePos(column, row));

    const float rest = rotated ? -90.f : 0.f;
    const float w = float(m_width * CELL_SIZE);
    const float h = float(m_height * CELL_SIZE);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setRotation(rest);
    // A picture turned by -90 degrees has its own x axis along the board's height, so the two
    // sizes swap. The max keeps an empty texture from causing a division by zero.
    setScaleX((rotated ? h : w) / std::max(1.f, texture.width));
    setScaleY((rotated ? w : h) / std::max(1.f, texture.height));
    setPosition(m_centre);
    // Rests for 5 s, then swings 20 degrees to either side for 0.8 s and ends at the resting
    // angle, so the loop repeats without drift.
    runAction(RepeatForever::create(Sequence::create(DelayTime::create(5.f), EaseIn::create(RotateTo::create(0.1f, rest - 20.f), 1.f),
                                                     RotateTo::create(0.2f, rest + 20.f), RotateTo::create(0.2f, rest - 20.f),
                                                     RotateTo::create(0.2f, rest + 20.f),
                                                     EaseOut::create(RotateTo::create(0.1f, rest), 1.f))));
}

// The layer test makes surfacing happen once: the slot is emptied before the flight starts, and
// later calls return there. Emptying it may drop the last reference, hence keep.
void CandyFish::checkFishUp() {
    GameBoard* b = m_board;
    if (!b || !b->m_objects[KIND_FISH].contains(this)) return;
    for (int cell : m_cells)
        if (b->hasKind(KIND_FLOOR, cell)) return;
    Ptr<CandyFish> keep(this);
    b->m_objects[KIND_FISH].setBySerial(m_serial, nullptr);
    b->noteStateChange();
    fishUp();
}

// Finds the target slot whose tag is this figure's type; with no play screen, board or icon there
// is no flight.
void CandyFish::fishUp() {
    GameBoard* b = m_board;
    setLocalZOrder(zorder::PIECE_LEAVING);
    if (!playScreen::get() || !b) return;
    Node* icon = nullptr;
    for (Node* slot : playScreen::targetSlots()) {
        if (slot->getTag() != m_type) continue;
        icon = slot->getChildByName("target_icon");
        break;
    }
    if (!icon) return;
    b->addInFlyingCandyToTarget(this);
    b->clipToCells(this, false);  // the flight to the HUD leaves the board
    setRotation(0.f);
    const Vec2 end = b->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    const Vec2 here = getPosition();
    // Ends the endless wobble from initWithIndex, which would otherwise fight the rotations below.
    stopAllActions();
    // Six pulses of 0.2 s last as long as the 1.2 s shake below. Each one scales by 1.15 * 0.85 =
    // 0.9775, so the figure ends at about 0.87 of its size.
    runAction(Repeat::create(Sequence::create(ScaleBy::create(0.1f, 1.15f), ScaleBy::create(0.1f, 0.85f)), 6));
    ccBezierConfig arc;
    arc.controlPoint_1 = Vec2(here.x, here.y - 200.f);
    arc.controlPoint_2 = Vec2(end.x + float(std::rand() % 500), end.y - 0.5f * (end.y - here.y));
    arc.endPosition = end;
    Ptr<CandyFish> self(this);
    Ptr<Node> iconRef(icon);
    // Shake 1.2 s, pause 0.3 s and flight 1 s make 2.5 s. The target is told before destroySelf,
    // while the figure is still intact.
    runAction(Sequence::create(RotateTo::create(0.2f, 5.f), RotateTo::create(0.2f, -5.f), RotateTo::create(0.2f, 5.f),
                               RotateTo::create(0.2f, -5.f), RotateTo::create(0.2f, 5.f), RotateTo::create(0.2f, 0.f),
                               DelayTime::create(0.3f), BezierTo::create(1.f, arc), CallFunc::create([self, iconRef, end] {
                                   playScreen::targetReached(self, iconRef, end);
                                   self->destroySelf();
                               })));
    // 1.7 s + 0.8 s is also 2.5 s: shrinking starts 0.2 s into the flight and ends on arrival.
    runAction(Sequence::create(DelayTime::create(1.7f), ScaleTo::create(0.8f, 0.25f)));
}
