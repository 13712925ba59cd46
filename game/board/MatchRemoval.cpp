// Match removal: every match on the board, one group at a time; the single
// entry through which any piece is removed or damaged; the flying list.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/board/SubBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/GameLayer.h"

using namespace engine;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

// No board has more groups than cells; a scan that keeps finding groups after
// this many passes is stuck on a piece that refuses removal.
constexpr int kMaxGroupsPerCall = 4 * board::CELL_COUNT;

}  // namespace

// The horizontal count sits in the upper 16 bits and the vertical in the lower, and the strongest
// shape is tested first. 0x00030000 gives h 3, v 0 and a column stripe; 0x00030002 also has h 3,
// but v 2 makes it a bomb before the stripe test is reached.
CandyAction GameBoard::shapeCodeOf(int packed) {
    const int h = packed >> 16;
    const int v = packed & 0xFFFF;
    if (h >= 4 || v >= 4) return ACTION_WIPE;
    if (h >= 2 && v >= 2) return ACTION_BOMB;
    if (h == 3) return ACTION_COLUMN_STRIPE;
    if (v == 3) return ACTION_ROW_STRIPE;
    if (h >= 1 && v >= 1) return ACTION_SNOW;
    return ACTION_NONE;
}

// Each plain type owns three consecutive special types, so a centre of type 1 yields code + 5 and
// type 2 yields code + 8. A centre that is not plain keeps its own type, and 0 tells the caller to
// create nothing.
int GameBoard::specialTypeFor(CandyAction code, int centreType) {
    switch (code) {
        case ACTION_WIPE: return pt::N0W;
        case ACTION_SNOW: return pt::N0L;
        case ACTION_ROW_STRIPE:
        case ACTION_COLUMN_STRIPE:
        case ACTION_BOMB: return pt::isPlain(centreType) ? code + 5 + 3 * (centreType - 1) : centreType;
        default: return 0;
    }
}

// ------------------------------------------------------------ match scan

bool GameBoard::findMatchCentre(CandyBlock*& centre, bool& playerMade) {
    centre = nullptr;
    int best = 0;
    const PieceLayer& candies = m_objects[KIND_CANDY];
    for (int i = 0; i < cellCount(); ++i) {
        CandyBlock* p = candies.atIndex(i);
        if (!p) continue;
        // The call also refills m_matchGroup with the group around p, which the lookup below
        // relies on. After a full scan the list belongs to the last candy tried, so the caller
        // must ask again for the chosen centre.
        const int r = getCanBeBrokenCandys(p);
        const int d = (r >> 16) + (r & 0xFFFF);
        if (d <= 0) continue;
        if (m_firstCandy) {
            // The player's own group is centred on the candy that made it;
            // that candy then no longer centres later groups.
            auto inGroup = [this](const CandyBlock* c) {
                return c && std::find(m_matchGroup.begin(), m_matchGroup.end(), c) != m_matchGroup.end();
            };
            Ptr<CandyBlock>* used = inGroup(m_firstCandy) ? &m_firstCandy : inGroup(m_secondCandy) ? &m_secondCandy : nullptr;
            if (used) {
                centre = used->get();
                used->reset();
                // Only ever set here, never cleared; deleteEquals carries the flag from pass to
                // pass.
                playerMade = true;
                return true;
            }
        }
        // The strict comparison lets the first candy in cell order win a tie.
        if (d > best) {
            best = d;
            centre = p;
        }
    }
    return centre != nullptr;
}

// Only gathers, because deleteCandy edits m_matchGroup and would upset this loop. The caller
// empties `out` beforehand.
void GameBoard::collectBreakableNeighbours(std::vector<Ptr<CandyBlock>>& out) {
    auto add = [&](CandyBlock* p) {
        // Two members can touch the same piece, and a member can touch another member; neither may
        // earn an extra hit.
        if (std::find(m_matchGroup.begin(), m_matchGroup.end(), p) != m_matchGroup.end()) return;
        if (std::any_of(out.begin(), out.end(), [p](const Ptr<CandyBlock>& q) { return q.get() == p; })) return;
        out.push_back(p);
    };
    for (CandyBlock* member : m_matchGroup) {
        if (pt::isItem(member->m_type)) continue;
        for (int direction = 1; direction <= 4; ++direction) {
            const int n = getPos(member->m_pos, direction);
            if (n < 0) continue;
            if (CandyBlock* lock = getObject(KIND_LOCK, n)) {
                if (isBreakable(lock, member)) add(lock);
                // A lock shields its cell: whatever else stands there is skipped, even when the
                // lock itself cannot be broken by this member.
                continue;
            }
            if (CandyBlock* blocker = getObject(KIND_BLOCKER, n); blocker && isBreakable(blocker, member)) {
                // The umbrella shows the colour of the candy that hit it.
                if (blocker->m_type == pt::UM) static_cast<CandyUmbrella*>(blocker)->m_lastHitType = member->m_type;
                add(blocker);
            }
            if (CandyBlock* candy = getObject(KIND_CANDY, n); candy && isBreakable(candy, member)) add(candy);
        }
    }
}

bool GameBoard::deleteEquals() {
    if (isAnyCandyMoving()) return false;
    // Nothing moved since a scan that found no group and no item to take.
    if (boardRevision() == m_noGroupAt) return false;
    // Reached only when a scan really runs, so a call that returned early leaves the previous list
    // in place.
    m_newSpecials.clear();
    bool playerMade = false;
    bool removedAny = false;
    std::vector<Ptr<CandyBlock>> neighbours;
    std::vector<Ptr<CandyBlock>>& removed = m_removedScratch;

    for (int pass = 0; pass < kMaxGroupsPerCall; ++pass) {
        CandyBlock* found = nullptr;
        if (!findMatchCentre(found, playerMade)) break;
        Ptr<CandyBlock> centre(found);
        // Asked again for its second effect too: it fills m_matchGroup with the group of this
        // centre rather than that of the last cell scanned.
        const int packed = getCanBeBrokenCandys(centre);
        const CandyAction code = shapeCodeOf(packed);
        if (m_matchGroup.empty()) break;

        // A special is created at the centre's cell, so a covered centre hands its role to the
        // first uncovered member, or to the last member when all are covered.
        if (code != ACTION_NONE && hasKind(KIND_COVER, centre->m_pos)) {
            auto uncovered = std::find_if(m_matchGroup.begin(), m_matchGroup.end(),
                                          [this](CandyBlock* m) { return !hasKind(KIND_COVER, m->m_pos); });
            centre = uncovered != m_matchGroup.end() ? *uncovered : m_matchGroup.back();
        }
        if (code != ACTION_NONE && m_level->gameMode == 3 && playerMade) {
            m_witchAttacked = true;
            processAttackToWitch(centre->getRealPosition());
            playerMade = false;
        }
        if (m_matchGroup.size() > 2) playEffect(EFF_BLAST, m_clock);

        // Neighbours are gathered while the group is still whole and on the board; the removal
        // loop below empties m_matchGroup.
        neighbours.clear();
        collectBreakableNeighbours(neighbours);

        // One member on jelly is enough to mark the whole group. The marks must be set before
        // removal, since a bomb firing inside deleteCandy reads m_spreadJelly.
        const bool jelly = std::any_of(m_matchGroup.begin(), m_matchGroup.end(), [this](CandyBlock* m) { return hasJellyFloor(m->m_pos); });
        for (CandyBlock* m : m_matchGroup) m->m_spreadJelly = jelly;

        removed.clear();
        // A special fired by one member can remove others from m_matchGroup, so the list is
        // drained from the front instead of iterated. Taking the member out first also ends the
        // loop when deleteCandy refuses it or it is an item.
        while (!m_matchGroup.empty()) {
            Ptr<CandyBlock> member(m_matchGroup.front());
            m_matchGroup.erase(m_matchGroup.begin());
            removed.push_back(member);
            if (!pt::isItem(member->m_type)) deleteCandy(member, 0.f, true);
        }
        removedAny = true;

        const int centrePos = centre->m_pos;
        // Here no special is created; instead lines run from each removed cell. A column stripe
        // shape (h 3) runs rows only, a row stripe shape columns only, and other shapes, including
        // none, run both.
        if (centre->m_type == pt::BG1 && removed.size() >= 4) {
            for (const Ptr<CandyBlock>& r : removed) {
                if (code != ACTION_COLUMN_STRIPE) processColCandy(r->m_pos, pt::N1, 0.f);
                if (code != ACTION_ROW_STRIPE) processRowCandy(r->m_pos, pt::N1, 0.f);
            }
        } else if (code != ACTION_NONE) {
            const int type = specialTypeFor(code, centre->m_type);
            if (type != 0 && !pt::isItem(type)) {
                CandyBlock* special = createObject(KIND_CANDY, type, centrePos);
                special->go(centrePos, 0.f, true, nullptr);
                special->runCandyAction(code);
                m_newSpecials.push_back(special);
            }
        }
        // A neighbour may already have gone in a blast from the group; deleteCandy ignores pieces
        // that are no longer on the board. Passing false removes a neighbouring special without
        // firing it.
        for (const Ptr<CandyBlock>& n : neighbours)
            if (n->m_type != pt::CANDLE1) deleteCandy(n, 0.f, false);
        // Raised after the group has scored, so its pieces use the old count and the next group
        // scores one multiple higher.
        ++m_comboCount;
    }
    // The scratch list is a member and holds strong references, which would otherwise keep the
    // removed pieces alive until the next call.
    removed.clear();

    bool itemTaken = false;
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        CandyBlock* p = m_objects[KIND_CANDY].atIndex(i);
        if (p && pt::isItem(p->m_type) && checkN0DSuccess(p)) itemTaken = true;
    }
    // A taken item leaves only after a delay, so the revision may not have changed yet;
    // remembering it then would make the next call skip a board that still has work.
    if (!removedAny && !itemTaken) m_noGroupAt = boardRevision();
    return removedAny || itemTaken;
}

bool GameBoard::checkN0DSuccess(CandyBlock* item) {
    const CellInfo* info = cellInfo(item->m_pos);
    if (!info || !info->exitMarker) return false;
    deleteCandy(item, 0.1f, true);
    return true;
}

// ------------------------------------------------------------ removal

void GameBoard::markSubBoardsChanged(int pos) {
    for (const Ptr<SubBoard>& sub : m_subBoards)
        if (sub->contains(posColumn(pos), posRow(pos))) sub->armed = true;
}

void GameBoard::deleteCandy(CandyBlock* target, float delaySeconds, bool fireSpecial) {
    if (!target || !isExistsObject(target)) return;
    // Leaving the layer may drop the last other reference, yet the piece is used until the end of
    // this method.
    Ptr<CandyBlock> piece(target);
    const int type = piece->m_type;
    const int pos = piece->m_pos;
    if (piece->m_armed || (piece->kind() == KIND_FLOOR && type == pt::J)) return;
    // Relies on the numeric order of the types: those below CH are held by a chain on their cell,
    // and the hit ends here.
    if (type < pt::CH && hasKind(KIND_CHAIN, pos)) return;

    // The callback holds the piece and runs all checks again, so one removed in the meantime is
    // ignored. The wait time only grows: a delay of 0.1 keeps it at 0.2 or more.
    if (delaySeconds > 0.f) {
        Sprite* aux = Sprite::create();
        addChild(aux);
        aux->runAction(Sequence::create(DelayTime::create(delaySeconds),
                                        CallFunc::create([this, piece, fireSpecial] { deleteCandy(piece, 0.f, fireSpecial); }),
                                        RemoveSelf::create()));
        m_waitTime = std::max(m_waitTime, double(delaySeconds) + 0.1);
        m_busy = true;
        return;
    }
    if (pt::isItem(type)) {
        const CellInfo* info = cellInfo(pos);
        if (!info || !info->exitMarker) return;
    }
    // The group list holds plain pointers, so a piece has to leave it before it can be destroyed.
    m_matchGroup.erase(std::remove(m_matchGroup.begin(), m_matchGroup.end(), piece.get()), m_matchGroup.end());
    if (board::isOnGrid(pos)) m_wipedCells.reset(board::cellIndex(pos));
    markSubBoardsChanged(pos);

    if (pt::isPinata(type)) {
        animPinata(piece);
        return;
    }
    // Looked up before removal so that a cover being hit finds itself: both it and a piece beneath
    // a cover score, then stop short of the effects further down.
    CandyBlock* cover = board::isOnGrid(pos) ? getObject(KIND_COVER, pos) : nullptr;
    // Off the layer before anything fires, so a blast that comes back to this cell does not hit
    // the same piece again.
    piece->removeFromLayer();

    // The special fires with the form the piece had when it was hit: a next
    // stage may have rebuilt it into a special that fires on its own.
    const CandyAction actionBeforeHit = piece->m_action;
    // With m_comboCount at 2 a piece scores three times its base value; once the game is over it
    // scores the base value alone.
    const int score = candyInfo(type).score * (g_GameOver ? 1 : int(m_comboCount + 1));
    g_nScore += score;
    piece->destroy(0.f, score);
    playScreen::scoreChanged();
    if (m_turnState != TURN_IDLE) m_removedThisMove.push_back(pos);
    if (cover) return;

    if (fireSpecial) {
        const int colour = piece->m_type;
        if (isStripeOrBombAction(actionBeforeHit)) ++m_specialsFired;
        // The names cross on purpose of the shape codes: a row stripe runs processColCandy and a
        // column stripe processRowCandy. The BG1 branch of deleteEquals uses the same pairing, so
        // the two must change together.
        if (actionBeforeHit == ACTION_ROW_STRIPE) processColCandy(pos, colour, 0.f);
        else if (actionBeforeHit == ACTION_COLUMN_STRIPE) processRowCandy(pos, colour, 0.f);
        else if (actionBeforeHit == ACTION_BOMB) processPlusCandy(pos, colour, 0.f, piece->m_spreadJelly, 2);
    }
    processGingerMans();
    processMilkCandyToMe(pos);
    if (pt::isLock(type)) checkLockGroups();
    if (type == pt::YARN_1 && board::isOnGrid(pos)) m_yarnUnravelling.reset(board::cellIndex(pos));
    if (type == pt::YARN || type == pt::YARN_1) {
        // Each neighbouring YARN piece goes through this method in turn after the delay, so the
        // thread unravels cell by cell. The numbered yarn types are not passed on to.
        for (int direction : {1, 4, 2, 3}) {
            const int n = getPos(pos, direction);
            if (CandyBlock* yarn = n >= 0 ? getObject(KIND_BLOCKER, n) : nullptr; yarn && yarn->m_type == pt::YARN)
                deleteCandy(yarn, DELAY_TIME_YARN_DESTROY, true);
        }
        createYARNConnect();
    } else if (type == pt::YARN_2 || type == pt::YARN_3) {
        createYARNConnect();
    }
    if (type == pt::CANDLE0) {
        processCandles();
        return;
    }
    // These two types take a second hit at once. The type is read afresh in that call, so the
    // repetition ends when the piece has become another type or has left the board.
    if (type == pt::O8_H1_B1 || type == pt::O8_H1_B3) deleteCandy(piece, 0.f, true);
}

// Only the first piece found in this layer order is hit. A CANDLE1 stops the search without being
// damaged, and nothing beneath it is tried.
void GameBoard::deleteCandyOfPos(int pos, float delaySeconds, bool fireSpecial) {
    CandyBlock* target = nullptr;
    bool mainLayers = true;
    for (int kind : {KIND_LOCK, KIND_CANDY, KIND_BLOCKER, KIND_COVER, KIND_FLOOR}) {
        if (kind == KIND_COVER) mainLayers = false;
        if ((target = getObject(kind, pos))) break;
    }
    if (!target) return;
    if (mainLayers && target->m_type == pt::CANDLE1) return;
    deleteCandy(target, delaySeconds, fireSpecial);
}

// ------------------------------------------------------------ queries

bool GameBoard::isExistsObject(int kind, CandyBlock* piece) const {
    if (!piece || kind < 0 || kind >= BOARD_LAYER_COUNT) return false;
    // Fish are stored by serial, not by cell, so m_pos cannot find them and the layer is searched.
    if (kind == KIND_FISH) return m_objects[KIND_FISH].contains(piece);
    return m_objects[kind].get(piece->m_pos) == piece;
}

bool GameBoard::isExistsObject(CandyBlock* piece) const {
    if (!piece) return false;
    // A piece is entered under its anchor cell in the layer of its kind.
    return isExistsObject(piece->kind(), piece) || m_objects[KIND_FISH].contains(piece);
}

bool GameBoard::isExistsObjectOfType(int type) const {
    for (const PieceLayer& layer : m_objects) {
        if (layer.empty()) continue;
        for (int i = 0; i < board::CELL_COUNT; ++i)
            if (const CandyBlock* p = layer.atIndex(i); p && p->m_type == type) return true;
    }
    return false;
}

// ------------------------------------------------------------ flying list

void GameBoard::addInFlyingCandyToTarget(CandyBlock* piece) {
    // Keeps each piece in the list at most once.
    if (!isFlyingCandyToTarget(piece)) m_flyingToTarget.push_back(piece);
}

void GameBoard::removeInFlyingCandyToTarget(CandyBlock* piece) {
    m_flyingToTarget.erase(std::remove_if(m_flyingToTarget.begin(), m_flyingToTarget.end(),
                                          [piece](const Ptr<CandyBlock>& p) { return p.get() == piece; }),
                           m_flyingToTarget.end());
}

bool GameBoard::isFlyingCandyToTarget(CandyBlock* piece) const {
    return std::any_of(m_flyingToTarget.begin(), m_flyingToTarget.end(), [piece](const Ptr<CandyBlock>& p) { return p.get() == piece; });
}
