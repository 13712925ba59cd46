// Snow blocks: the run of one block across the board (its path, the block it
// swallows, the three-wide swath after a swallow, the charge it carries), the
// push of a block by a blast, the firing of every block on the board, and the
// grow animation of a swallowing block.
//
// A run is laid out at its start as timed actions: the roll and the
// narrow-phase hits run on the block itself (they end with it if another run
// swallows it), the swath's hits and the blocks it sets off run on the board.
// The turn loop is held through m_waitTime and the block's m_moving.

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/layout/ActionTimeline.h"
#include "engine/layout/CSLoader.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

constexpr float kCellTime = EFFECT_TIME_SNOWBLOCK_GO_ONEBLOCK;
// The swallowing block rests on the swallowed one this long before it rolls on grown.
constexpr float kSwallowPause = 0.5f;
constexpr float kGrowTime = 0.4f;
constexpr float kTrailInterval = 0.1f;
// Scheduled only while a run lasts: it tells a running block from an idle one.
const char* const kTrailKey = "snow_path";
const char* const kRollLayout = "animations/snowblock.csb";

struct RollStep {
    int dc, dr;
    float angle;  // rotation of "animSp", degrees
};

// Directions 1 up, 2 down, 3 left, 4 right.
RollStep rollStepOf(int direction) {
    switch (direction) {
        case 1: return {0, 1, 0.f};
        case 2: return {0, -1, 180.f};
        case 3: return {-1, 0, -90.f};
        default: return {1, 0, 90.f};
    }
}

int shifted(int pos, int dc, int dr) { return makePos(posColumn(pos) + dc, posRow(pos) + dr); }

// Pieces a rolling block passes over without harm.
bool withstandsSnow(int type) {
    return type == pt::SAFE1 || type == pt::CANDLE1 || pt::isRoom(type) || type == pt::O5 || type == pt::O6 || type == pt::YARN;
}

// What a run meets in a cell: a lock before the candy it holds, a candy before a blocker.
CandyBlock* runTargetAt(const GameBoard& b, int pos) {
    if (CandyBlock* lock = b.getObject(KIND_LOCK, pos)) return lock;
    if (CandyBlock* candy = b.getObject(KIND_CANDY, pos)) return candy;
    return b.getObject(KIND_BLOCKER, pos);
}

// A narrow run stays on board cells; a grown one goes on while its 3 by 3
// neighbourhood still touches one.
bool runCanEnter(const GameBoard& b, int pos, bool wide) {
    if (!wide) return b.isBoardCell(pos);
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr)
            if (b.isBoardCell(shifted(pos, dc, dr))) return true;
    return false;
}

bool isPlainCandyAt(const GameBoard& b, int pos) {
    const CandyBlock* p = board::isOnGrid(pos) ? b.getObject(KIND_CANDY, pos) : nullptr;
    return p && pt::isPlain(p->m_type);
}

// Colour a colour wipe hit by a run fires on: its left, upper or right plain
// neighbour, else a random colour unless the cell below holds a plain one.
int colourForWipeHitBySnow(const GameBoard& b, int pos) {
    const int random = std::rand();
    for (const int n : {shifted(pos, -1, 0), shifted(pos, 0, 1), shifted(pos, 1, 0)})
        if (isPlainCandyAt(b, n)) return b.getObject(KIND_CANDY, n)->m_type;
    if (const int below = shifted(pos, 0, -1); isPlainCandyAt(b, below)) return b.getObject(KIND_CANDY, below)->m_type;
    return random % 6 + 1;
}

// The whole of one run, traced before anything moves.
struct SnowRun {
    std::vector<int> path;
    Ptr<CandyBlock> swallowed;
    Vec2 swallowedAt;
    int swallowIndex = -1;
    bool jelly = false;
    int endCell = board::NO_CELL;
};

void noteJelly(const GameBoard& b, int pos, CandyBlock* p, bool& jelly) {
    if (board::isOnGrid(pos) && b.hasJellyFloor(pos)) jelly = true;
    if (p) p->m_spreadJelly = jelly;
}

// Only a block at rest can be swallowed: one rolling (it stays in the candy
// layer at its start cell while it runs), swallowed already, waiting in a
// wiped cell or covered is passed over.
bool isIdleSnowBlock(const GameBoard& b, const CandyBlock* p, int cell) {
    if (!p || p->m_type != pt::N0L || p->m_moving || p->m_snowFlag || b.hasKind(KIND_COVER, cell)) return false;
    return !board::isOnGrid(cell) || !b.m_wipedCells.test(board::cellIndex(cell));
}

SnowRun traceRun(GameBoard& b, CandyBlock* block, int direction) {
    SnowRun run;
    run.jelly = b.hasJellyFloor(block->m_pos);
    const RollStep step = rollStepOf(direction);
    bool wide = false;
    int cell = shifted(block->m_pos, step.dc, step.dr);
    for (int n = 0; runCanEnter(b, cell, wide); ++n) {
        CandyBlock* p = runTargetAt(b, cell);
        if (p && pt::isItem(p->m_type)) b.m_itemLineHits.emplace_back(posColumn(cell), posRow(cell));
        noteJelly(b, cell, p, run.jelly);
        run.path.push_back(cell);
        if (!run.swallowed && isIdleSnowBlock(b, p, cell)) {
            run.swallowed = p;
            run.swallowedAt = p->getPosition();
            run.swallowIndex = n;
            p->m_snowFlag = block->m_snowFlag = true;
        }
        wide = run.swallowed != nullptr;
        cell = shifted(cell, step.dc, step.dr);
    }
    if (run.path.empty()) run.path.push_back(block->m_pos);
    run.endCell = run.path.back();
    // The grown block stops one cell short of the last cell its swath touched.
    if (run.swallowed) run.endCell = shifted(run.endCell, -step.dc, -step.dr);
    return run;
}

// The charge a block took in from a stripe or bomb, fired where it stops.
void fireCarriedCharge(GameBoard& b, CandyBlock* block, int endCell) {
    Node* holder = block->getChildByName("snow_anim");
    Node* charge = holder ? holder->getChildByName("snow_effect") : nullptr;
    if (!charge) return;
    const int type = charge->getTag();
    charge->removeFromParent();
    if (!pt::isStriped(type)) return;
    if ((type - pt::N1H) % 3 == 2) {
        b.processPlusCandy(endCell, pt::baseColour(type), 0.f, block->m_spreadJelly, 2);
    } else {
        b.processRowCandy(endCell, type, 0.f);
        b.processColCandy(endCell, type, 0.f);
    }
}

void runOnBoardAfter(GameBoard& b, float seconds, std::function<void()> step) {
    b.runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(step))));
}

}  // namespace

// ------------------------------------------------------------------- the run

bool GameBoard::snowBlockStaysPut(CandyBlock* block, int direction) {
    if (!block || !isExistsObject(block) || block->m_type != pt::N0L) return true;
    // A swallowed block waits for its removal; it is never set off again.
    if (block->m_snowFlag) return true;
    const int start = block->m_pos;
    if (hasKind(KIND_CHAIN, start) || hasKind(KIND_LOCK, start)) return true;
    if (CandyBlock* cover = getObject(KIND_COVER, start)) {
        deleteCandy(cover, 0.f, true);
        return true;
    }
    // No direction: only the cover above mattered. A step of zero would
    // trace the block's own cell for ever.
    if (direction < 1 || direction > 4) return true;
    // A block already rolling keeps its own run.
    return block->isScheduled(kTrailKey);
}

void GameBoard::processSnowBlock(CandyBlock* blockArg, int direction) {
    if (snowBlockStaysPut(blockArg, direction)) return;
    Ptr<CandyBlock> block(blockArg);
    const int start = block->m_pos;

    SnowRun run = traceRun(*this, block, direction);
    const int length = int(run.path.size());
    const int n = run.swallowIndex;
    const float runTime = kCellTime * length + (run.swallowed ? kSwallowPause : 0.f);

    Node* holder = block->getChildByName("snow_anim");
    if (holder) holder->setVisible(true);
    m_wipedCells.set(board::cellIndex(start));
    block->setLocalZOrder(zorder::BOARD_LIGHT);
    block->m_moving = true;
    CandyBlock* raw = block.get();
    block->schedule([raw](float dt) { raw->createPath(dt); }, kTrailInterval, kTrailKey);

    // The roll. Its last step fires the charge; the block is removed just
    // after, through the board, so that neither the charge nor the hit on the
    // last cell (due at the same moment, on the block) is lost to the removal.
    block->stopAllActions();
    const Vec2 endAt(posColumn(run.endCell) * float(board::CELL_SIZE), posRow(run.endCell) * float(board::CELL_SIZE));
    std::vector<FiniteTimeAction*> roll;
    if (run.swallowed) {
        roll.push_back(MoveTo::create(kCellTime * n, run.swallowedAt));
        roll.push_back(DelayTime::create(kSwallowPause));
        roll.push_back(MoveTo::create(kCellTime * (length - n), endAt));
    } else {
        roll.push_back(MoveTo::create(kCellTime * length, endAt));
    }
    const int endCell = run.endCell;
    roll.push_back(CallFunc::create([this, raw, endCell] {
        Ptr<CandyBlock> keep(raw);
        fireCarriedCharge(*this, raw, endCell);
        runOnBoardAfter(*this, 0.f, [this, keep] { deleteCandy(keep, 0.f, false); });
    }));
    block->runAction(Sequence::create(roll));

    // The rolling picture, turned the way the block rolls.
    Node* animSp = holder ? holder->getChildByName("animSp") : nullptr;
    Ptr<ActionTimeline> timeline(CSLoader::createTimeline(kRollLayout));
    if (animSp) {
        animSp->setRotation(rollStepOf(direction).angle);
        animSp->setScale(1.5f);
        animSp->runAction(Sequence::create(DelayTime::create(0.f), CallFunc::create([animSp, timeline] {
                                               animSp->runAction(timeline);
                                               timeline->gotoFrameAndPlay(0, true);
                                           })));
    }
    if (run.swallowed) {
        Ptr<Node> anim(animSp);
        block->runAction(Sequence::create(DelayTime::create(kCellTime * n), CallFunc::create([this, anim, timeline] {
                                              processAnimWhenOtherSnowBlockAction(anim, kGrowTime, timeline);
                                          })));
        deleteCandy(run.swallowed, kCellTime * (n + 1), true);
    }

    for (int j = 0; j < length; ++j) {
        const int cell = run.path[j];
        if (board::isOnGrid(cell) && hasJellyFloor(cell)) run.jelly = true;
        const float at = kCellTime * (j + 1);
        if (!run.swallowed || j < n) snowHitNarrow(block, cell, at, run.jelly);
        else snowHitWide(cell, direction, at + kSwallowPause, run.jelly, run.swallowed);
    }
    delay(runTime + 0.1f);
}

void GameBoard::snowHitNarrow(CandyBlock* block, int cell, float at, bool jelly) {
    CandyBlock* p = runTargetAt(*this, cell);
    if (p) p->m_spreadJelly = jelly;
    const bool wiped = board::isOnGrid(cell) && m_wipedCells.test(board::cellIndex(cell));
    if ((p && withstandsSnow(p->m_type)) || hasKind(KIND_TUNNEL, cell) || wiped) return;
    std::function<void()> hit;
    if (CandyBlock* cover = getObject(KIND_COVER, cell); p && cover && p->kind() != KIND_LOCK) {
        Ptr<CandyBlock> keep(cover);
        hit = [this, keep] { deleteCandy(keep, 0.f, false); };
    } else if (p && p->m_type == pt::N0W) {
        Ptr<CandyBlock> wipe(p);
        const int colour = colourForWipeHitBySnow(*this, cell);
        hit = [this, wipe, colour] { processFiveCandy(wipe, colour, ACTION_NONE, board::NO_CELL); };
    } else {
        hit = [this, cell] { deleteCandyOfPos(cell, 0.f, true); };
    }
    block->runAction(Sequence::create(DelayTime::create(at), CallFunc::create(std::move(hit))));
}

void GameBoard::snowHitWide(int pathCell, int direction, float at, bool jelly, CandyBlock* swallowed) {
    const bool alongColumn = direction == board::DIR_UP || direction == board::DIR_DOWN;
    const bool middleSpared = hasKind(KIND_TUNNEL, pathCell) ||
                              (board::isOnGrid(pathCell) && m_wipedCells.test(board::cellIndex(pathCell)));
    for (int offset = -1; offset <= 1; ++offset) {
        const int cell = alongColumn ? shifted(pathCell, offset, 0) : shifted(pathCell, 0, offset);
        CandyBlock* p = getObject(KIND_CANDY, cell);
        if (!p) p = getObject(KIND_BLOCKER, cell);
        if (!p) {
            deleteCandyOfPos(cell, at, true);
            continue;
        }
        p->m_spreadJelly = jelly;
        if (withstandsSnow(p->m_type) || middleSpared) continue;
        if (CandyBlock* cover = getObject(KIND_COVER, cell)) {
            deleteCandy(cover, at, true);
        } else if (p->m_type == pt::N0L) {
            if (p == swallowed || p->m_snowFlag) {
                deleteCandyOfPos(cell, at, true);
                continue;
            }
            std::vector<int> open;
            for (int d : {3, 4})
                if (isBoardCell(getPos(p->m_pos, d))) open.push_back(d);
            if (open.empty()) continue;
            const int picked = open[std::rand() % open.size()];
            Ptr<CandyBlock> snow(p);
            runOnBoardAfter(*this, at, [this, snow, picked] { processSnowBlock(snow, picked); });
        } else if (p->m_type == pt::N0W) {
            Ptr<CandyBlock> wipe(p);
            const int colour = colourForWipeHitBySnow(*this, cell);
            runOnBoardAfter(*this, at, [this, wipe, colour] { processFiveCandy(wipe, colour, ACTION_NONE, board::NO_CELL); });
        } else {
            deleteCandyOfPos(cell, at, true);
        }
    }
}

void GameBoard::processAnimWhenOtherSnowBlockAction(Node* anim, float duration, ActionTimeline* timeline) {
    if (!anim) return;
    if (Node* holder = anim->getParent()) {
        holder->stopAllActions();
        const float scale = holder->getScale();
        holder->runAction(Sequence::create(ScaleTo::create(duration / 2, 3.5f * scale), ScaleTo::create(duration / 2, 2.5f * scale)));
    }
    anim->stopAllActions();
    if (!timeline) return;
    Ptr<ActionTimeline> keep(timeline);
    anim->runAction(Sequence::create(DelayTime::create(duration), CallFunc::create([anim, keep] {
                                         anim->runAction(keep);
                                         keep->gotoFrameAndPlay(0, true);
                                     })));
}

// ------------------------------------------------------- pushes and firing

void GameBoard::moveSnowBlock(CandyBlock* blockArg, int direction) {
    // A block that cannot run does not take in the piece beside it either.
    Ptr<CandyBlock> block(blockArg);
    if (snowBlockStaysPut(block, direction)) return;
    const int next = getPos(block->m_pos, direction);
    CandyBlock* other = next >= 0 ? getObject(KIND_CANDY, next) : nullptr;
    if (other && !hasKind(KIND_COVER, next)) processSpecialCandy(block, other);
    else processSnowBlock(block, direction);
}

void GameBoard::processSnowBlockCandiesAuto() {
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        Ptr<CandyBlock> snow(getObject(KIND_CANDY, pos));
        if (!snow || snow->m_type != pt::N0L) continue;
        std::vector<int> open;
        for (int d = 1; d <= 4; ++d)
            if (isBoardCell(getPos(pos, d))) open.push_back(d);
        if (!open.empty()) processSnowBlock(snow, open[std::rand() % open.size()]);
    }
}
