#include "game/effects/Smoke.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/FramesWatched.h"
#include "engine/render/TextureCache.h"
#include "game/board/GameBoard.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/CandyCatalogue.h"
#include "game/catalogue/ZLayers.h"
#include "game/effects/UIUtils.h"

using namespace engine;

namespace {

constexpr int kTypeCount = 13;
// Seconds between ticks by type: colour trails, the chocolate flight, bubbles.
constexpr std::array<float, kTypeCount> kIntervals = {0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.01f,
                                                      0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
constexpr int kChocolateDropsPerTick = 5;
// Glows of the bright colours (red, orange, blue) are drawn larger so that
// every colour reads about as strong.
constexpr std::array<float, 6> kGlowScales = {2.0f, 2.0f, 0.8f, 1.5f, 2.0f, 1.5f};
// Pieces float over the board's pieces and lights, a line piece over its
// glow; a bubble stays under the pieces' effects and its flying shot.
constexpr int kLinePieceZ = zorder::BOARD_FLOAT + 1, kGlowZ = zorder::BOARD_FLOAT, kChocolateZ = zorder::BOARD_FLOAT;
constexpr int kBubbleZ = 99;
const char* const kChocolatePicture = "pic/effect/chocolate_drop.png";

std::array<int, Smoke::FAMILY_COUNT> g_started{};

// -half..half, from one rand() draw.
float jitter(int span) { return float(std::rand() % span - span / 2); }

Sprite* piece(const std::string& path) {
    Sprite* s = Sprite::create(getResPath(path));
    return s ? s : Sprite::create();  // a missing picture still times its piece
}

// The last step of a dropped piece: the board removes its own effect pieces;
// a piece anywhere else takes itself off.
CallFuncN* removePiece() {
    return CallFuncN::create([](Node* node) {
        if (auto* board = dynamic_cast<GameBoard*>(node->getParent())) board->selfRemove(node);
        else node->removeFromParent();
    });
}

std::string colourPicture(const char* pattern, int colour) {
    char path[96];
    std::snprintf(path, sizeof path, pattern, g_strColorName[colour]);
    return path;
}

}  // namespace

Smoke* Smoke::create() { return createAutoreleased<Smoke>(); }

float Smoke::intervalOf(SMOKE_TYPE type) { return kIntervals[type >= 0 && type < kTypeCount ? type : 0]; }

Smoke::Family Smoke::familyOf(SMOKE_TYPE type) {
    if (type == 6) return FAMILY_CHOCOLATE;
    return type >= 7 && type < kTypeCount ? FAMILY_BUBBLE : FAMILY_COLOUR;
}

int Smoke::startedCount(Family family) { return g_started[family]; }

void Smoke::setSmokeType(SMOKE_TYPE type) {
    m_smokeType = type >= 0 && type < kTypeCount ? type : 0;
    removeChildByName("bubble");
    std::string picture;
    if (m_smokeType == 6) picture = kChocolatePicture;
    if (m_smokeType >= 7) {
        picture = colourPicture("pic/effect/bubble_%s.png", m_smokeType - 7);
        if (Sprite* shine = Sprite::create(getResPath("pic/effect/bubble.png"))) {
            shine->setPosition(Vec2(33, 33));
            shine->setScale(1.5f);
            addChild(shine, 1, "bubble");
        }
    }
    Texture* texture = picture.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(getResPath(picture));
    if (!texture) return;
    setTexture(texture);
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Smoke::smokeStart() {
    ++g_started[familyOf(m_smokeType)];
    schedule([this](float elapsed) { smokeFunc(elapsed); }, intervalOf(m_smokeType), "smoke");
}

void Smoke::smokeFunc(float) {
    Node* parent = getParent();
    if (!parent) return;
    if (!framesWatched()) return drawAsDropping();
    const Vec2 at = getPosition();
    if (m_smokeType <= 5) dropLineAndGlow(parent, at);
    else if (m_smokeType == 6) dropChocolate(parent, at);
    else dropBubble(parent, at);
}

void Smoke::dropLineAndGlow(Node* parent, Vec2 at) {
    Sprite* line = piece("pic/effect/row_col_effect_piece.png");
    const float lx = jitter(15), ly = jitter(15);
    line->setPosition(at + Vec2(lx, ly));
    line->setRotation(float(std::rand() % 360));
    parent->addChild(line, kLinePieceZ);
    line->runAction(Sequence::create(ScaleTo::create(0.5f, 0.f), removePiece()));

    Sprite* glow = piece(colourPicture("pic/effect/colorwipe_%s.png", m_smokeType));
    const float gx = jitter(10), gy = jitter(10);
    glow->setPosition(at + Vec2(gx, gy));
    glow->setScale(kGlowScales[m_smokeType]);
    glow->setBlendFunc({BlendFunc::SRC_COLOR, BlendFunc::SRC_ALPHA});
    parent->addChild(glow, kGlowZ);
    glow->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 0.f), removePiece()));
}

void Smoke::dropChocolate(Node* parent, Vec2 at) {
    for (int i = 0; i < kChocolateDropsPerTick; ++i) {
        Sprite* drop = piece(kChocolatePicture);
        const float x = jitter(40), y = jitter(40);
        drop->setPosition(at + Vec2(x, y));
        drop->setScale(float(std::rand() % 5 + 5) / 7.f);
        drop->setRotation(float(std::rand() % 360));
        drop->setOpacity(0);
        parent->addChild(drop, kChocolateZ);
        drop->runAction(Sequence::create(FadeIn::create(0.1f), DelayTime::create(0.5f), ScaleTo::create(0.3f, 0.f),
                                         removePiece()));
        drop->runAction(Sequence::create(DelayTime::create(0.2f), FadeOut::create(0.5f)));
    }
}

void Smoke::dropBubble(Node* parent, Vec2 at) {
    Sprite* bubble = piece(colourPicture("pic/effect/bubble_%s.png", m_smokeType - 7));
    const float x = jitter(20), y = jitter(20);
    bubble->setPosition(at + Vec2(x, y));
    bubble->setRotation(float(std::rand() % 360));
    parent->addChild(bubble, kBubbleZ);
    bubble->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.5f, 0.f), removePiece()));
}

// Unseen, dropped pieces are only their draws from the game's generator:
// a line and its glow take 5 (two jitters each and the line's turn), each
// chocolate drop 4 (two jitters, its scale and turn), a bubble 3.
void Smoke::drawAsDropping() {
    const int draws = m_smokeType <= 5 ? 5 : (m_smokeType == 6 ? 4 * kChocolateDropsPerTick : 3);
    for (int i = 0; i < draws; ++i) static_cast<void>(std::rand());
}

void Smoke::smokeEnd() {
    Ptr<Smoke> keep(this);
    unscheduleAllCallbacks();
    removeFromParentAndCleanup(true);
}
