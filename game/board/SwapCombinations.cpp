// Swaps of two special candies: what each pair does, the snow candy taking
// in a stripe or bomb, and the rings shown before two wipes clear the board.

#include <cstdio>

#include "engine/actions/Actions.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/effects/UIUtils.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;
using board::makePos;
using board::posColumn;
using board::posRow;

namespace {


// A piece a colour wipe can take its colour from.
bool givesWipeColour(const CandyBlock* p) { return pt::isPlainOrStriped(p->m_type) || pt::isKey(p->m_type); }

// Direction of b seen from a: 1 above, 2 below, 3 left, 4 right.
int directionFromTo(const CandyBlock* a, const CandyBlock* b) {
    const int dc = posColumn(b->m_pos) - posColumn(a->m_pos);
    const int dr = posRow(b->m_pos) - posRow(a->m_pos);
    if (dr > 0) return 1;
    if (dr < 0) return 2;
    return dc > 0 ? 4 : 3;
}

int shifted(int pos, int dc, int dr) { return makePos(posColumn(pos) + dc, posRow(pos) + dr); }

}  // namespace

void GameBoard::processSpecialCandy(CandyBlock* aArg, CandyBlock* bArg) {
    if (!isExistsObject(KIND_CANDY, aArg) || !isExistsObject(KIND_CANDY, bArg)) return;
    Ptr<CandyBlock> a(aArg), b(bArg);
    const CandyAction ca = a->m_action, cb = b->m_action;
    const int aPos = a->m_pos, bPos = b->m_pos;

    if (isStripeOrBombAction(ca) && isStripeOrBombAction(cb)) {
        const int aColour = pt::baseColour(a->m_type);
        const int bColour = pt::baseColour(b->m_type);
        const bool jelly = a->m_spreadJelly || b->m_spreadJelly;
        deleteCandy(a, 0.f, false);
        deleteCandy(b, 0.f, false);
        if (isStripeAction(ca) && isStripeAction(cb)) {
            processColCandy(aPos, aColour, 0.f);
            processRowCandy(aPos, aColour, 0.f);
        } else if (ca == ACTION_BOMB && cb == ACTION_BOMB) {
            processPlusCandy(aPos, aColour, 0.f, jelly, 4);
        } else {
            // A bomb with a stripe: three lines along the stripe and one across.
            const int e = ca == ACTION_BOMB ? aPos : bPos;
            if ((ca == ACTION_BOMB ? cb : ca) == ACTION_ROW_STRIPE) {
                processColCandy(shifted(e, 0, -1), bColour, 0.f);
                processColCandy(shifted(e, 0, 1), bColour, 0.f);
                processColCandy(e, bColour, 0.f);
                processRowCandy(e, bColour, 0.f);
            } else {
                processRowCandy(shifted(e, -1, 0), bColour, 0.f);
                processRowCandy(shifted(e, 1, 0), bColour, 0.f);
                processColCandy(e, bColour, 0.f);
                processRowCandy(e, bColour, 0.f);
            }
        }
        return;
    }

    const bool aWipe = a->m_type == pt::N0W, bWipe = b->m_type == pt::N0W;
    const bool aSnow = a->m_type == pt::N0L, bSnow = b->m_type == pt::N0L;
    if (aWipe && bWipe) {
        deleteCandy(a, 0.f, true);
        deleteCandy(b, 0.f, true);
        for (int i = 0; i < cellCount(); ++i) {
            const int pos = board::posOfIndex(i);
            CandyBlock* p = getObject(KIND_CANDY, pos);
            if (p && !hasKind(KIND_BLOCKER, pos) && !hasKind(KIND_COVER, pos) && !hasKind(KIND_LOCK, pos) && !hasKind(KIND_CHAIN, pos))
                p->m_spreadJelly = true;
        }
        for (int i = 0; i < cellCount(); ++i) {
            const int pos = board::posOfIndex(i);
            CandyBlock* p = getObject(KIND_LOCK, pos);
            if (!p) p = getObject(KIND_CANDY, pos);
            if (!p) p = getObject(KIND_BLOCKER, pos);
            if (p && !pt::isRoom(p->m_type)) deleteCandy(p, 0.f, true);
        }
        delay(1.f);
    } else if (bWipe && givesWipeColour(a)) {
        processFiveCandy(b, a->m_type, ca, aPos);
    } else if (aWipe && givesWipeColour(b)) {
        processFiveCandy(a, b->m_type, cb, bPos);
    } else if (aWipe && bSnow) {
        processFiveCandy(a, pt::N0L, ACTION_SNOW, aPos);
    } else if (aSnow && bWipe) {
        processFiveCandy(b, pt::N0L, ACTION_SNOW, bPos);
    } else if (aSnow || bSnow) {
        CandyBlock* other = aSnow ? b.get() : a.get();
        if (pt::isStriped(other->m_type)) absorbSpecialIntoSnow(a, b);
        else processSnowBlock(aSnow ? a.get() : b.get(), directionFromTo(a, b));
    }
}

void GameBoard::absorbSpecialIntoSnow(CandyBlock* aArg, CandyBlock* bArg) {
    Ptr<CandyBlock> a(aArg), b(bArg);
    Ptr<CandyBlock> snow = a->m_type == pt::N0L ? a : b;
    Ptr<CandyBlock> special = a->m_type == pt::N0L ? b : a;
    const int direction = directionFromTo(a, b);

    Node* holder = snow->getChildByName("snow_anim");
    if (!holder) {
        holder = Node::create();
        holder->setPosition(64.f, 64.f);
        snow->addChild(holder, zorder::PIECE_ANIMATION, "snow_anim");
    }
    holder->setVisible(true);
    const bool bomb = special->m_action == ACTION_BOMB;
    char path[80];
    std::snprintf(path, sizeof path, bomb ? "pic/jewels_common/bomb_%s.png" : "pic/jewels_common/plus_%s.png",
                  g_strColorName[(pt::baseColour(special->m_type) - 1) % 6]);
    // The charge travels in the picture's tag; without the picture it still must.
    Sprite* charge = Sprite::create(getResPath(path));
    if (!charge) charge = Sprite::create();
    charge->setScale(0.f);
    charge->setName("snow_effect");
    charge->setTag(special->m_type);
    holder->addChild(charge, bomb ? 0 : 2);
    charge->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.1f, 3.f)));

    a->runAction(MoveTo::create(0.2f, b->getPosition()));
    deleteCandy(special, 0.2f, false);
    runAfterDelay(0.7f, [this, snow, direction] { processSnowBlock(snow, direction); });
    delay(0.8f);
}

void GameBoard::processSwapColorWipeAndColorWipe(CandyBlock* a, CandyBlock* b) {
    if (!a || !b) return;
    // A firing umbrella rings from the middle of its 2 by 2 cells (its node
    // stands at its upper-left cell's lower-left corner).
    Vec2 centre = a->getPosition() + Vec2(float(board::CELL_SIZE), 0.f);
    if (a->m_type != pt::UM) {
        centre = (a->getRealPosition() + b->getRealPosition()) * 0.5f;
        for (CandyBlock* p : {a, b}) {
            p->setLocalZOrder(zorder::BOARD_FLOAT);
            p->setAnchorPoint(Vec2(0.5f, 0.5f));
            p->setPosition(p->getRealPosition());
            p->runAction(Spawn::create(MoveTo::create(1.f, centre), ScaleTo::create(1.f, 2.f)));
        }
    }
    const BlendFunc glow{BlendFunc::SRC_COLOR, BlendFunc::SRC_ALPHA};
    for (int i = 0; i < 5; ++i) {
        Sprite* ring = Sprite::create(getResPath("pic/effect/ring_colorwipe.png"));
        if (!ring) break;
        ring->setBlendFunc(glow);
        ring->setPosition(centre);
        ring->setScale(0.f);
        addChild(ring, zorder::BOARD_FLOAT);
        ring->runAction(Sequence::create(DelayTime::create(1.3f + 0.2f * i), ScaleTo::create(0.5f, 3.f), RemoveSelf::create()));
    }
}
