// The colour wipe: trails from the wipe to every candy of one colour, what
// each trail does on arrival, and the follow-ups that fire the converted
// candies together (the play screen's wipe list).

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "game/board/BoardMedia.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/AnimationManager.h"
#include "game/effects/Smoke.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;
using board::posColumn;
using board::posRow;

namespace {

// A wipe swapped with a snow candy turns at most this many candies to snow.
constexpr std::size_t kMaxSnowConversions = 10;
// Time between two trails leaving the wipe (seconds).
constexpr float kTrailSpacing = 0.1f;

// Compares addresses, so two pieces of the same type never count as one.
bool inList(const std::vector<Ptr<CandyBlock>>& list, const CandyBlock* p) {
    return std::any_of(list.begin(), list.end(), [p](const Ptr<CandyBlock>& q) { return q.get() == p; });
}

// The wipe's shine turns faster and a glow spins behind it while its trails fly.
void showWipeFiring(CandyBlock* wipe) {
    // Raised and lit only for the flight. The glow is a child of the wipe, so it needs no removal
    // of its own when the wipe leaves the board.
    wipe->setLocalZOrder(zorder::WIPE_FIRING);
    if (Node* shine = wipe->getChildByName("animSp")) {
        shine->setScale(2.5f);
        shine->stopAllActions();
        BoardMedia::playLayout(shine, "animations/shine.csb", "", true, 1.2f);
    }
    if (Sprite* glow = Sprite::create(getResPath("pic/effect/efff.png"))) {
        glow->setScale(5.f);
        // (64, 64) is the middle of a 128-pixel cell in the wipe's own coordinates.
        glow->setPosition(64.f, 64.f);
        glow->setBlendFunc(BlendFunc{BlendFunc::SRC_COLOR, BlendFunc::SRC_ALPHA});
        wipe->addChild(glow, zorder::PIECE_BEHIND);
        // 50 degrees every 0.2 s, which is 250 degrees per second.
        glow->runAction(RepeatForever::create(RotateBy::create(0.2f, 50.f)));
    }
}

}  // namespace

void GameBoard::processFiveCandy(CandyBlock* wipeArg, int colour, CandyAction action, int otherPos) {
    // The wipe must still be the piece registered at its own cell; one that was removed or
    // replaced in the meantime does nothing.
    if (!wipeArg || m_objects[KIND_CANDY].get(wipeArg->m_pos) != wipeArg) return;
    Ptr<CandyBlock> wipe(wipeArg);
    const int wipePos = wipe->m_pos;
    // A cover takes the hit in the wipe's place: it is deleted and the wipe stays on the board
    // unfired.
    if (CandyBlock* cover = getObject(KIND_COVER, wipePos)) {
        deleteCandy(cover, 0.f, true);
        return;
    }
    // Jelly under either swapped cell is enough. The flag set here is handed to each target when
    // its trail arrives, so the whole colour spreads jelly.
    if (hasJellyFloor(wipePos) || (board::isOnGrid(otherPos) && hasJellyFloor(otherPos))) wipe->m_spreadJelly = true;
    playEffect(EFF_COLOR_WIPE, -1.f);

    int c = pt::matchColour(colour);
    // A plain partner cannot convert anything, so the action passed in is dropped and the trails
    // simply remove their targets.
    if (pt::isPlain(colour)) action = ACTION_NONE;
    const bool snowCase = c == pt::N0L;

    // Must come before the loop that fills the list, or the follow-up would also fire entries left
    // by an earlier wipe.
    playScreen::clearWipeList();
    // The scan below skips marked cells, so the wipe cannot pick itself and a second wipe cannot
    // aim at it.
    m_wipedCells.set(board::cellIndex(wipePos));
    showWipeFiring(wipe);

    std::vector<Ptr<CandyBlock>> targets;
    const PieceLayer& candies = m_objects[KIND_CANDY];
    for (int i = 0; i < cellCount(); ++i) {
        CandyBlock* p = candies.atIndex(i);
        const int pos = board::posOfIndex(i);
        // A piece covering several cells is registered under each of them; comparing m_pos takes
        // it once, at its anchor. Marked cells already have a trail of another wipe on the way.
        if (!p || p->m_pos != pos || m_wipedCells.test(i)) continue;
        if (hasKind(KIND_TUNNEL, pos) || hasKind(KIND_CHAIN, pos) || hasKind(KIND_LOCK, pos)) continue;
        const int pc = pt::matchColour(p->m_type);
        // The snow case takes candies of N1 to N6 whatever their colour, but not covered ones.
        // Otherwise the colour must match, and a cover does not exclude the candy.
        if (snowCase ? (pc >= pt::N1 && pc <= pt::N6 && !hasKind(KIND_COVER, pos)) : pc == c) targets.emplace_back(p);
    }
    while (snowCase && targets.size() > kMaxSnowConversions) targets.erase(targets.begin() + std::rand() % targets.size());
    // Marked only after the snow case has been cut to its limit, so candies dropped from the list
    // stay free for another wipe.
    for (const Ptr<CandyBlock>& t : targets) m_wipedCells.set(board::cellIndex(t->m_pos));

    for (std::size_t i = 0; i < targets.size(); ++i) {
        Ptr<CandyBlock> target = targets[i];
        Smoke* trail = Smoke::create();
        // Colours N1 to N6 give trail type c - 1; the snow case and other colours draw one of 0 to
        // 5 at random.
        trail->setSmokeType(!snowCase && c >= pt::N1 && c <= pt::N6 ? c - 1 : std::rand() % 6);
        trail->setPosition(wipe->getRealPosition());
        addChild(trail, zorder::WIPE_TRAIL);
        Ptr<Smoke> keepTrail(trail);
        // The first trail leaves after 0.1 s, the next after 0.2 s and so on. The callbacks hold
        // references to trail, target and wipe, so all three outlive a removal from the board
        // during the flight.
        trail->runAction(Sequence::create(DelayTime::create((i + 1) * kTrailSpacing), CallFunc::create([keepTrail] { keepTrail->smokeStart(); }),
                                          MoveTo::create(EFFECT_TIME_RAINBOW_FLY, target->getRealPosition()),
                                          CallFunc::create([this, target, wipe, action] { processCandiesByFiveCandy(target, wipe, action); }),
                                          CallFunc::create([keepTrail] { keepTrail->smokeEnd(); })));
        playScreen::addToWipeList(target);
    }

    // The moment the last trail lands: with 8 targets, 0.8 s plus the flying time. The wipe goes
    // 0.5 s later, the follow-up runs at 0.6 s and the board stays busy until 1 s, so no candy
    // fires before all are converted.
    const float flight = targets.size() * kTrailSpacing + EFFECT_TIME_RAINBOW_FLY;
    deleteCandy(wipe, flight + 0.5f, true);
    if (board::isOnGrid(otherPos))
        if (CandyBlock* other = getObject(KIND_CANDY, otherPos)) playScreen::addToWipeList(other, true);
    // ACTION_NONE needs no follow-up because each trail removes its own target on arrival.
    if (action == ACTION_SNOW) runAfterDelay(flight + 0.6f, [this] { processSnowBlockCandiesAuto(); });
    else if (isStripeAction(action)) runAfterDelay(flight + 0.6f, [this] { explodeRowColCandies(); });
    else if (action == ACTION_BOMB) runAfterDelay(flight + 0.6f, [this] { explodeBombCandies(); });
    delay(flight + 1.f);
}

void GameBoard::processCandiesByFiveCandy(CandyBlock* targetArg, CandyBlock* wipe, CandyAction action) {
    // The target may have been destroyed by something else while its trail was flying.
    if (!isExistsObject(KIND_CANDY, targetArg)) return;
    Ptr<CandyBlock> target(targetArg);
    const int pos = target->m_pos;
    if (wipe && wipe->m_spreadJelly) target->m_spreadJelly = true;
    // The trail has landed, so the cell may be aimed at again.
    if (board::isOnGrid(pos)) m_wipedCells.reset(board::cellIndex(pos));
    const int type = target->m_type;
    switch (action) {
        case ACTION_ROW_STRIPE:
        case ACTION_COLUMN_STRIPE:
            // Each plain type owns three consecutive special types: type 1 gives stripe 7 or 8 and
            // bomb 9, type 2 gives 10 or 11 and 12. The stripe's direction is random whichever
            // stripe was asked for. Candies that are already special keep their form.
            if (pt::isPlain(type)) target->initWithIndex(this, 3 * type + 4 + std::rand() % 2, pos, 0.f);
            return;
        case ACTION_SNOW:
            target->runCandyAction(ACTION_SNOW);
            return;
        case ACTION_BOMB:
            if (pt::isPlain(type)) target->initWithIndex(this, 3 * type + 6, pos, 0.f);
            return;
        default: break;
    }
    // Position and type were read above because the neighbour checks still need them after the
    // removal.
    deleteCandy(target, 0.f, true);
    for (int direction : {4, 3, 1, 2}) {
        const int n = getPos(pos, direction);
        if (n < 0) continue;
        // A lock shields whatever lies under it: it takes the hit if breakable, and in both cases
        // the rest of that cell is left alone.
        if (CandyBlock* lock = getObject(KIND_LOCK, n)) {
            if (isBreakable(lock, target)) deleteCandy(lock, 0.f, true);
            continue;
        }
        // The cast to CandyUmbrella relies on createObject building that class for every UM piece.
        if (CandyBlock* blocker = getObject(KIND_BLOCKER, n); blocker && isBreakable(blocker, target)) {
            // The umbrella shows the colour the wipe's target had before its removal.
            if (blocker->m_type == pt::UM) static_cast<CandyUmbrella*>(blocker)->m_lastHitType = type;
            deleteCandy(blocker, 0.f, true);
        }
        if (CandyBlock* candy = getObject(KIND_CANDY, n); candy && isBreakable(candy, target)) deleteCandy(candy, 0.f, true);
    }
}

void GameBoard::explodeRowColCandies() {
    if (!playScreen::get()) return;
    std::vector<Ptr<CandyBlock>> list = playScreen::takeWipeList();
    // Pieces that left the board since their conversion no longer fire.
    std::erase_if(list, [this](const Ptr<CandyBlock>& p) { return !isExistsObject(p); });
    for (const Ptr<CandyBlock>& piece : list)
        if (pt::isKey(piece->m_type)) deleteCandy(piece, 0.1f, true);

    struct Beam {
        Vec2 centre, first, last;
        int type;
    };
    std::vector<Beam> beams;
    // Everything to be hit is gathered before the beams delete anything, so each claim sees the
    // same board and a piece where two lines cross is hit once.
    std::vector<Ptr<CandyBlock>> hit;
    std::vector<std::pair<Ptr<CandyBlock>, int>> wipes;  // wipe, claiming type
    auto claim = [&](const CandyBlock* claimer, bool column) {
        const int fixed = column ? posColumn(claimer->m_pos) : posRow(claimer->m_pos);
        Beam beam{claimer->getRealPosition(), claimer->getRealPosition(), claimer->getRealPosition(), claimer->m_type};
        bool any = false;
        for (int k = 0; k < board::GRID_SIZE; ++k) {
            const int t = column ? board::makePos(fixed, k) : board::makePos(k, fixed);
            // One piece per cell, in the order lock, candy, blocker: a locked candy is not hit,
            // its lock is.
            CandyBlock* p = getObject(KIND_LOCK, t);
            if (!p) p = getObject(KIND_CANDY, t);
            if (!p) p = getObject(KIND_BLOCKER, t);
            if (!p) continue;
            const Vec2 at = p->getRealPosition();
            // The beam runs from the first to the last occupied cell, and gaps do not cut it.
            // Single-cell pieces in columns 2, 3 and 7 of a row give a beam from x 320 to x 960.
            if (!any) beam.first = at;
            beam.last = at;
            any = true;
            // A wipe on the line is not broken but fired later, with the type of the first claimer
            // that reached it as its colour.
            if (p->m_type == pt::N0W) {
                if (std::none_of(wipes.begin(), wipes.end(), [p](const auto& w) { return w.first.get() == p; }))
                    wipes.emplace_back(p, claimer->m_type);
            } else if (p->isAvailableBrokenByRowCol() && !inList(hit, p)) {
                hit.emplace_back(p);
            }
        }
        beams.push_back(beam);
    };
    // Each line fires once: two column stripes in column 4 make one beam, with the type of the
    // first in the list. A bomb claims both its column and its row.
    std::bitset<board::GRID_SIZE> columnClaimed, rowClaimed;
    for (const Ptr<CandyBlock>& piece : list) {
        if (!board::isOnGrid(piece->m_pos)) continue;
        const int column = posColumn(piece->m_pos), row = posRow(piece->m_pos);
        const CandyAction action = piece->m_action;
        if ((action == ACTION_COLUMN_STRIPE || action == ACTION_BOMB) && !columnClaimed.test(column)) {
            columnClaimed.set(column);
            claim(piece, true);
        }
        if ((action == ACTION_ROW_STRIPE || action == ACTION_BOMB) && !rowClaimed.test(row)) {
            rowClaimed.set(row);
            claim(piece, false);
        }
    }
    for (const Ptr<CandyBlock>& piece : hit) deleteCandy(piece, 0.1f, false);
    // Runs after the loop above has passed the struck pieces to deleteCandy. Every wipe here
    // removes its colour without converting it.
    for (const auto& [wipe, type] : wipes) processFiveCandy(wipe, type, ACTION_NONE, board::NO_CELL);
    if (beams.empty()) return;
    playEffect(EFF_BLAST_COL, m_clock);
    if (m_animManager)
        for (const Beam& beam : beams) m_animManager->runAnimRow(beam.centre, beam.first, beam.last, beam.type);
}

void GameBoard::explodeBombCandies() {
    std::vector<Ptr<CandyBlock>> list = playScreen::takeWipeList();
    // The local list holds a reference to every piece, so a blast that removes a later entry
    // cannot leave a dangling pointer in this loop.
    for (const Ptr<CandyBlock>& piece : list) deleteCandy(piece, 0.1f, true);
}

void GameBoard::processFiveCandyWhenGettingBonus() {
    // Collected first, because firing a wipe changes the layer being scanned.
    std::vector<Ptr<CandyBlock>> wipes;
    for (int i = 0; i < cellCount(); ++i) {
        CandyBlock* p = m_objects[KIND_CANDY].atIndex(i);
        // A chained wipe cannot be removed: firing it would repeat every bonus step.
        if (p && p->m_type == pt::N0W && !hasKind(KIND_CHAIN, p->m_pos)) wipes.emplace_back(p);
    }
    for (const Ptr<CandyBlock>& wipe : wipes) {
        // The first plain neighbour in the order left, up, right, down sets the colour. A wipe
        // with none stays unfired in this call.
        for (int direction : {3, 1, 4, 2}) {
            const int n = getPos(wipe->m_pos, direction);
            const CandyBlock* neighbour = n >= 0 ? getObject(KIND_CANDY, n) : nullptr;
            if (neighbour && pt::isPlain(neighbour->m_type)) {
                processFiveCandy(wipe, neighbour->m_type, ACTION_NONE, board::NO_CELL);
                break;
            }
        }
    }
}
