// What each piece type shows beside its picture: the layouts that animate it
// (a table, one row per family, read by one function) and the families whose
// look is more than a layout (a function each). A new family that shows a
// layout adds a row to kLooks; one that needs more adds a function to
// kOddLooks. The pictures themselves ("image") come from the catalogue code.

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/render/FramesWatched.h"
#include "game/board/BoardMedia.h"
#include "game/board/CandyBlock.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/ZLayers.h"
#include "game/effects/UIUtils.h"

using namespace engine;
using board::CELL_SIZE;
using board::HALF_CELL;

namespace {

// --------------------------------------------------- layouts, by family

// One layout centred on the piece, played once or looping.
struct PieceLook {
    CANDY_TYPE first, last;  // the types of the family
    const char* layout;      // layout file and its timeline
    const char* animation;   // "" plays the timeline from frame 0
    float scale;
    int z;
    bool loop;
    float speed;
    bool hidesImage;     // the layout stands in for the picture, which goes transparent
    const char* name;    // node name the rules find it by; null for none
    CandyAction action;  // the special form the look gives the piece; ACTION_NONE leaves it
};

constexpr PieceLook kLooks[] = {
    {pt::N0L, pt::N0L, "animations/snow_create.csb", "", 1.7f, zorder::PIECE_ANIMATION_TOP, false, 1.f, false, nullptr, ACTION_SNOW},
    {pt::N0W, pt::N0W, "animations/shine.csb", "", 2.f, zorder::PIECE_ANIMATION, true, 0.5f, true, "animSp", ACTION_WIPE},
    {pt::BK1, pt::BK6, "animations/destroy_book_1.csb", "create", 1.f, zorder::PIECE_ANIMATION, false, 1.f, true, nullptr, ACTION_NONE},
    {pt::O4, pt::O4, "animations/crow.csb", "crow_idle", 1.f, zorder::PIECE_ANIMATION, true, 1.f, false, "anim", ACTION_NONE},
    {pt::O7, pt::O7, "animations/crow.csb", "crow_cap_idle", 1.f, zorder::PIECE_ANIMATION, true, 1.f, false, "anim", ACTION_NONE},
};

// The layout of `path` centred on the piece at `scale` and `z`.
Node* addCentredLayout(CandyBlock& piece, const std::string& path, float scale, int z) {
    Node* node = BoardMedia::loadLayout(path);
    node->setPosition(HALF_CELL, HALF_CELL);
    node->setScale(scale);
    piece.addChild(node, z);
    return node;
}

void showLook(CandyBlock& piece, const PieceLook& look) {
    if (Node* image = piece.getChildByName("image"); image && look.hidesImage) image->setOpacity(0);
    Node* node = addCentredLayout(piece, look.layout, look.scale, look.z);
    // A named layout is played again by the rules (a crow walks, then idles):
    // it keeps its timeline.
    if (look.name) {
        node->setName(look.name);
        BoardMedia::playKeptLayout(node, look.layout, look.animation, look.loop, look.speed);
    } else {
        BoardMedia::playLayout(node, look.layout, look.animation, look.loop, look.speed);
    }
    if (look.action != ACTION_NONE) piece.m_action = look.action;
}

// ------------------------------------------------------- odd families

// A coloured box: its colour's layout at the stage the type names (each
// stage's animation leads on to the next stage, so the box stands on its
// first frame; a hit then plays it). A box is
// rebuilt at every hit and keeps its children: it reuses its "anim" layout
// (a new one each time would pile boxes up, the first stuck at an old stage).
void showPinataBox(CandyBlock& piece) {
    static const char* const kStages[3] = {"low_medium", "medium_high", "high_nothing"};
    if (Node* image = piece.getChildByName("image")) image->setOpacity(0);
    char path[64];
    std::snprintf(path, sizeof path, "animations/box_%s.csb", g_strColorName[(piece.m_type - pt::O3_FIRST) / 3]);
    Node* box = piece.getChildByName("anim");
    if (!box) {
        box = addCentredLayout(piece, path, 2.1f, zorder::PIECE_ANIMATION);
        box->setName("anim");
    }
    BoardMedia::standKeptLayout(box, path, kStages[(piece.m_type - pt::O3_FIRST) % 3]);
}

// A safe keeps one layout through its states and plays it open or closed.
void showSafe(CandyBlock& piece) {
    if (Node* image = piece.getChildByName("image")) image->setOpacity(0);
    Node* safe = piece.getChildByName("safe_anim");
    if (!safe) {
        safe = addCentredLayout(piece, "animations/safe.csb", 1.f, zorder::PIECE_ANIMATION);
        safe->setName("safe_anim");
    }
    safe->stopAllActions();
    BoardMedia::playLayout(safe, "animations/safe.csb", piece.m_type == pt::SAFE0 ? "open" : "close", false);
}

// New jelly spreads once, its picture hidden while the layout plays.
void showJellyForming(CandyBlock& piece) {
    Node* node = addCentredLayout(piece, "animations/create_jelly.csb", 1.5f, zorder::PIECE_ANIMATION);
    Ptr<Node> keepNode(node);
    BoardMedia::playLayout(node, "animations/create_jelly.csb", "", false, 1.f, [keepNode] {
        keepNode->stopAllActions();
        keepNode->removeFromParentAndCleanup(true);
    });
    if (Node* image = piece.getChildByName("image"))
        image->runAction(Sequence::create(FadeOut::create(0.f), DelayTime::create(0.48f), FadeIn::create(0.f)));
}

// An item to bring down bobs and rocks, with a twinkle beside it (unseen,
// both stand still: they only move pictures).
void showItemBobbing(CandyBlock& piece) {
    const bool watched = engine::framesWatched();
    if (Node* image = piece.getChildByName("image")) {
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        image->setPosition(HALF_CELL, HALF_CELL);
        image->setLocalZOrder(zorder::PIECE_RAISED);
        if (watched)
            image->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.15f, Vec2(0, 20)), MoveBy::create(0.15f, Vec2(0, -20)), MoveBy::create(0.15f, Vec2(0, 20)),
            MoveBy::create(0.15f, Vec2(0, -20)), DelayTime::create(2.f), RotateBy::create(0.15f, -10.f),
            RotateBy::create(0.15f, 20.f), RotateBy::create(0.15f, -10.f))));
    }
    if (Sprite* sparkle = Sprite::create(getResPath("pic/effect/row_col_effect_piece.png"))) {
        sparkle->setPosition(HALF_CELL + 20.f, HALF_CELL + 20.f);
        piece.addChild(sparkle, zorder::PIECE_TWINKLE);
        if (watched) sparkle->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
    }
}

// A route mark turns towards its cell's fall direction.
void showRoute(CandyBlock& piece) {
    static constexpr float kAngles[9] = {180, 0, 90, -90, 180, 180, 0, 0, 90};
    Node* node = addCentredLayout(piece, "animations/route.csb", 1.f, zorder::PIECE_ANIMATION);
    const CellInfo* info = piece.m_board ? piece.m_board->cellInfo(piece.m_pos) : nullptr;
    const int dir = info ? info->fallDirection : 2;
    node->setRotation(dir >= 1 && dir <= 9 ? kAngles[dir - 1] : 0.f);
    BoardMedia::playLayout(node, "animations/route.csb", "rotate", true);
}

void showStripes(CandyBlock& piece) { piece.addAnimationRowCol((piece.m_type - pt::N1H) % 3); }

struct OddLook {
    CANDY_TYPE first, last;
    void (*show)(CandyBlock&);
};

constexpr OddLook kOddLooks[] = {
    {pt::N1H, pt::N6B, showStripes},
    {pt::O3_FIRST, pt::O3_LAST, showPinataBox},
    {pt::SAFE0, pt::SAFE1, showSafe},
    {pt::J, pt::J, showJellyForming},
    {pt::N0D_1, pt::N0D_3, showItemBobbing},
    {pt::ROUTE, pt::ROUTE, showRoute},
};

// ------------------------------------------- what a picture comes with

// A snow block's roll, hidden until it runs.
void addSnowRoll(CandyBlock& piece, Node*) {
    Node* snow = Node::create();
    snow->setPosition(HALF_CELL, HALF_CELL);
    snow->setScale(0.5f);
    snow->setVisible(false);
    Node* roll = BoardMedia::loadLayout("animations/snowblock.csb");
    roll->setName("animSp");  // the rolling picture a run turns and plays
    snow->addChild(roll);
    piece.addChild(snow, zorder::PIECE_ANIMATION, "snow_anim");
}

// A lit candle's flame: it flares once, then flickers.
void addCandleFlame(CandyBlock& piece, Node*) {
    Node* candle = BoardMedia::loadLayout("animations/candle.csb");
    candle->setPosition(HALF_CELL, HALF_CELL);
    piece.addChild(candle, zorder::PIECE_IMAGE, "candle_effect");
    Ptr<Node> keepCandle(candle);
    BoardMedia::playLayout(candle, "animations/candle.csb", "fire_start", false, 1.f, [keepCandle] {
        BoardMedia::playLayout(keepCandle, "animations/candle.csb", "fire_repeat", true);
    });
}

// The gingerbread man stands in for his picture and shakes every five seconds
// (unseen, he stands still).
void addGingerMan(CandyBlock& piece, Node* image) {
    image->setVisible(false);
    if (Sprite* back = Sprite::create(getResPath("pic/jewels_common/gingerman2_back.png"))) {
        back->setAnchorPoint(Vec2(0.5f, 0.f));
        back->setPosition(HALF_CELL, 0.f);
        piece.addChild(back, zorder::PIECE_IMAGE, "gingerman_back");
    }
    if (Sprite* man = Sprite::create(getResPath("pic/jewels_common/gingerman2.png"))) {
        man->setPosition(HALF_CELL, HALF_CELL);
        man->setScale(1.7f);
        piece.addChild(man, zorder::PIECE_IMAGE, "gingerman");
        if (engine::framesWatched())
            man->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(5.f), EaseIn::create(RotateTo::create(0.1f, -20.f), 2.f), RotateTo::create(0.2f, 20.f),
            RotateTo::create(0.2f, -20.f), RotateTo::create(0.2f, 20.f), EaseOut::create(RotateTo::create(0.1f, 0.f), 2.f))));
    }
}

// The chocolate maker's layout, standing on its cell.
void addChocoMaker(CandyBlock& piece, Node*) {
    Node* maker = BoardMedia::loadLayout("animations/choco_maker.csb");
    maker->setPosition(HALF_CELL, 74.f);
    maker->setScale(2.f);
    piece.addChild(maker, zorder::PIECE_IMAGE, "choco_effect");
}

struct PictureExtra {
    CANDY_TYPE type;
    void (*add)(CandyBlock&, Node* image);
};

constexpr PictureExtra kPictureExtras[] = {
    {pt::N0L, addSnowRoll},
    {pt::CANDLE1, addCandleFlame},
    {pt::O5, addGingerMan},
    {pt::O6, addChocoMaker},
};

}  // namespace

void CandyBlock::initTextureOfCandy() {
    if (!pt::isPinata(m_type)) removeAllChildrenWithCleanup(true);
    else removeChildByName("image", true);
    setContentSize(Size(CELL_SIZE, CELL_SIZE));
    Sprite* image = Sprite::create(BoardMedia::piecePicture(m_type));
    if (image) {
        image->setAnchorPoint(Vec2(0.5f, 0.f));
        image->setPosition(HALF_CELL, (CELL_SIZE - image->getContentSize().height) / 2);
    } else {
        image = Sprite::create();
        image->setPosition(HALF_CELL, HALF_CELL);
    }
    addChild(image, zorder::PIECE_IMAGE, "image");
    for (const PictureExtra& extra : kPictureExtras)
        if (extra.type == m_type) extra.add(*this, image);
}

void CandyBlock::initAnimationOfCandy() {
    setScale(1.f);
    for (const PieceLook& look : kLooks) {
        if (m_type >= look.first && m_type <= look.last) {
            showLook(*this, look);
            return;
        }
    }
    for (const OddLook& odd : kOddLooks) {
        if (m_type >= odd.first && m_type <= odd.last) {
            odd.show(*this);
            return;
        }
    }
}

void CandyBlock::faceRight(bool right) {
    const float side = right ? -1.f : 1.f;
    setScaleX(side);
    for (const char* child : {"image", "anim"})
        if (Node* node = getChildByName(child)) node->setPositionX(side * HALF_CELL);
}

void CandyBlock::addAnimationRowCol(int variant) {
    if (variant < 0 || variant > 2) return;
    m_action = static_cast<CandyAction>(ACTION_ROW_STRIPE + variant);
    Node* image = getChildByName("image");
    if (!image) return;
    Node* layout = BoardMedia::loadLayout("animations/create_plus_candy.csb");
    if (auto* bomb = dynamic_cast<Sprite*>(layout->getChildByName("imgBomb"))) {
        char path[96];
        std::snprintf(path, sizeof path, "img_res/effect/create_candy/%s_create_back1.png",
                      g_strColorName[(pt::baseColour(m_type) - 1) % 6]);
        bomb->setTexture(getResPath(path));
    }
    layout->setPosition(HALF_CELL, HALF_CELL);
    layout->setScale(5.f);
    image->addChild(layout);
    BoardMedia::playLayout(layout, "animations/create_plus_candy.csb", "", false, 2.f);
    layout->runAction(Sequence::create(DelayTime::create(2.f), RemoveSelf::create()));
}
