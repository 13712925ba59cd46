// The board's data model, level set-up, background and waits.

#include "game/board/GameBoard.h"

#include <algorithm>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/director/Director.h"
#include "engine/render/FramesWatched.h"
#include "game/app/GameApp.h"
#include "game/board/BoardMedia.h"
#include "game/catalogue/PieceTypes.h"
#include "game/board/RefUtil.h"
#include "game/board/SubBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/AnimationManager.h"
#include "game/effects/UIUtils.h"
#include "game/screens/TutorialLayer.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;
using board::CELL_COUNT;
using board::CELL_SIZE;
using board::makePos;
using board::posColumn;
using board::posRow;

// ------------------------------------------------------------ layer storage

void PieceLayer::set(int pos, CandyBlock* piece) {
    // Positions off the grid are ignored, so callers may pass NO_CELL.
    if (!board::isOnGrid(pos)) return;
    Ptr<CandyBlock>& slot = m_slots[board::cellIndex(pos)];
    // m_count is the number of filled slots: it changes only when a slot turns from empty to
    // filled or back, not when one piece replaces another.
    if (!slot && piece) ++m_count;
    else if (slot && !piece) --m_count;
    slot = piece;
    // Raised on every write, even one that stores the same piece; boardRevision relies on it to
    // notice changes.
    ++m_revision;
}

void PieceLayer::erase(int pos, const CandyBlock* piece) {
    if (!board::isOnGrid(pos)) return;
    Ptr<CandyBlock>& slot = m_slots[board::cellIndex(pos)];
    // With a piece given, the slot is emptied only if it still holds that piece, so one leaving
    // late cannot evict its successor. A null piece empties the slot whoever is in it.
    if (!slot || (piece && slot.get() != piece)) return;
    --m_count;
    slot.reset();
    ++m_revision;
}

// Uses the slots as a plain list numbered 0 to 80 instead of by cell. The fish layer is read this
// way in figureCovering, so there a slot's number says nothing about where the piece lies.
void PieceLayer::setBySerial(int serial, CandyBlock* piece) {
    if (serial < 0 || serial >= board::CELL_COUNT) return;
    Ptr<CandyBlock>& slot = m_slots[serial];
    if (!slot && piece) ++m_count;
    else if (slot && !piece) --m_count;
    slot = piece;
    ++m_revision;
}

void PieceLayer::clear() {
    for (auto& slot : m_slots) slot.reset();
    m_count = 0;
    ++m_revision;
}

bool PieceLayer::contains(const CandyBlock* piece) const {
    // The count lets an empty layer answer without scanning its 81 slots.
    if (!piece || m_count == 0) return false;
    return std::any_of(m_slots.begin(), m_slots.end(), [piece](const Ptr<CandyBlock>& s) { return s.get() == piece; });
}

// ---------------------------------------------------------------- creation

GameBoard* GameBoard::create() { return createAutoreleased<GameBoard>(); }

GameBoard::GameBoard() {
    // Room for a full board up front, so these lists need not grow while holding at most one entry
    // per cell.
    m_matchGroup.reserve(CELL_COUNT);
    m_newSpecials.reserve(16);
    m_pathScratch.reserve(CELL_COUNT);
    m_removedScratch.reserve(CELL_COUNT);
}

GameBoard::~GameBoard() {
    // Callbacks stop first so that none can run on a half-dismantled board. The layers still hold
    // their pieces while the children are removed and let go of them last.
    unscheduleAllCallbacks();
    removeAllChildrenWithCleanup(true);
    for (auto& layer : m_objects) layer.clear();
}

bool GameBoard::init() {
    if (!Layer::init()) return false;
    // Only the input and turn state is set here; the board stays empty until loadLevel.
    m_busy = m_active = m_witchAttacked = false;
    m_firstCandy.reset();
    m_turnState = TURN_IDLE;
    m_tutorial.reset();
    m_touchListener = EventListenerTouchOneByOne::create();
    m_touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    m_touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    m_touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // Ties the listener to this node, whose pointer the three handlers capture.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    installKeyboardInput();
    return true;
}

void GameBoard::onEnter() {
    // Called on Node by name because GameBoard::resume would also clear m_busy and so end a wait
    // that is still running.
    Node::resume();
    Layer::onEnter();
}

// ------------------------------------------------------------- record cache

uint64_t GameBoard::boardRevision() const {
    // The layers' own counters only rise, so changes in two layers cannot cancel out in the sum.
    uint64_t sum = m_stateRevision;
    for (const PieceLayer& layer : m_objects) sum += layer.revision();
    return sum;
}

void GameBoard::refreshCellCache() {
    noteStateChange();
    // The cache points into m_level->cells and copies nothing. It has to be rebuilt whenever
    // m_level is replaced, or the pointers dangle; cells without a record stay null.
    m_cellInfo.fill(nullptr);
    if (!m_level) return;
    for (const auto& [pos, info] : m_level->cells)
        if (board::isOnGrid(pos)) m_cellInfo[board::cellIndex(pos)] = &info;
}

// Capped at 81 so that a larger number in the level record cannot push the cell loops past the
// grid; without a level those loops do not run at all.
int GameBoard::cellCount() const { return m_level ? std::min(m_level->cellCount, CELL_COUNT) : 0; }

const BlockData* GameBoard::mainPieceAt(int pos) const {
    if (!m_level) return nullptr;
    auto it = m_level->mainPieces.find(pos);
    // The result points into the level's map, so it must not be kept across a loadLevel.
    return it == m_level->mainPieces.end() ? nullptr : &it->second;
}

const BlockData* GameBoard::routeAt(int pos) const {
    if (!m_level || m_level->routes.empty()) return nullptr;
    auto it = m_level->routes.find(pos);
    return it == m_level->routes.end() ? nullptr : &it->second;
}

bool GameBoard::hasJellyFloor(int pos) const {
    const CandyBlock* floor = getObject(KIND_FLOOR, pos);
    return floor && floor->m_type == pt::J;
}

// ------------------------------------------------------------------ set-up

int GameBoard::loadLevel(int level, int boardNumber) {
    m_foamBrokenThisMove = false;
    m_clock = 0.f;
    initSoundPlayTimes();
    std::srand(static_cast<unsigned>(WallClock::seed()));

    // Both holders of a piece have to let go: the layers here and the parent link in
    // removeAllChildrenWithCleanup below.
    for (auto& layer : m_objects) layer.clear();
    m_itemLineHits.clear();
    m_matchGroup.clear();
    m_hintSprites.clear();
    m_wipedCells.reset();
    m_yarnUnravelling.reset();
    m_lockGroups.clear();
    // Only the starting value: placeInitialPieces adds one for every item piece in the record, so
    // two items make it 6.
    m_cakeCount = 4;
    // No tick may run while the board is being rebuilt. The key must match the one used when
    // onTick is scheduled again further down.
    unschedule("onTick");
    removeAllChildrenWithCleanup(true);
    m_waitTime = 0.0;
    m_comboCount = 0;
    m_idleTime = 0.f;
    m_touchDelay = 0.f;

    g_bInit = true;
    m_level = LevelsData::getInstance()->loadLevel(level, boardNumber);
    // A level that fails to load becomes an empty record, because the steps below use m_level
    // without testing it.
    if (!m_level) m_level = std::make_unique<GameData>();
    refreshCellCache();
    // Dropped first so that rebuildCellClip finds no old region and has no children to move over.
    // It must run before pieces are made, since createObject hands each one the current region.
    m_cellClip.reset();
    rebuildCellClip();

    m_animManager = AnimationManager::create();
    if (m_animManager) addChild(m_animManager, zorder::BOARD_EFFECTS);

    // Comes before the background, which leaves out the cells that sub-boards draw themselves.
    createSubBoards();
    createBackground();

    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        if (CandyBlock* p = getObject(KIND_CANDY, pos)) p->runCandyAction(ACTION_NONE);
        else if (CandyBlock* q = getObject(KIND_BLOCKER, pos)) q->runCandyAction(ACTION_NONE);
    }
    schedule([this](float dt) { onTick(dt); }, 0.f, "onTick");

    placeInitialPieces();

    // The result is used unchecked because createObject returns null only for a kind outside the
    // layers.
    if (m_level->roadStartColumn >= 0 && m_level->roadStartRow >= 0)
        createObject(KIND_MILK, pt::CANDY_MILK, makePos(m_level->roadStartColumn, m_level->roadStartRow))->startMilk(-1);

    createYARNConnect();
    createLockGroup();
    const int filled = fillBoard(true);

    g_bInit = false;
    // The set-up may already have asked for a longer wait; this only makes sure of at least 0.8 s.
    m_waitTime = std::max(m_waitTime, 0.8);
    m_busy = true;
    return filled;
}

void GameBoard::placeInitialPieces() {
    // Starting values beyond the grid's range, so the first board cell replaces the minimums.
    // setCenterPos needs the result, so it is only meaningful after this method has run.
    m_minCol = m_minRow = 100;
    m_maxCol = m_maxRow = 0;
    const GameData& rec = *m_level;
    auto createFrom = [this](const std::map<int, BlockData>& layer, int kind, int pos) {
        auto it = layer.find(pos);
        // Type 0 in a record means there is nothing to place.
        if (it != layer.end() && it->second.type != 0) createObject(kind, it->second.type, pos);
    };
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        const int column = posColumn(pos), row = posRow(pos);
        if (isBoardCell(pos)) {
            m_minCol = std::min(m_minCol, column);
            m_minRow = std::min(m_minRow, row);
            m_maxCol = std::max(m_maxCol, column);
            m_maxRow = std::max(m_maxRow, row);
        }
        if (const BlockData* main = mainPieceAt(pos); main && main->type != 0) {
            const int type = main->type;
            if (pt::isItem(type)) ++m_cakeCount;
            // Whatever the catalogue does not list as a candy goes into the blocker layer,
            // whatever kind it names.
            const int kind = candyInfo(type).kind == KIND_CANDY ? KIND_CANDY : KIND_BLOCKER;
            CandyBlock* piece = createObject(kind, type, pos);
            // A wipe's action is set by hand before it is run; other pieces run the action they
            // already carry when createObject returns.
            if (type == pt::N0W) {
                piece->m_action = ACTION_WIPE;
                piece->runCandyAction(ACTION_WIPE);
            } else if (piece->m_action != ACTION_NONE) {
                piece->runCandyAction(piece->m_action);
            }
        }
        createFrom(rec.covers, KIND_COVER, pos);
        createFrom(rec.tunnels, KIND_TUNNEL, pos);
        createFrom(rec.floorPieces, KIND_FLOOR, pos);
        createFrom(rec.locks, KIND_LOCK, pos);
        createFrom(rec.wallsRight, KIND_WALL_RIGHT, pos);
        createFrom(rec.wallsTop, KIND_WALL_TOP, pos);
        // One record makes two pieces, one at each end of the route. If the other end already has
        // a route piece, createObject replaces it.
        if (const BlockData* route = routeAt(pos)) {
            createObject(KIND_ROUTE, route->type, pos);
            createObject(KIND_ROUTE, route->type, makePos(route->routeColumn, route->routeRow));
        }
        if (auto it = rec.chains.find(pos); it != rec.chains.end())
            createChain(pos, it->second.linkRight, it->second.linkUp);
        if (auto it = rec.fishPieces.find(pos); it != rec.fishPieces.end()) {
            const int w = it->second.width;
            const int h = it->second.height;
            // The record names the figure's top left cell, while the Rect starts at the bottom row
            // and holds the sizes less one. A 3 by 2 figure at column 4, row 5 becomes Rect(4, 4,
            // 2, 1), and the flag is true because it is at least as wide as it is high.
            createGingerMan(1, w - 1 >= h - 1, Rect(float(column), float(row - h + 1), float(w - 1), float(h - 1)));
        }
    }
}

// Makes a piece and puts it on the board in one step. The kind picks the layer and is also the
// z-order among the board's children.
CandyBlock* GameBoard::createObject(int kind, int type, int pos) {
    if (kind < 0 || kind >= BOARD_LAYER_COUNT) return nullptr;
    if (CandyBlock* old = m_objects[kind].get(pos)) {
        // Held until the end of the block because both the parent and the layer give up their
        // references. The old piece just vanishes: destroy is not called, so no score or target
        // follows.
        Ptr<CandyBlock> keep(old);
        old->stopAllActions();
        old->removeFromParentAndCleanup(true);
        m_objects[kind].erase(pos, old);
    }
    CandyBlock* piece = nullptr;
    // These types need their own classes; code that casts by type, such as the umbrella case in
    // the colour wipe, depends on this choice.
    if (type == pt::UM) piece = CandyUmbrella::create();
    else if (pt::isKey(type)) piece = CandyKey::create();
    else if (pt::isRoom(type)) piece = CandyRoom::create();
    else piece = CandyBlock::create();
    clipToCells(piece);
    // Added to the board before it is initialised, so the piece has its parent by the time
    // initWithIndex moves it to its cell and registers it in the layer.
    addChild(piece, kind);
    piece->initWithIndex(this, type, pos, 0.f);
    return piece;
}

// Neighbour by grid arithmetic alone: holes in the board are not considered, so the result may be
// a cell the level does not use. Up from row 8 or left from column 0 gives -1, and an unknown
// direction gives pos itself.
int GameBoard::getPos(int pos, int direction) {
    const int column = posColumn(pos);
    const int row = posRow(pos);
    switch (direction) {
        case board::DIR_UP: return row < board::GRID_SIZE - 1 ? makePos(column, row + 1) : -1;
        case board::DIR_DOWN: return row >= 1 ? makePos(column, row - 1) : -1;
        case board::DIR_LEFT: return column >= 1 ? makePos(column - 1, row) : -1;
        case board::DIR_RIGHT: return column < board::GRID_SIZE - 1 ? makePos(column + 1, row) : -1;
        default: return pos;
    }
}

const CandyBlock* GameBoard::figureCovering(int pos) const {
    const int c = posColumn(pos), r = posRow(pos);
    for (int s = 0; s < board::CELL_COUNT; ++s) {
        const CandyBlock* fish = m_objects[KIND_FISH].getBySerial(s);
        if (!fish) continue;
        const int fc = posColumn(fish->m_pos), fr = posRow(fish->m_pos);
        // The anchor is the top left cell and the figure extends right and down. With anchor
        // column 2, row 5 and size 3 by 2 it covers columns 2 to 4 and rows 5 and 4.
        if (c >= fc && c < fc + fish->m_width && r <= fr && r > fr - fish->m_height) return fish;
    }
    return nullptr;
}

void GameBoard::setCenterPos(Vec2 p) {
    // The used area's middle lies at (min + max + 1) * 64 board pixels. For columns 1 to 7 that is
    // 576, the centre of column 4. Scaled and subtracted from p, it places the board so that this
    // middle falls on p.
    setPosition(p.x - getScaleX() * (m_minCol + m_maxCol + 1) * 64.f, p.y - getScaleY() * (m_minRow + m_maxRow + 1) * 64.f);
}

// -------------------------------------------------------------- background

namespace {

// A 34-pixel tile is drawn 64 board pixels wide, a quarter of a cell, so four of them fill one
// cell. Border tiles are a tenth larger and reach slightly past the cell's edge.
constexpr float kBoardTileScale = 64.f / 34.f;
constexpr float kBorderTileScale = 70.4f / 34.f;
// Column and row steps in the order right, up, left, down. The road sides in the level record
// index this table too, so its order cannot change on its own.
constexpr int kSide[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

Sprite* tile(const std::string& path, Rect rect) {
    Sprite* s = Sprite::create(getResPath(path));
    if (s) s->setTextureRect(rect);
    return s;
}

// The milk road's start and end mark cells, just outside the board: their
// positions may lie off the grid (a negative column or row).
struct RoadMarks {
    bool hasStart = false, hasEnd = false;
    int start = 0, end = 0;
};

RoadMarks roadMarksOf(const GameData& rec) {
    RoadMarks marks;
    // The side is range-checked because it indexes kSide. The flags are needed because 0 is a real
    // position, column 0 of row 0, and cannot stand for "no mark".
    marks.hasStart = rec.roadStartColumn >= 0 && rec.roadStartRow >= 0 && rec.roadStartSide >= 0 && rec.roadStartSide < 4;
    marks.hasEnd = rec.roadEndColumn >= 0 && rec.roadEndRow >= 0 && rec.roadEndSide >= 0 && rec.roadEndSide < 4;
    if (marks.hasStart)
        marks.start = makePos(rec.roadStartColumn + kSide[rec.roadStartSide][0], rec.roadStartRow + kSide[rec.roadStartSide][1]);
    if (marks.hasEnd) marks.end = makePos(rec.roadEndColumn + kSide[rec.roadEndSide][0], rec.roadEndRow + kSide[rec.roadEndSide][1]);
    return marks;
}

// A sub-board draws its own cells.
bool insideSubBoard(const GameBoard& b, int column, int row) {
    return std::any_of(b.m_subBoards.begin(), b.m_subBoards.end(), [&](const Ptr<SubBoard>& s) { return s->contains(column, row); });
}

// The back and border tiles of every board cell outside the sub-boards. Each
// cell has four corners; a corner with a neighbour on either side is inside
// the board (an inner back, a border edge towards the missing side), one with
// neither is an outer corner. The road's mark cells count as neighbours.
void addCellTiles(GameBoard& b, const RoadMarks& marks) {
    const std::string back = "pic/jewels_common/board_back.png";
    const std::string border = "pic/jewels_common/board_border.png";
    auto present = [&](int column, int row) {
        const int pos = makePos(column, row);
        // Tested before the bounds, since a mark may lie off the grid. Counting it as a neighbour
        // leaves the border open where the road meets the board.
        if ((marks.hasStart && pos == marks.start) || (marks.hasEnd && pos == marks.end)) return true;
        return column >= 0 && column < board::GRID_SIZE && !insideSubBoard(b, column, row) && b.isBoardCell(pos);
    };
    for (int i = 0; i < b.cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        const int column = posColumn(pos), row = posRow(pos);
        if (!b.isBoardCell(pos) || insideSubBoard(b, column, row)) continue;
        const Vec2 centre = board::cellCentre(pos);
        // Alternates like a chessboard: column 0, row 0 has parity 0 and the cells beside it have
        // parity 1.
        const int parity = (row + column) % 2;
        const Rect outer = parity ? Rect(0, 0, 34, 34) : Rect(0, 238, 34, 34);
        const Rect inner = parity ? Rect(68, 68, 34, 34) : Rect(136, 68, 34, 34);
        auto place = [&](Sprite* s, Vec2 anchor, float rotation, float scale, int z) {
            if (!s) return;
            // Every tile is placed at the cell's centre and anchored at one of its own corners, so
            // the rotation swings it into the right quarter of the cell.
            s->setAnchorPoint(anchor);
            s->setRotation(rotation);
            s->setScale(scale);
            s->setPosition(centre);
            b.addChild(s, z);
        };
        for (int j = 0; j < 4; ++j) {
            // Corner j lies between side j and the next one: j 0 is the upper right corner,
            // between right and up. Each further j turns the tiles by another 90 degrees.
            const bool a = present(column + kSide[j][0], row + kSide[j][1]);
            const bool c = present(column + kSide[(j + 1) % 4][0], row + kSide[(j + 1) % 4][1]);
            if (a || c) {
                place(tile(back, inner), Vec2(1, 0), 90.f - 90.f * j, kBoardTileScale, zorder::BOARD_BACK);
                // At most one of the two sides is missing here, so one edge tile at most is added,
                // along that side.
                if (!a) place(tile(border, Rect(68, 0, 34, 34)), Vec2(1, 0), 90.f - 90.f * j, kBorderTileScale, zorder::BOARD_BORDER);
                if (!c) place(tile(border, Rect(68, 0, 34, 34)), Vec2(0, 0), -90.f * j, kBorderTileScale, zorder::BOARD_BORDER);
            } else {
                // The two outer pictures have their rounded corner in different places. Parity 0
                // therefore uses another anchor and 90 degrees more rotation, which brings it into
                // the same quarter.
                place(tile(back, outer), parity ? Vec2(1, 0) : Vec2(1, 1), 180.f - 90.f * parity - 90.f * j, kBoardTileScale,
                      zorder::BOARD_BACK);
                place(tile(border, Rect(0, 0, 34, 34)), Vec2(1, 0), 90.f - 90.f * j, kBorderTileScale, zorder::BOARD_BORDER);
            }
        }
    }
}

// The arrow beside a cell where pieces leave the board (exit) or enter it
// from outside (entry), turned to the cell's fall direction.
void addFallMarkers(GameBoard& b) {
    for (int i = 0; i < b.cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        if (!b.isBoardCell(pos) || insideSubBoard(b, posColumn(pos), posRow(pos))) continue;
        // A null marker means the cell gets no arrow.
        Sprite* mark = BoardMedia::fallMarker(*b.cellInfo(pos));
        if (!mark) continue;
        mark->setPosition(board::cellCentre(pos));
        b.addChild(mark, zorder::BOARD_MARKS);
    }
}

// The conveyor's belt picture under each rail cell, by the rail's code.
void addConveyorBelts(GameBoard& b, const GameData& rec) {
    // The order is bound to the rail codes: entry n belongs to code n + 1.
    static const char* const kBelts[12] = {
        "01_conveyor_belt_right_texture.png", "02_conveyor_belt_left_texture.png", "03_conveyor_belt_down_texture.png",
        "04_conveyor_belt_up_texture.png", "05_conveyor_belt_up_right_texture.png", "06_conveyor_belt_right_down_texture.png",
        "07_conveyor_belt_down_left_texture.png", "08_conveyor_belt_left_up_texture.png", "09_conveyor_belt_left_down_texture.png",
        "10_conveyor_belt_down_right_texture.png", "11_conveyor_belt_right_up_texture.png", "12_conveyor_belt_up_left_texture.png"};
    for (const auto& [pos, code] : rec.rails) {
        // Whole hundreds are dropped and the rest repeats every 12, so codes 1, 13 and 101 all
        // show the first belt. Code 0 gives -1 and is skipped.
        const int index = ((code - 1) % 100) % 12;
        if (index < 0) continue;
        if (Sprite* belt = Sprite::create(getResPath(std::string("pic/jewels_common/") + kBelts[index]))) {
            belt->setPosition(board::cellCentre(pos));
            b.addChild(belt, zorder::BOARD_BACK);
        }
    }
}

// The milk road's start and end marks, turned towards the board.
void addMilkRoadMarks(GameBoard& b, const GameData& rec, const RoadMarks& marks) {
    auto milkMark = [&b](bool shown, int pos, float rotation) {
        if (!shown) return;
        if (Sprite* mark = Sprite::create(getResPath("pic/jewels_common/milk_start.png"))) {
            mark->setPosition(board::cellCentre(pos));
            mark->setRotation(rotation);
            mark->setScale(1.1f);
            b.addChild(mark, zorder::BOARD_BACK);
        }
    };
    // The start mark on side 0 is turned by 90 degrees, on side 1 by 0. The end mark on the same
    // side is turned 180 degrees further.
    milkMark(marks.hasStart, marks.start, 90.f - 90.f * rec.roadStartSide);
    milkMark(marks.hasEnd, marks.end, 270.f - 90.f * rec.roadEndSide);
}

// The light on the picked candy: hidden until a candy is picked, it blinks for
// ever (unseen, it holds still).
void addSelectionLight(GameBoard& b) {
    b.m_selectLight = Sprite::create(getResPath("pic/jewels_common/blocks_rect_light.png"));
    // An empty sprite stands in if the picture cannot be loaded, so the calls below and later
    // users of m_selectLight have a node to work on.
    if (!b.m_selectLight) b.m_selectLight = Sprite::create();
    b.m_selectLight->setScale(1.5f);
    b.m_selectLight->setVisible(false);
    if (engine::framesWatched())
        b.m_selectLight->runAction(RepeatForever::create(Sequence::create(FadeOut::create(1.f), FadeIn::create(1.f))));
    b.clipToCells(b.m_selectLight);
    b.addChild(b.m_selectLight, zorder::BOARD_LIGHT);
}

}  // namespace

// Background steps in the order their pictures are added; a new kind of
// board decoration is one more step here.
void GameBoard::createBackground() {
    const GameData& rec = *m_level;
    // Worked out once and shared, so the gap in the border and the road's picture fall on the same
    // cell.
    const RoadMarks marks = roadMarksOf(rec);
    addCellTiles(*this, marks);
    addFallMarkers(*this);
    addConveyorBelts(*this, rec);
    addMilkRoadMarks(*this, rec, marks);
    addSelectionLight(*this);
    createKeyCursor();
}

void GameBoard::rebuildCellClip() {
    // The old region is held so that it can be compared with below; it tells which children follow
    // the cell clip.
    const Ptr<ClipRegion> old = m_cellClip;
    m_cellClip = ClipRegion::create(ClipRegion::cellRuns(board::GRID_SIZE, board::GRID_SIZE, float(CELL_SIZE), [this](int column, int row) {
        return isBoardCell(makePos(column, row));
    }));
    if (!old) return;
    for (Node* child : getChildren())
        if (child->getClipRegion() == old.get()) child->setClipRegion(m_cellClip);
}

void GameBoard::clipToCells(Node* piece, bool clipped) const {
    // With clipped false the region is taken away and the node may draw outside the board's cells.
    if (piece) piece->setClipRegion(clipped ? m_cellClip.get() : nullptr);
}

// ------------------------------------------------------------------- waits

void GameBoard::resume() {
    // Hides Node::resume and also ends the busy state; code that only wants the node running again
    // has to call Node::resume by name, as onEnter does.
    m_busy = false;
    Node::resume();
}

void GameBoard::delay(float seconds) {
    // Waits overlap and do not add up: asking for 1 s while 1.8 s are pending leaves 1.8 s.
    m_waitTime = std::max(m_waitTime, double(seconds));
    m_busy = true;
}

// A separate wait for touches; it does not set m_busy.
void GameBoard::delayTouching(float seconds) { m_touchDelay = std::max(m_touchDelay, seconds); }

void GameBoard::selfRemove(Node* node) {
    if (!node) return;
    // The node may be freed by the removal, so it must not be used afterwards unless the caller
    // holds a reference.
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}

void GameBoard::runAfterDelay(float seconds, std::function<void()> step) {
    // The wait is an action of the board itself and a negative time counts as zero. It does not
    // make the board busy, so callers that need that also call delay.
    runAction(Sequence::create(DelayTime::create(std::max(0.f, seconds)), CallFunc::create(std::move(step))));
}

void GameBoard::playEffect(_EFFECT_ID effectId, float time) {
    // Without a running app object the sound is silently skipped.
    if (g_App) g_App->playEff(effectId, time);
}

void GameBoard::initSoundPlayTimes() {
    if (g_App) g_App->initSoundPlayTimes();
}
