// Rules of the blockers that act on their own after a move: pinatas, choco
// makers, crows, the witch, foam.

#include <algorithm>
#include <cstdio>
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

// Shows a hit on the witch as one picture that stretches from `position` until it reaches her,
// then shocks her. Nothing happens once the game is over, without a witch, or while she is still
// hurt.
void GameBoard::processAttackToWitch(engine::Vec2 position) {
    Character* witch = playScreen::character();
    if (g_GameOver || !witch || witch->m_state == Character::STATE_HURT) return;
    // The aim is 300 units above the witch's origin in her own space. It goes through world space
    // because the bullet is a child of the board.
    const Vec2 target = convertToNodeSpace(witch->convertToWorldSpace(Vec2(0, 300)));
    Sprite* bullet = Sprite::create(getResPath("pic/effect/bullet.png"));
    if (!bullet) bullet = Sprite::create();
    bullet->setPosition(position);
    bullet->setRotation(90.f - watchAngle(position, target));
    // Anchored at the middle of its lower edge, the picture stays fixed at the start and grows
    // only towards the witch.
    bullet->setAnchorPoint(Vec2(0.5f, 0.f));
    addChild(bullet, zorder::BOARD_FLOAT);
    // A missing picture has no height to stretch: it still hits.
    const float height = bullet->getContentSize().height;
    // The scale that makes the picture as long as the way: a distance of 600 with a picture 200
    // high gives 3.
    const float stretch = height > 0.f ? position.distance(target) / height : 1.f;
    bullet->runAction(Sequence::create(ScaleTo::create(EFFECT_TIME_ATTACKTOWITCH, 2.f, stretch),
                                       CallFunc::create([] { playScreen::runOnCharacter(&Character::shock); }),
                                       RemoveSelf::create()));
}

namespace {

// A pinata's stage 0..2 and colour index 0..5.
int pinataStage(int type) { return (type - pt::O3_FIRST) % 3; }
// The types lie in runs of three stages per colour, so an offset of 7 from O3_FIRST is colour
// index 2 (7 / 3) at stage 1 (7 % 3).
int pinataColourIndex(int type) { return (type - pt::O3_FIRST) / 3; }
// The smoke type of a shot of colour index h.
constexpr SMOKE_TYPE SMOKE_FIRST_PINATA_SHOT = 7;

void playPinata(CandyBlock& pinata, const char* animation, bool loop) {
    char path[64];
    std::snprintf(path, sizeof path, "animations/box_%s.csb", g_strColorName[pinataColourIndex(pinata.m_type)]);
    BoardMedia::playKeptLayout(pinata.getChildByName("anim"), path, animation, loop, 0.5f);
}

}  // namespace

// One hit on a pinata. Stages 0 and 1 change to the next type at once; stage 2 keeps its type and
// is only armed, looping its animation until processWhenDestroyPinatas fires it.
void GameBoard::animPinata(CandyBlock* piece) {
    static const char* const kStageAnimations[3] = {"low_medium", "medium_high", "high_nothing"};
    if (!piece || !pt::isPinata(piece->m_type)) return;
    // Read before initWithIndex changes the type, because the animation is chosen by the stage
    // being left.
    const int stage = pinataStage(piece->m_type);
    if (stage == 2) {
        piece->m_armed = true;
    } else {
        piece->initWithIndex(this, candyInfo(piece->m_type).next, piece->m_pos, 0.f);
        noteStateChange();
    }
    playPinata(*piece, kStageAnimations[stage], stage == 2);
}

// Cells a pinata may recolour: plain candies of another colour, not under a cover or in a tunnel.
// A piece counts only at the cell its own m_pos names, so it cannot be listed for a second cell.
std::vector<int> GameBoard::pinataTargets(int colour) const {
    std::vector<int> targets;
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        CandyBlock* p = getObject(KIND_CANDY, pos);
        if (!p || p->m_pos != pos || !pt::isPlain(p->m_type) || p->m_type == colour) continue;
        if (hasKind(KIND_COVER, pos) || hasKind(KIND_TUNNEL, pos)) continue;
        // Candies of the current match group are left out, so a shot does not recolour a piece
        // that is part of a match.
        if (std::find(m_matchGroup.begin(), m_matchGroup.end(), p) != m_matchGroup.end()) continue;
        targets.push_back(pos);
    }
    return targets;
}

// Fires the armed pinatas in cell order. Each one picks its targets, sends its shots, moves on to
// its next type and asks for a delay that covers the flight.
void GameBoard::processWhenDestroyPinatas() {
    const float flight = EFFECT_TIME_PINATA_SHOOT * 2 / 3;
    const PieceLayer& blockers = m_objects[KIND_BLOCKER];
    for (int i = 0; i < cellCount(); ++i) {
        CandyBlock* pinata = blockers.atIndex(i);
        if (!pinata || !pinata->m_armed || pinata->m_pos != board::posOfIndex(i)) continue;
        pinata->m_armed = false;
        const int h = pinataColourIndex(pinata->m_type);
        // Colour index h belongs to candy type h + 1: a pinata of index 2 shoots type 3 and so
        // skips candies of type 3.
        std::vector<int> targets = pinataTargets(h + 1);
        // Nothing to recolour: this one waits unarmed for its next hit, the
        // later ones for the next quiet step.
        if (targets.empty()) return;
        // Empty cells join only when there are fewer candies than shots: with 3 shots and 2
        // candies the third can fill a gap. From then on the draw treats both alike, so an empty
        // cell may be hit before the candies run out.
        if (int(targets.size()) < pinata->m_shots)
            for (int k = 0; k < cellCount(); ++k) {
                const int pos = board::posOfIndex(k);
                if (isBoardCell(pos) && !hasKind(KIND_CANDY, pos) && !hasKind(KIND_BLOCKER, pos) && !hasKind(KIND_COVER, pos))
                    targets.push_back(pos);
            }
        for (int shot = 0; shot < pinata->m_shots && !targets.empty(); ++shot) {
            // Each drawn cell leaves the list, so no two shots of one pinata land on the same
            // cell, and the loop ends early when the list runs dry.
            const std::size_t k = std::rand() % targets.size();
            shootFromPinata(*pinata, targets[k], h, shot, flight);
            targets.erase(targets.begin() + k);
        }
        // The type may change while the shots are in the air, because they took their colour and
        // starting point when they were launched.
        pinata->initWithIndex(this, candyInfo(pinata->m_type).next, pinata->m_pos, 0.f);
        noteStateChange();
        playPinata(*pinata, "candy_shoot", false);
        delay(flight + DELAY_TIME_AFTER_PINATA_SHOOT);
    }
}

// Sends one smoke trail along an arc; its last action calls createReplaceCandyWithPinata, which
// does the recolouring. The pinata is read only during this call and not by the callbacks.
void GameBoard::shootFromPinata(const CandyBlock& pinata, int target, int colourIndex, int shot, float flight) {
    Smoke* trail = Smoke::create();
    trail->setSmokeType(SMOKE_FIRST_PINATA_SHOT + colourIndex);
    trail->setVisible(false);
    const Vec2 from = board::cellCentre(pinata.m_pos);
    const Vec2 to = board::cellCentre(target);
    trail->setPosition(from);
    addChild(trail, zorder::PINATA_SHOT, 100 + shot);
    // Both control points are this one, halfway across and 300 above the higher end, which gives a
    // single arch: heights of 100 and 400 put it at 700.
    const Vec2 control((from.x + to.x) / 2, std::max(from.y, to.y) + 300);
    ccBezierConfig curve{to, control, control};
    // The callbacks hold this counted reference, so the trail they use still exists when they run.
    Ptr<Smoke> keepTrail(trail);
    const int colour = colourIndex + 1;
    trail->runAction(Sequence::create(Show::create(), CallFunc::create([keepTrail] { keepTrail->smokeStart(); }),
                                      BezierTo::create(flight, curve), CallFunc::create([this, keepTrail, target, colour] {
                                          createReplaceCandyWithPinata(keepTrail.get(), target, colour);
                                      })));
}

// The landing of a shot. The board may have changed during the flight, so the cell is tested again
// here and not taken as it was when the target was drawn.
void GameBoard::createReplaceCandyWithPinata(Node* shot, int pos, int colour) {
    auto* trail = dynamic_cast<Smoke*>(shot);
    // The trail's smoke type holds the colour index: type 9 gives 9 - 7 = 2. Without a trail the
    // index comes from the candy colour.
    const int h = trail ? trail->smokeType() - SMOKE_FIRST_PINATA_SHOT : colour - 1;
    if (trail) trail->smokeEnd();
    else if (shot) shot->removeFromParent();
    // The trail has already been ended above, so a shot that finds a blocker or no board cell
    // leaves no smoke behind.
    if (hasKind(KIND_BLOCKER, pos) || !isBoardCell(pos)) return;
    if (CandyBlock* candy = getObject(KIND_CANDY, pos)) {
        // A candy that is no longer plain keeps its type, but the stain below is still drawn.
        if (pt::isPlain(candy->m_type)) {
            if (m_animManager) m_animManager->runCandyDestroyAnim(candy->m_type, board::cellCentre(pos), 1.f);
            candy->initWithIndex(this, colour, pos, 0.f);
            noteStateChange();
        }
    } else {
        createObject(KIND_CANDY, colour, pos);
    }
    // The index is about to pick a name from g_strColorName, and it may come from a smoke type
    // that is no pinata shot.
    if (h < 0 || h >= 6) return;
    char path[64];
    std::snprintf(path, sizeof path, "pic/effect/Obstacle_jam_%s_damage.png", g_strColorName[h]);
    Sprite* stain = Sprite::create(getResPath(path));
    if (!stain) return;
    stain->setPosition(board::cellCentre(pos));
    stain->setScale(2.f);
    addChild(stain, zorder::PINATA_STAIN);
    stain->runAction(Sequence::create(DelayTime::create(1.f), FadeOut::create(1.f), RemoveSelf::create()));
}

// Each maker sends one chocolate to a random plain candy that is free of chain and cover. The
// makers share one list and a drawn cell leaves it, so no two aim at the same candy; once it is
// empty, the remaining makers do nothing. Unlike processWitchAttack, this asks for no delay.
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
        // The chocolate starts 30 units above the maker's centre and is pulled up towards a point
        // 500 above that centre before it comes down.
        flyChocolate(from + Vec2(0, 30), to, Vec2((from.x + to.x) / 2, from.y + 500), kMakerFlightDelay, target);
        if (Node* effect = maker->getChildByName("choco_effect"))
            BoardMedia::playLayout(effect, "animations/choco_maker.csb", "", false, 2.f);
    }
}

// Starts two things that run side by side: the visible trail, and a timer on the board that
// changes the cell. `target` only guides the picture and `pos` decides the cell, so the caller
// must pass a matching pair.
void GameBoard::flyChocolate(Vec2 start, Vec2 target, Vec2 firstControl, float wait, int pos) {
    Smoke* trail = Smoke::create();
    trail->setSmokeType(SMOKE_CHOCOLATE);
    trail->setVisible(false);
    trail->setPosition(start);
    addChild(trail, zorder::CHOCOLATE_FLIGHT);
    // The second control point is the target itself, so only firstControl bends the path.
    ccBezierConfig curve{target, firstControl, target};
    Ptr<Smoke> keepTrail(trail);
    trail->runAction(Sequence::create(DelayTime::create(wait), Show::create(), CallFunc::create([keepTrail] { keepTrail->smokeStart(); }),
                                      BezierTo::create(EFFECT_TIME_CHOCO_MAKE, curve),
                                      CallFunc::create([keepTrail] { keepTrail->smokeEnd(); })));
    // The landing runs on the board: a conveyor that stops the maker's
    // actions, or a HUD rebuild that replaces the witch, must not lose it.
    Ptr<Node> carrier(Node::create());
    addChild(carrier.get());
    // The same sum as the trail's own wait and flight, so the cell changes as the smoke arrives.
    // If one time changes, the other must follow.
    runAfterDelay(wait + EFFECT_TIME_CHOCO_MAKE, [this, carrier, pos] { replaceCandy(carrier.get(), pos, pt::O1); });
}

// Puts a piece of `type` on a cell when chocolate or foam arrives. The kind decides how: a cover
// is laid over the cell, an empty cell gets a new piece, and an existing candy is turned into the
// new type.
void GameBoard::replaceCandy(Node* carrier, int pos, int type) {
    if (carrier) carrier->removeFromParent();
    // Clears the cell's wiped mark. The grid test comes first because cellIndex is used to address
    // the set.
    if (board::isOnGrid(pos)) m_wipedCells.reset(board::cellIndex(pos));
    const int kind = candyInfo(type).kind;
    noteStateChange();
    // A cover has its own layer, so the candy beneath is left as it is, and a cell that already
    // has a cover does not get a second one.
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
    // The same object moves to the layer of its new kind. Erasing it from the candy layer could
    // drop the last reference, so `keep` holds it until the other layer has it.
    if (kind != KIND_CANDY) {
        Ptr<CandyBlock> keep(piece);
        m_objects[KIND_CANDY].erase(pos, piece);
        m_objects[kind].set(pos, piece);
    }
    piece->initWithIndex(this, type, pos, 0.f);
}

namespace {

// Neighbours a crow looks at, in order: column - 1, column + 1, row - 1, row + 1.
constexpr int kCrowWays[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// What a capped crow eats and any crow takes first: stripes, bombs, snow, wipes.
bool isCrowsFavourite(int type) { return type >= pt::N1H && type <= pt::N0W; }

const char* crowWalk(int type) { return type == pt::O7 ? "cap_walk" : "walk_left"; }
const char* crowIdle(int type) { return type == pt::O7 ? "crow_cap_idle" : "crow_idle"; }

// The crow's animation, then its idle loop once the last frame has played.
void playCrow(CandyBlock& crow, const char* animation) {
    Node* anim = crow.getChildByName("anim");
    if (!anim) return;
    const char* idle = crowIdle(crow.m_type);
    BoardMedia::playKeptLayout(anim, "animations/crow.csb", animation, false, 2.f, [anim, idle] {
        BoardMedia::playKeptLayout(anim, "animations/crow.csb", idle, true);
    });
}

}  // namespace

// Asked about the candy a crow would take. The crow's own cell gets a looser test in
// pairCrowsWithCandies, where a tunnel does not hold it.
bool GameBoard::isCrowHeld(int pos) const {
    return hasKind(KIND_COVER, pos) || hasKind(KIND_TUNNEL, pos) || hasKind(KIND_CHAIN, pos);
}

// Decides who takes what without changing the board. Crows choose in cell order and a chosen candy
// leaves the candidates, so when two crows stand beside a single candy, the earlier one gets it
// and the other stays put.
std::vector<GameBoard::CrowPair> GameBoard::pairCrowsWithCandies() {
    std::vector<int> candidates;
    for (int i = 0; i < cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        const CandyBlock* p = getObject(KIND_CANDY, pos);
        if (p && p->m_pos == pos && !isCrowHeld(pos)) candidates.push_back(pos);
    }
    std::vector<CrowPair> pairs;
    const PieceLayer& blockers = m_objects[KIND_BLOCKER];
    for (int i = 0; i < cellCount() && !candidates.empty(); ++i) {
        CandyBlock* crow = blockers.atIndex(i);
        const int at = board::posOfIndex(i);
        if (!crow || crow->m_pos != at || (crow->m_type != pt::O4 && crow->m_type != pt::O7)) continue;
        if (hasKind(KIND_COVER, at) || hasKind(KIND_CHAIN, at)) continue;
        std::vector<CandyBlock*> taken;
        for (const auto& way : kCrowWays) {
            const int c = board::posColumn(at) + way[0];
            const int r = board::posRow(at) + way[1];
            // Tested before makePos, since a crow in column 0 also looks at column -1.
            if (!board::isOnGrid(c, r)) continue;
            const int n = board::makePos(c, r);
            // A cell claimed by an earlier crow has left the candidates.
            if (std::find(candidates.begin(), candidates.end(), n) == candidates.end()) continue;
            taken.push_back(getObject(KIND_CANDY, n));
        }
        if (taken.empty()) continue;
        // The draw happens even when a favourite then replaces it, so the count of random numbers
        // used does not depend on favourites. Skipping it would shift every later draw from the
        // same seed. Among several favourites the first in kCrowWays order wins.
        CandyBlock* chosen = taken[std::rand() % taken.size()];
        const auto favourite = std::find_if(taken.begin(), taken.end(), [](const CandyBlock* p) { return isCrowsFavourite(p->m_type); });
        if (favourite != taken.end()) chosen = *favourite;
        candidates.erase(std::find(candidates.begin(), candidates.end(), chosen->m_pos));
        pairs.push_back({Ptr<CandyBlock>(crow), Ptr<CandyBlock>(chosen)});
    }
    return pairs;
}

// Carries out the pairs: a crow and its candy trade cells, except that a capped crow stays and
// eats a favourite.
void GameBoard::processCrows() {
    const std::vector<CrowPair> pairs = pairCrowsWithCandies();
    if (pairs.empty()) return;
    // Grows with each meal of a capped crow: the candy goes after 2 * t and t is then doubled, so
    // later crows move at the slower pace too. After one meal it is twice EFFECT_TIME_CROW, and
    // the delay at the end uses the last, longest value.
    float t = EFFECT_TIME_CROW;
    for (const CrowPair& pair : pairs) {
        CandyBlock& crow = *pair.crow;
        CandyBlock& candy = *pair.candy;
        // Both cells are noted first, because m_pos is wiped before go needs them.
        const int a = crow.m_pos;
        const int b = candy.m_pos;
        // Both pieces leave their layers before either is placed, since each is headed for the
        // cell the other holds.
        crow.removeFromLayer();
        candy.removeFromLayer();
        // Out of every cell: go enters each afresh.
        crow.m_pos = candy.m_pos = board::NO_CELL;
        // Both return to their own cells in no time, as they were only just lifted out. An
        // uncapped crow with a favourite takes the normal swap below.
        if (crow.m_type == pt::O7 && isCrowsFavourite(candy.m_type)) {
            crow.go(a, 0.f, false, nullptr);
            candy.go(b, 0.f, false, nullptr);
            playCrow(crow, "cap");
            crow.faceRight(crow.facesRight());
            deleteCandy(&candy, 2 * t, false);  // eaten: no blast
            t *= 2;
            continue;
        }
        crow.go(b, t, false, nullptr);
        candy.go(a, t, false, nullptr);
        // A step along a column gives 0 and keeps the crow's facing; from column 3 to 4 it gives 1
        // and turns the crow right.
        const int towards = board::posColumn(b) - board::posColumn(a);
        if (towards != 0) crow.faceRight(towards > 0);
        playCrow(crow, crowWalk(crow.m_type));
    }
    delay(t + 0.1f);
}

// Throws one chocolate at a random plain candy without a cover. Unlike the makers, the witch may
// also hit a chained candy. Without a target she does not attack and no delay is asked for.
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
    // Lasts 0.1 seconds beyond the landing set up in flyChocolate, so the cell has changed before
    // the wait is over.
    delay(kWitchFlightDelay + EFFECT_TIME_CHOCO_MAKE + 0.1f);
}

namespace {

// Neighbours a foam tries, in order: column - 1, row + 1, column + 1, row - 1.
constexpr int kFoamWays[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

}  // namespace

// Applies to both ends of a spread: a held foam does not spread, and a held candy is not taken.
bool GameBoard::isFoamHeld(int pos) const {
    return hasKind(KIND_LOCK, pos) || hasKind(KIND_COVER, pos) || hasKind(KIND_CHAIN, pos);
}

// Returns the first neighbour that passes, in kFoamWays order and without chance, so with all four
// open it is the one at column - 1. NO_CELL means the foam is shut in.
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
        // A wall is stored once for the two cells it parts: a right wall on the cell of the lower
        // column, a top wall on the cell of the lower row. Going from column 4 to 3 therefore asks
        // cell 3, and going from 4 to 5 asks the foam's own cell.
        if (way[0] == 1 && hasKind(KIND_WALL_RIGHT, foam.m_pos)) continue;
        if (way[1] == 1 && hasKind(KIND_WALL_TOP, foam.m_pos)) continue;
        if (way[1] == -1 && hasKind(KIND_WALL_TOP, n)) continue;
        return n;
    }
    return board::NO_CELL;
}

// Takes the first foam in cell order that is free and has somewhere to go; one that is shut in
// passes the turn to the next.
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

// A copy of the foam picture slides to the target for 0.6 seconds, swelling and shrinking on the
// way. A timer on the board then has replaceCandy remove the picture and turn the candy into foam.
void GameBoard::spreadFoam(const CandyBlock& foam, int target) {
    Sprite* blob = Sprite::create(BoardMedia::piecePicture(pt::FOAM));
    if (!blob) blob = Sprite::create();
    blob->setAnchorPoint(Vec2::ZERO);
    blob->setPosition(foam.getPosition());
    addChild(blob, zorder::BOARD_LIGHT);
    // The blob is anchored at its corner, so it moves to the corner of the target cell and not to
    // cellCentre: column 3, row 2 is 3 and 2 times CELL_SIZE.
    const Vec2 corner(board::posColumn(target) * float(board::CELL_SIZE), board::posRow(target) * float(board::CELL_SIZE));
    Ptr<Node> carrier(blob);
    blob->runAction(Spawn::create(Sequence::create(ScaleTo::create(0.3f, 2.f), ScaleTo::create(0.3f, 1.f)), MoveTo::create(0.6f, corner)));
    runAfterDelay(0.6f, [this, carrier, target] { replaceCandy(carrier.get(), target, pt::FOAM); });
    // Outlasts both the landing at 0.6 seconds and the board's shake, which ends at 0.8.
    delay(1.2f);
    // The position is noted before the shake and set again after it, so the board ends exactly
    // where it began even if the two moves do not quite cancel out.
    const Vec2 at = getPosition();
    runAction(Sequence::create(DelayTime::create(0.6f), MoveBy::create(0.1f, Vec2(-30, 0)), MoveBy::create(0.1f, Vec2(30, 0)),
                               CallFunc::create([this, at] { setPosition(at); })));
}
