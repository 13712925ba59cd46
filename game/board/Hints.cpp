// Hints and the no-match reshuffle: after five idle seconds on a quiet board
// the candies of the biggest move pulse; a board without any move announces
// it and shuffles its free plain candies.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;

namespace {

// Idle time on a quiet board before a hint shows (seconds).
constexpr float kHintIdleSeconds = 5.f;
// Shuffled candies travel at this speed (board pixels per second).
constexpr float kShuffleSpeed = 1500.f;
// Arrangements a shuffle tries (without moving anything) before it gives up:
// a board that none of them helps is as good as lost.
constexpr int kShuffleTries = 50;
// Fewer free candies than this can never line up three.
constexpr std::size_t kMinShuffleCandidates = 3;

bool inList(const std::vector<Ptr<CandyBlock>>& list, const CandyBlock* p) {
    return std::any_of(list.begin(), list.end(), [p](const Ptr<CandyBlock>& q) { return q.get() == p; });
}

}  // namespace

bool GameBoard::isNoMatch() {
    if (playScreen::bonusRunning()) return false;
    // During set-up the pieces' own settle waits keep the board busy; the
    // set-up reshuffle still needs this answer.
    if (m_busy && !g_bInit) return false;
    for (int i = 0; i < cellCount(); ++i) {
        const CandyBlock* p = m_objects[KIND_CANDY].atIndex(i);
        if (p && p->m_moving) return false;
    }
    // The same board gives the same answer; only the first call after a change scans.
    const uint64_t revision = boardRevision();
    if (revision != m_moveScanAt) {
        m_moveScanFoundMove = scanForMove();
        m_moveScanAt = revision;
    }
    return !m_moveScanFoundMove;
}

bool GameBoard::scanForMove() {
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        if (!getObject(KIND_CANDY, pos)) continue;
        for (int d = 1; d <= 4; ++d)
            if (canSwapCandy(pos, d) > 0) return true;
    }
    return false;
}

bool GameBoard::isReshuffleDue() {
    return m_turnState == TURN_IDLE && !m_noShuffleHelps && isNoMatch();
}

void GameBoard::HintManage() {
    if (m_waitTime > 0.0 || m_touchDelay > 0.f || !playScreen::get() || m_idleTime <= kHintIdleSeconds) return;
    if (playScreen::bonusRunning() || playScreen::state() != STATE_PLAYING || g_GameOver) return;
    stopHint();
    m_matchGroup.clear();
    std::vector<Ptr<CandyBlock>> best;
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        for (int direction = 1; direction <= 4; ++direction) {
            // The snow branch of the move test leaves the group as it was; a
            // stale group must not pass for this move's.
            m_matchGroup.clear();
            if (canSwapCandy(pos, direction) < 1 || m_matchGroup.size() <= best.size()) continue;
            const int t = getPos(pos, direction);
            CandyBlock* own = getObject(KIND_CANDY, pos);
            CandyBlock* other = getObject(KIND_CANDY, t);
            bool ownIsMember = false;
            std::vector<Ptr<CandyBlock>> move;
            for (CandyBlock* m : m_matchGroup) {
                if (m->m_pos == t) continue;
                if (m->m_pos == pos) {
                    ownIsMember = true;
                    continue;
                }
                move.emplace_back(m);
            }
            if (CandyBlock* mover = ownIsMember ? other : own; mover && !inList(move, mover)) move.emplace_back(mover);
            best = std::move(move);
        }
    }
    m_matchGroup.clear();
    if (best.empty()) return;
    m_idleTime = 0.f;
    for (const Ptr<CandyBlock>& piece : best) showMsgHint(piece->m_pos);
}

void GameBoard::showMsgHint(int pos) {
    CandyBlock* p = getObject(KIND_CANDY, pos);
    if (!p || inList(m_hintSprites, p)) return;
    m_hintSprites.emplace_back(p);
    // The pulse and its sparkle are decoration: a window may draw them at a lower rate.
    if (Node* image = p->getChildByName("image")) {
        image->setAmbient(true);
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        image->setPosition(64.f, 64.f);
        image->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.6f, 0.8f), ScaleTo::create(0.7f, 1.2f))));
    }
    Node* flake = Node::create();
    flake->setPosition(64.f, 64.f);
    if (ParticleSystemQuad* sparkle = ParticleSystemQuad::create(getResPath("pic/particle/Tail_particle.plist"))) {
        sparkle->setAmbient(true);
        flake->addChild(sparkle);
    }
    p->addChild(flake, zorder::PIECE_RAISED, "hintFlake");
}

void GameBoard::stopHint() {
    m_idleTime = 0.f;
    for (const Ptr<CandyBlock>& p : m_hintSprites) {
        if (Node* image = p->getChildByName("image")) {
            // The rest state every candy picture has on its cell.
            image->setAnchorPoint(Vec2(0.5f, 0.f));
            image->setPosition(64.f, (board::CELL_SIZE - image->getContentSize().height) / 2);
            image->stopAllActions();
            image->setAmbient(false);
            image->setScale(1.f);
        }
        p->removeChildByName("hintFlake", true);
    }
    m_hintSprites.clear();
}

CandyBlock* GameBoard::getEqualCenterCandy() {
    for (int i = 0; i < cellCount(); ++i) {
        CandyBlock* p = m_objects[KIND_CANDY].atIndex(i);
        if (p && getCanBeBrokenCandys(p) != 0) return p;
    }
    return nullptr;
}

void GameBoard::processNoMatch() {
    if (m_busy || isAnyCandyMoving()) return;
    delay(2.5f);
    playScreen::showMessageAtCentre(MSG_NO_MATCH);
    // Announcing again every 2.5 s would hold the board (and the level) for
    // ever; the turn loop fails the level once nothing can still win it.
    runAfterDelay(1.f, [this] { m_noShuffleHelps = !replaceCandiesInNoMatch(); });
}

std::vector<int> GameBoard::findShuffleArrangement(const std::vector<Ptr<CandyBlock>>& candidates,
                                                   const std::vector<int>& cells) {
    struct Look {
        int type;
        CandyAction action;
    };
    // candidates[k] stands on cells[k]; a trial gives each cell the look of
    // the candidate drawn for it and puts the looks back after the scans.
    std::vector<Look> saved;
    for (const Ptr<CandyBlock>& c : candidates) saved.push_back({c->m_type, c->m_action});
    auto tryLooks = [&](const std::vector<int>& to, bool& matchesNow) {
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const std::size_t standing = std::find(cells.begin(), cells.end(), to[k]) - cells.begin();
            candidates[standing]->m_type = saved[k].type;
            candidates[standing]->m_action = saved[k].action;
        }
        noteStateChange();
        matchesNow = getEqualCenterCandy() != nullptr;
        const bool move = scanForMove();
        m_matchGroup.clear();
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            candidates[k]->m_type = saved[k].type;
            candidates[k]->m_action = saved[k].action;
        }
        noteStateChange();
        return move;
    };
    std::vector<int> withReadyMatch;
    for (int attempt = 0; attempt < kShuffleTries; ++attempt) {
        std::vector<int> free = cells;
        std::vector<int> to;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const std::size_t pick = std::rand() % free.size();
            to.push_back(free[pick]);
            free.erase(free.begin() + pick);
        }
        bool matchesNow = false;
        if (!tryLooks(to, matchesNow)) continue;
        // An arrangement that matches at once plays itself instead of the player.
        if (!matchesNow) return to;
        if (withReadyMatch.empty()) withReadyMatch = std::move(to);
    }
    return withReadyMatch;
}

bool GameBoard::replaceCandiesInNoMatch() {
    std::vector<Ptr<CandyBlock>> candidates;
    std::vector<int> cells;
    for (int i = 0; i < cellCount(); ++i) {
        CandyBlock* p = m_objects[KIND_CANDY].atIndex(i);
        const int pos = board::posOfIndex(i);
        if (!p || p->m_pos != pos) continue;
        const bool take = g_bInit ? !(mainPieceAt(pos) && mainPieceAt(pos)->type != 0)
                                  : pt::isPlain(p->m_type) && !hasKind(KIND_LOCK, pos) && !hasKind(KIND_CHAIN, pos) &&
                                        !hasKind(KIND_COVER, pos);
        if (!take) continue;
        candidates.emplace_back(p);
        cells.push_back(pos);
    }
    if (candidates.size() < kMinShuffleCandidates) return false;
    const std::vector<int> to = findShuffleArrangement(candidates, cells);
    if (to.empty()) return false;
    if (!g_bInit) playEffect(EFF_COLOR_WIPE, -1.f);
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const Ptr<CandyBlock>& candidate = candidates[k];
        const Vec2 target = board::cellCentre(to[k]);
        const float duration = g_bInit ? 0.f : candidate->getRealPosition().distance(target) / kShuffleSpeed;
        // Its old cell's entry now belongs to whichever candidate takes that cell.
        candidate->m_pos = board::NO_CELL;
        candidate->go(to[k], duration, false, nullptr);
    }
    return true;
}
