// Rules of the blockers that act on their own after a move: pinatas, choco
// makers, crows, the witch, foam.

#include <cstdlib>
#include <vector>

#include "engine/actions/Actions.h"
#include "game/board/BoardMedia.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/effects/Character.h"
#include "game/effects/UIUtils.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/ZLayers.h"
#include "game/effects/AnimationManager.h"
#include "game/effects/Smoke.h"

using namespace engine;

namespace {
// A maker's chocolate sets off this long after the step starts (seconds).
constexpr float kMakerFlightDelay = 0.4f;
// The witch's chocolate sets off this long after her attack starts (seconds).
constexpr float kWitchFlightDelay = 0.8f;
// The chocolate trail's smoke type.
constexpr SMOKE_TYPE SMOKE_CHOCOLATE = 6;
}  // namespace

void GameBoard::processAttackToWitch(engine::Vec2 position) {
    Character* witch = playScreen::character();
    if (g_GameOver || !witch || witch->m_state == Character::STATE_HURT) return;
    const Vec2 target = convertToNodeSpace(witch->convertToWorldSpace(Vec2(0, 300)));
    Sprite* bullet = Sprite::create(getResPath("pic/effect/bullet.png"));
    if (!bullet) bullet = Sprite::create();
    bullet->setPosition(position);
    bullet->setRotation(90.f - watchAngle(position, target));
    bullet->setAnchorPoint(Vec2(0.5f, 0.f));
    addChild(bullet, zorder::BOARD_FLOAT);
    // A missing picture has no height to stretch: it still hits.
    const float height = bullet->getContentSize().height;
    const float stretch = height > 0.f ? position.distance(target) / height : 1.f;
    bullet->runAction(Sequence::create(ScaleTo::create(EFFECT_TIME_ATTACKTOWITCH, 2.f, stretch),
                                       CallFunc::create([] { playScreen::runOnCharacter(&Character::shock); }),
                                       RemoveSelf::create()));
}

void GameBoard::animPinata(CandyBlock* piece) {
    // Body comes with active blockers.
    (void)piece;
}

void GameBoard::processWhenDestroyPinatas() {
    // Body comes with active blockers.
}

void GameBoard::processChocoMaker() {
    std::vector<int> candidates;
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        const CandyBlock* p = getObject(KIND_CANDY, pos);
        if (p && p->m_pos == pos && pt::isPlain(p->m_type) && !hasKind(KIND_CHAIN, pos) && !hasKind(KIND_COVER, pos))
            candidates.push_back(pos);
    }
    const PieceLayer& blockers = m_objects[KIND_BLOCKER];
    for (int i = 0; i < cellCount() && !candidates.empty(); ++i) {
        CandyBlock* maker = blockers.atIndex(i);
        if (!maker || maker->m_type != pt::O6 || maker->m_pos != board::posOfIndex(i)) continue;
        const std::size_t k = std::rand() % candidates.size();
        const int target = candidates[k];
        candidates.erase(candidates.begin() + k);
        const Vec2 from = board::cellCentre(maker->m_pos);
        const Vec2 to = board::cellCentre(target);
        flyChocolate(from + Vec2(0, 30), to, Vec2((from.x + to.x) / 2, from.y + 500), kMakerFlightDelay, target);
        if (Node* effect = maker->getChildByName("choco_effect"))
            BoardMedia::playLayout(effect, "animations/choco_maker.csb", "", false, 2.f);
    }
}

void GameBoard::flyChocolate(Vec2 start, Vec2 target, Vec2 firstControl, float wait, int pos) {
    Smoke* trail = Smoke::create();
    trail->setSmokeType(SMOKE_CHOCOLATE);
    trail->setVisible(false);
    trail->setPosition(start);
    addChild(trail, zorder::CHOCOLATE_FLIGHT);
    ccBezierConfig curve{target, firstControl, target};
    Ptr<Smoke> keepTrail(trail);
    trail->runAction(Sequence::create(DelayTime::create(wait), Show::create(), CallFunc::create([keepTrail] { keepTrail->smokeStart(); }),
                                      BezierTo::create(EFFECT_TIME_CHOCO_MAKE, curve),
                                      CallFunc::create([keepTrail] { keepTrail->smokeEnd(); })));
    // The landing runs on the board: a conveyor that stops the maker's
    // actions, or a HUD rebuild that replaces the witch, must not lose it.
    Ptr<Node> carrier(Node::create());
    addChild(carrier.get());
    runAfterDelay(wait + EFFECT_TIME_CHOCO_MAKE, [this, carrier, pos] { replaceCandy(carrier.get(), pos, pt::O1); });
}

void GameBoard::replaceCandy(Node* carrier, int pos, int type) {
    if (carrier) carrier->removeFromParent();
    if (board::isOnGrid(pos)) m_wipedCells.reset(board::cellIndex(pos));
    const int kind = candyInfo(type).kind;
    noteStateChange();
    if (kind == KIND_COVER) {
        if (!hasKind(KIND_COVER, pos) && isBoardCell(pos)) createObject(KIND_COVER, type, pos);
        return;
    }
    CandyBlock* piece = getObject(KIND_CANDY, pos);
    if (!piece) {
        if (isBoardCell(pos)) createObject(kind, type, pos);
        return;
    }
    if (m_animManager) m_animManager->runCandyDestroyAnim(piece->m_type, board::cellCentre(pos), 1.f);
    if (kind != KIND_CANDY) {
        Ptr<CandyBlock> keep(piece);
        m_objects[KIND_CANDY].erase(pos, piece);
        m_objects[kind].set(pos, piece);
    }
    piece->initWithIndex(this, type, pos, 0.f);
}

void GameBoard::processCrows() {
    // Body comes with active blockers.
}

void GameBoard::processWitchAttack() {
    Character* witch = playScreen::character();
    if (!witch || witch->m_state == Character::STATE_HURT) return;
    std::vector<int> candidates;
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        const CandyBlock* p = getObject(KIND_CANDY, pos);
        if (p && p->m_pos == pos && pt::isPlain(p->m_type) && !hasKind(KIND_COVER, pos)) candidates.push_back(pos);
    }
    if (candidates.empty()) return;
    const int target = candidates[std::rand() % candidates.size()];
    const Vec2 hand = witch->m_hasHandFire ? witch->getHandFirePosition() : Character::FIXED_HAND_POSITION;
    const Vec2 start = convertToNodeSpace(witch->convertToWorldSpace(hand));
    flyChocolate(start, board::cellCentre(target), start + Vec2(150, 60), kWitchFlightDelay, target);
    witch->attack();
    delay(kWitchFlightDelay + EFFECT_TIME_CHOCO_MAKE + 0.1f);
}

namespace {

// Neighbours a foam tries, in order: column - 1, row + 1, column + 1, row - 1.
constexpr int kFoamWays[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

}  // namespace

bool GameBoard::isFoamHeld(int pos) const {
    return hasKind(KIND_LOCK, pos) || hasKind(KIND_COVER, pos) || hasKind(KIND_CHAIN, pos);
}

int GameBoard::foamTargetOf(const CandyBlock& foam) const {
    const int column = board::posColumn(foam.m_pos);
    const int row = board::posRow(foam.m_pos);
    for (const auto& way : kFoamWays) {
        const int c = column + way[0];
        const int r = row + way[1];
        if (!board::isOnGrid(c, r)) continue;
        const int n = board::makePos(c, r);
        const CandyBlock* candy = getObject(KIND_CANDY, n);
        if (!candy || !pt::isPlain(candy->m_type) || candyInfo(candy->m_type).kind != KIND_CANDY || isFoamHeld(n)) continue;
        // A wall between the two cells stops the spread.
        if (way[0] == -1 && hasKind(KIND_WALL_RIGHT, n)) continue;
        if (way[0] == 1 && hasKind(KIND_WALL_RIGHT, foam.m_pos)) continue;
        if (way[1] == 1 && hasKind(KIND_WALL_TOP, foam.m_pos)) continue;
        if (way[1] == -1 && hasKind(KIND_WALL_TOP, n)) continue;
        return n;
    }
    return board::NO_CELL;
}

void GameBoard::createCandyBySpreadableFoam() {
    const PieceLayer& blockers = m_objects[KIND_BLOCKER];
    for (int i = 0; i < cellCount(); ++i) {
        CandyBlock* foam = blockers.atIndex(i);
        if (!foam || foam->m_type != pt::FOAM || foam->m_pos != board::posOfIndex(i) || isFoamHeld(foam->m_pos)) continue;
        const int target = foamTargetOf(*foam);
        if (target == board::NO_CELL) continue;
        spreadFoam(*foam, target);
        return;  // one foam spreads per move
    }
}

void GameBoard::spreadFoam(const CandyBlock& foam, int target) {
    Sprite* blob = Sprite::create(BoardMedia::piecePicture(pt::FOAM));
    if (!blob) blob = Sprite::create();
    blob->setAnchorPoint(Vec2::ZERO);
    blob->setPosition(foam.getPosition());
    addChild(blob, zorder::BOARD_LIGHT);
    const Vec2 corner(board::posColumn(target) * float(board::CELL_SIZE), board::posRow(target) * float(board::CELL_SIZE));
    Ptr<Node> carrier(blob);
    blob->runAction(Spawn::create(Sequence::create(ScaleTo::create(0.3f, 2.f), ScaleTo::create(0.3f, 1.f)), MoveTo::create(0.6f, corner)));
    runAfterDelay(0.6f, [this, carrier, target] { replaceCandy(carrier.get(), target, pt::FOAM); });
    delay(1.2f);
    const Vec2 at = getPosition();
    runAction(Sequence::create(DelayTime::create(0.6f), MoveBy::create(0.1f, Vec2(-30, 0)), MoveBy::create(0.1f, Vec2(30, 0)),
                               CallFunc::create([this, at] { setPosition(at); })));
}
