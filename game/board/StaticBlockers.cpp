// Rules of the blockers that stay in place: chains and lock groups, yarn,
// candles, safes, buried figures, milk and the cake item generator. The
// pieces with rules of their own (chains, lock groups, keys, rooms,
// umbrellas, figures) are in BlockerPieces.cpp.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/actions/Actions.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/ZLayers.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

using namespace engine;
using board::CELL_COUNT;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

// Yarn looks at its neighbours in this order: up, right, down, left.
constexpr int kYarnSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// A null piece counts as no yarn. The range test relies on YARN, the strand, being the lowest of
// consecutive types, with the balls above it.
bool isYarn(const CandyBlock* p) { return p && p->m_type >= pt::YARN && p->m_type <= pt::YARN_3; }

// The index k also sets the pictures' angles: createYARNConnect() derives the rotation of a strand
// or half strand from the same k, so the order of kYarnSteps can't change without those angles.
CandyBlock* yarnNeighbour(const GameBoard& b, int pos, int k) {
    CandyBlock* n = b.getObject(KIND_BLOCKER, posColumn(pos) + kYarnSteps[k][0], posRow(pos) + kYarnSteps[k][1]);
    return isYarn(n) ? n : nullptr;
}

const char* const kStrandPicture = "pic/jewels_common/YARN.png";

}  // namespace

// ===================================================== chains, lock groups

CandyChain* GameBoard::createChain(int pos, bool linkRight, bool linkUp) {
    CandyChain* chain = CandyChain::create();
    clipToCells(chain);
    addChild(chain, zorder::pieceZ(KIND_CHAIN, posRow(pos)));
    chain->initWithIndex(this, pos, linkRight, linkUp);
    return chain;
}

// Splits the chains into connected groups by a flood fill. An unclaimed chain sits in work; taking
// it empties its slot, so it ends up in exactly one group even where links form a loop. A chain
// without links becomes a group of one.
void GameBoard::createLockGroup() {
    m_lockGroups.clear();
    std::vector<Ptr<CandyChain>> work;  // by cell index; null once taken
    work.resize(CELL_COUNT);
    int left = 0;
    for (int i = 0; i < CELL_COUNT; ++i) {
        if (auto* chain = dynamic_cast<CandyChain*>(m_objects[KIND_CHAIN].atIndex(i))) {
            work[i] = chain;
            ++left;
        }
    }
    auto take = [&](int column, int row) -> Ptr<CandyChain> {
        if (!board::isOnGrid(column, row)) return nullptr;
        Ptr<CandyChain> chain = std::move(work[board::cellIndex(makePos(column, row))]);
        if (chain) --left;
        return chain;
    };
    for (int seed = 0; seed < CELL_COUNT && left > 0; ++seed) {
        if (!work[seed]) continue;
        std::vector<Ptr<CandyChain>> group;
        // Cell indexes run along rows of nine: seed 20 is column 2, row 2.
        group.push_back(take(seed % 9, seed / 9));
        // The group grows while it is walked, so it is indexed: a push_back may move the elements
        // and would invalidate an iterator.
        for (std::size_t m = 0; m < group.size(); ++m) {
            const CandyChain* q = group[m];
            const int column = posColumn(q->m_pos);
            const int row = posRow(q->m_pos);
            // A chain records only its links to the right and up, so for the other two sides the
            // neighbour is asked. The answer is false for a taken or off-grid neighbour, so the
            // take() that follows a true one yields a chain, not null.
            auto linkedLeftOrDown = [&](int c, int r, bool right) {
                const CandyChain* other = board::isOnGrid(c, r) ? work[board::cellIndex(makePos(c, r))].get() : nullptr;
                return other && (right ? other->linksRight() : other->linksUp());
            };
            if (q->linksRight())
                if (Ptr<CandyChain> n = take(column + 1, row)) group.push_back(n);
            if (q->linksUp())
                if (Ptr<CandyChain> n = take(column, row + 1)) group.push_back(n);
            if (linkedLeftOrDown(column - 1, row, true)) group.push_back(take(column - 1, row));
            if (linkedLeftOrDown(column, row - 1, false)) group.push_back(take(column, row - 1));
        }
        CandyLockGroup* lockGroup = CandyLockGroup::create();
        // The group's number is its position in the list, read before the append below: 0, then 1.
        // removeLockGroup() doesn't renumber the groups that stay.
        lockGroup->initWithArray(this, std::move(group), int(m_lockGroups.size()));
        m_lockGroups.emplace_back(lockGroup);
    }
}

void GameBoard::removeLockGroup(CandyLockGroup* group) {
    std::erase_if(m_lockGroups, [group](const Ptr<CandyLockGroup>& g) { return g.get() == group; });
}

void GameBoard::checkLockGroups() {
    // A break removes its group from the list while it is walked.
    const std::vector<Ptr<CandyLockGroup>> groups = m_lockGroups;
    for (const Ptr<CandyLockGroup>& group : groups) group->checkBreak();
}

// ==================================================================== yarn

void GameBoard::redrawYarn(CandyBlock* yarn, bool asStrand, float strandRotation) {
    // A ball is rebuilt with the texture it shows now, not the one its type would load. The
    // reference is taken before the children go, as the old sprite may be the only holder.
    Ptr<Texture> texture;
    if (auto* old = dynamic_cast<Sprite*>(yarn->getChildByName("image")); old && !asStrand) texture = old->getTexture();
    // This also drops the half strands tied on by an earlier pass, so repeated passes don't pile
    // them up.
    yarn->removeAllChildrenWithCleanup(true);
    Sprite* picture = nullptr;
    if (asStrand) picture = Sprite::create(getResPath(kStrandPicture));
    else if (texture) picture = Sprite::createWithTexture(texture);
    else picture = Sprite::create(getResPath(std::string("pic/jewels_common/") + candyInfo(yarn->m_type).name + ".png"));
    // Without its picture file the piece keeps an empty picture, placed and turned alike.
    if (!picture) picture = Sprite::create();
    if (asStrand) picture->setRotation(strandRotation);
    picture->setPosition(64.f, 64.f);
    yarn->addChild(picture, 2, "image");
    noteStateChange();
}

// Redraws the yarn from its balls outward: a ball gets a half strand towards each yarn neighbour,
// then a breadth-first walk redraws the strands it can reach. Leaving unvisited marks a piece as
// done, so a strand goes to the first ball that reaches it. A strand that no ball reaches is left
// as it is.
void GameBoard::createYARNConnect() {
    const PieceLayer& blockers = m_objects[KIND_BLOCKER];
    if (blockers.empty()) return;
    std::vector<Ptr<CandyBlock>> unvisited;
    for (int i = 0; i < CELL_COUNT; ++i)
        if (CandyBlock* p = blockers.atIndex(i); isYarn(p)) unvisited.emplace_back(p);
    auto isUnvisited = [&](const CandyBlock* p) {
        return std::any_of(unvisited.begin(), unvisited.end(), [p](const Ptr<CandyBlock>& u) { return u.get() == p; });
    };
    auto visit = [&](const CandyBlock* p) {
        std::erase_if(unvisited, [p](const Ptr<CandyBlock>& u) { return u.get() == p; });
    };
    // A strand lies along its link: turned a quarter when the link runs up or down.
    auto strandRotation = [](int k) { return k % 2 == 0 ? 90.f : 0.f; };

    for (;;) {
        auto ballIt = std::find_if(unvisited.begin(), unvisited.end(), [](const Ptr<CandyBlock>& p) { return p->m_type != pt::YARN; });
        if (ballIt == unvisited.end()) return;
        Ptr<CandyBlock> ball = *ballIt;
        unvisited.erase(ballIt);
        redrawYarn(ball, false, 0.f);

        std::vector<Ptr<CandyBlock>> queue;
        bool tied = false;
        for (int k = 0; k < 4; ++k) {
            CandyBlock* n = yarnNeighbour(*this, ball->m_pos, k);
            if (!n) continue;
            tied = true;
            // The left half of the strand picture, turned from the centre towards the neighbour.
            Sprite* half = Sprite::create(getResPath(kStrandPicture), Rect(0, 0, 64, 128));
            if (!half) half = Sprite::create();
            // The anchor is the middle of the half's right edge, that is the centre of the whole
            // picture, so it swings about the ball's centre. At rotation 0 it points left: k 0
            // (up) gives 90 degrees, k 1 (right) 180, k 2 (down) 270 and k 3 (left) 360.
            half->setAnchorPoint(Vec2(1.f, 0.5f));
            half->setPosition(64.f, 64.f);
            half->setRotation((k + 1) * 90.f);
            ball->addChild(half, 1);
            // A neighbouring ball keeps its own look; it is tied on its own turn.
            if (n->m_type == pt::YARN && isUnvisited(n)) {
                redrawYarn(n, true, strandRotation(k));
                visit(n);
                queue.emplace_back(n);
            }
        }
        if (!tied) {
            // A ball with nothing left to hold it unravels whole, once.
            const int index = board::cellIndex(ball->m_pos);
            if (m_yarnUnravelling.test(index)) continue;
            // The bit is kept per cell, so a later pass that finds the ball still waiting for its
            // delayed deletions doesn't schedule them again.
            m_yarnUnravelling.set(index);
            // YARN_1 gives 1 stage and YARN_3 gives 3; a YARN_3 ball thus gets deletions after
            // one, two and three times DELAY_TIME_YARN_DESTROY.
            const int stages = ball->m_type - pt::YARN_1 + 1;
            for (int i = 1; i <= stages; ++i) deleteCandy(ball, i * DELAY_TIME_YARN_DESTROY, true);
            continue;
        }
        // Entries added below are walked by this same loop. Balls are not entered, so the walk
        // stops at them, and a strand met from two sides keeps the rotation of its first visit.
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const int pos = queue[q]->m_pos;
            for (int k = 0; k < 4; ++k) {
                CandyBlock* n = yarnNeighbour(*this, pos, k);
                if (!n || n->m_type != pt::YARN || !isUnvisited(n)) continue;
                redrawYarn(n, true, strandRotation(k));
                visit(n);
                queue.emplace_back(n);
            }
        }
    }
}

// ================================================================= candles

void GameBoard::processCandles() {
    const PieceLayer& blockers = m_objects[KIND_BLOCKER];
    std::vector<Ptr<CandyBlock>> lit;
    for (int i = 0; i < CELL_COUNT; ++i) {
        CandyBlock* p = blockers.atIndex(i);
        if (!p) continue;
        // One CANDLE0 anywhere calls the whole pass off, including candles already collected: the
        // candles go together or not at all.
        if (p->m_type == pt::CANDLE0) return;
        if (p->m_type == pt::CANDLE1) lit.emplace_back(p);
    }
    if (lit.empty()) return;
    for (const Ptr<CandyBlock>& candle : lit) deleteCandy(candle, 0.2f, true);
    delay(DELAY_TIME_CANDLE_DESTROY);
}

// =================================================================== safes

void GameBoard::processSafes() {
    const PieceLayer& candies = m_objects[KIND_CANDY];
    for (int i = 0; i < CELL_COUNT; ++i) {
        CandyBlock* p = candies.atIndex(i);
        if (!p || p->m_pos != board::posOfIndex(i)) continue;  // each piece once, at its anchor cell
        // The type is flipped in place. A piece lying over two cells would flip twice without the
        // anchor test and end as it began.
        if (p->m_type == pt::SAFE0) p->m_type = pt::SAFE1;
        else if (p->m_type == pt::SAFE1) p->m_type = pt::SAFE0;
        else continue;
        noteStateChange();
        p->initAnimationOfCandy();
    }
    delay(0.3f);
}

// ========================================================== buried figures

CandyFish* GameBoard::createGingerMan(int typeOffset, bool rotated, Rect rect) {
    CandyFish* fish = CandyFish::create();
    if (!fish) return nullptr;
    const int serial = m_objects[KIND_FISH].size();
    fish->initWithIndex(this, typeOffset, rotated, rect, serial);
    clipToCells(fish);
    addChild(fish, zorder::BURIED_FIGURE);
    m_objects[KIND_FISH].setBySerial(serial, fish);
    return fish;
}

void GameBoard::processGingerMans() {
    PieceLayer& fishes = m_objects[KIND_FISH];
    if (fishes.empty()) return;
    // A figure that surfaces leaves the layer being walked: walk a copy.
    std::vector<Ptr<CandyFish>> snapshot;
    // The second pass reads the layer afresh: figures that left it in the first are not asked
    // again, and the rest are checked once more after the others have had their turn.
    for (int pass = 0; pass < 2; ++pass) {
        snapshot.clear();
        for (int s = 0; s < CELL_COUNT; ++s)
            if (auto* fish = dynamic_cast<CandyFish*>(fishes.getBySerial(s))) snapshot.emplace_back(fish);
        for (const Ptr<CandyFish>& fish : snapshot) fish->checkFishUp();
    }
}

// ==================================================================== milk

bool GameBoard::isAnyMilkFlowing() const {
    const PieceLayer& milk = m_objects[KIND_MILK];
    if (milk.empty()) return false;
    for (int i = 0; i < CELL_COUNT; ++i)
        if (const CandyBlock* p = milk.atIndex(i); p && p->m_moving) return true;
    return false;
}

// Lets milk enter pos from the first settled neighbour, tried in the order above, below, right,
// left. The cell must exist and hold neither milk nor a floor piece. At most one new milk piece
// comes of a call.
void GameBoard::processMilkCandyToMe(int pos) {
    if (m_objects[KIND_MILK].empty() || !board::isOnGrid(pos) || !isBoardCell(pos)) return;
    if (hasKind(KIND_MILK, pos) || hasKind(KIND_FLOOR, pos)) return;
    const int column = posColumn(pos);
    const int row = posRow(pos);
    const int neighbours[4][2] = {{column, row + 1}, {column, row - 1}, {column + 1, row}, {column - 1, row}};
    for (const auto& [c, r] : neighbours) {
        if (c < 0 || c > 8) continue;
        const CandyBlock* milk = getObject(KIND_MILK, c, r);
        if (!milk || milk->m_moving) continue;
        const int n = makePos(c, r);
        if (hasKind(KIND_FLOOR, n)) return;
        // Both tests look at pos, not at the neighbour, so a locked or chained cell is passed over
        // for every side and stays dry.
        if (hasKind(KIND_LOCK, pos) || hasKind(KIND_CHAIN, pos)) continue;
        createObject(KIND_MILK, pt::CANDY_MILK, pos)->startMilk(n);
        return;
    }
}

// ============================================================== cake items

int GameBoard::getCreateAvailCakeIndex() {
    int onBoard = 0;
    const PieceLayer& candies = m_objects[KIND_CANDY];
    for (int i = 0; i < CELL_COUNT; ++i)
        if (const CandyBlock* p = candies.atIndex(i); p && pt::isItem(p->m_type)) ++onBoard;
    // Only items lying on the board count against m_cakeCount; those flying to the target are
    // added for the target check below. With m_cakeCount 2, two on the board give 0 whatever is in
    // flight.
    if (onBoard >= m_cakeCount) return 0;
    const int flying = int(std::count_if(m_flyingToTarget.begin(), m_flyingToTarget.end(),
                                         [](const Ptr<CandyBlock>& p) { return pt::isItem(p->m_type); }));
    // The pick is one of three consecutive types, N0D_1 to N0D_1 + 2; 0 means that no item is to
    // be created.
    return playScreen::itemTargetOpen(onBoard + flying) ? pt::N0D_1 + std::rand() % 3 : 0;
}
