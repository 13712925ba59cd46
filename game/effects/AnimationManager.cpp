/*
 * Plays a board's short effects on nodes that init builds once and keeps in one pool per kind. A
 * removal enters through runCandyDestroyAnim, which maps the candy type to a kind, takes the
 * pool's head with takeNode and hands it to that kind's play method; runAnimRow takes its beam
 * nodes itself. A play method places the node, starts its timeline or piece flight and books its
 * end with endAfter, and update hides the node once m_clock reaches that time. The sandwich
 * differs: its child's timeline reports the end. While framesWatched() is false, layouts and
 * pieces are replaced by bare nodes, but ends and random draws still happen.
 */
#include "game/effects/AnimationManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/layout/ActionTimeline.h"
#include "engine/layout/CSLoader.h"
#include "engine/director/Director.h"
#include "engine/render/FramesWatched.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameSound.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/board/RefUtil.h"
#include "game/effects/UIUtils.h"

using namespace engine;

namespace {

// A pending end is due once the manager's clock is within this of its time
// (frame times summed in floating point land a hair short).
constexpr double kEndEpsilon = 1e-5;
// A node's timeline runs on it only while the node plays: 140 idle timelines
// stepped every frame cost the board's tick more than its own rules.
constexpr int kTimelineTag = 0x414e4e;
// PieceBurst::m_flights has its own literal 12, so both must change together. Piece i carries tag
// i + 1, which is how playPieces finds it.
constexpr int kPieceCount = 12;
// The dimming layer covers any board the manager sits on, whatever its scale.
constexpr float kDimLayerScale = 100.f;
constexpr uint8_t kDimLayerAlpha = 150;

// Colour names of a line blast by colour index.
constexpr const char* kBeamColourNames[6] = {"red", "orange", "yellow", "green", "blue", "purple"};

// Builds the names once, so looking up children during a burst makes no strings. Only the first
// letter of `stem` counts: 'p' selects "piece", anything else "imgPiece", so childName("piece", 4)
// is "piece4". `i` must be 1..10; slot 0 is left empty. The references stay valid until the
// program exits.
const std::string& childName(const char* stem, int i) {
    static const auto names = [] {
        std::array<std::array<std::string, 11>, 2> n;
        for (int k = 1; k <= 10; ++k) {
            n[0][k] = "piece" + std::to_string(k);
            n[1][k] = "imgPiece" + std::to_string(k);
        }
        return n;
    }();
    return names[stem[0] == 'p' ? 0 : 1][i];
}

ActionTimeline* timelineOf(Node* node) { return dynamic_cast<ActionTimeline*>(node->getUserObject()); }

// The node's timeline, running on it, at `speed`; null for a node without one
// and when no frame is watched (the pool's own clock still ends the burst).
ActionTimeline* runningTimeline(Node* node, float speed) {
    if (!framesWatched()) return nullptr;
    ActionTimeline* timeline = timelineOf(node);
    if (!timeline) return nullptr;
    // The tag lookup keeps a node that is reused halfway from having the same timeline run on it
    // twice. Callers rewind the timeline themselves.
    if (!node->getActionByTag(kTimelineTag)) node->runAction(timeline);
    timeline->setTimeSpeed(speed);
    return timeline;
}

// `rect` cuts one cell out of a sheet; null takes the whole picture.
Sprite* pieceSprite(const std::string& path, const Rect* rect) {
    Sprite* s = rect ? Sprite::create(getResPath(path), *rect) : Sprite::create(getResPath(path));
    // A missing picture still leaves the piece in place (it draws nothing).
    return s ? s : Sprite::create();
}

// Node scale and piece scale of the piece kinds while playing; a piece scale
// of 0 leaves the pieces as built.
struct PieceScales {
    // Scales the flight as well as the pieces, because the curves are in the node's own
    // coordinates: at 0.7 the drop to -1000 ends 700 units below the centre.
    float node;
    float piece;
};
// The two scales multiply: an ice piece shows at 0.7 × 0.5 = 0.35 of its picture. Chain pieces
// keep the 0.8 that addPieces gave them, so they show at 1.1 × 0.8 = 0.88.
PieceScales pieceScalesOf(ANIMATION_TYPE kind) {
    switch (kind) {
        case ANIM_ICE_PIECES: return {0.7f, 0.5f};
        case ANIM_RIBBON_PIECES:
        case ANIM_RIBBON_DAMAGE_PIECES: return {0.7f, 2.5f};
        case ANIM_PARTICLE_PIECES: return {0.7f, 0.8f};
        case ANIM_CHAIN_PIECES: return {1.1f, 0.f};
        case ANIM_LOCK_PIECES: return {1.5f, 1.3f};
        case ANIM_FOAM_PIECES: return {0.7f, 2.0f};
        default: return {1.f, 0.f};
    }
}

// Decides three things that must agree: createAnimNode makes a PieceBurst, addPieces fills it and
// runCandyDestroyAnim calls playPieces. A new piece kind also needs a row in pieceScalesOf and, if
// it picks pictures at random, an entry in drawAsPicking.
bool isPieceKind(ANIMATION_TYPE kind) {
    switch (kind) {
        case ANIM_ICE_PIECES:
        case ANIM_RIBBON_PIECES:
        case ANIM_RIBBON_DAMAGE_PIECES:
        case ANIM_PARTICLE_PIECES:
        case ANIM_CHAIN_PIECES:
        case ANIM_LOCK_PIECES:
        case ANIM_FOAM_PIECES: return true;
        default: return false;
    }
}

// The whole picture on the sprite; nothing when the picture is missing.
void showPicture(Sprite* sprite, Texture* picture) {
    // Pool nodes come back in another colour, so the swap happens on every play; an unchanged
    // picture is skipped. The rect is set too, since the new picture may differ in size from the
    // old one.
    if (!picture || sprite->getTexture() == picture) return;
    sprite->setTexture(picture);
    sprite->setTextureRect(Rect(Vec2::ZERO, picture->getContentSize()));
}

// One coordinate of a cubic Bézier curve that starts at 0, which is why the u³ term is absent.
// Halfway, at t = 0.5, it gives 0.375b + 0.375c + 0.125d; at t = 1 it gives exactly d.
float cubic(float b, float c, float d, float t) {
    const float u = 1.f - t;
    return 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

// The node of a piece kind: it flies its twelve pieces itself, one update a
// frame for the whole burst, instead of three actions per piece (a cleared
// board throws hundreds of pieces in one frame).
class PieceBurst : public Sprite {
public:
    static constexpr float FLIGHT = 2.f;         // seconds along the curve
    static constexpr float SPIN = 150.f;         // degrees per second (30 per 0.2 s)
    // Opacity holds at 255 until 0.6 s, is about half at 0.8 s and reaches 0 at 1.0 s, well before
    // the curve ends.
    static constexpr float FADE_START = 0.6f, FADE_LENGTH = 0.4f;

    static PieceBurst* create() { return createAutoreleased<PieceBurst>(); }
    PieceBurst() = default;

    // Piece `index` starts from the centre on its curve now.
    void launch(int index, Sprite* piece, const ccBezierConfig& curve, float spin) {
        // Reads the piece's current rotation as the base of its spin, so the caller must set the
        // rotation before launching. The index is not checked here; runAnimCommonExplode does
        // that.
        m_flights[std::size_t(index)] = {piece, curve, piece->getRotation(), spin};
        // One clock serves the whole burst. Launching all twelve in one loop starts them together;
        // launching a single piece later would send the others back to the start of their curves.
        m_elapsed = 0.f;
        if (!m_flying) scheduleUpdate();
        m_flying = true;
    }
    void update(float dt) override {
        m_elapsed += dt;
        // Clamped so that a long frame cannot carry a piece past the end of its curve.
        const float t = std::min(m_elapsed / FLIGHT, 1.f);
        const float fade = std::clamp((m_elapsed - FADE_START) / FADE_LENGTH, 0.f, 1.f);
        const auto opacity = static_cast<uint8_t>(std::lround(255.f * (1.f - fade)));
        for (const Flight& f : m_flights) {
            if (!f.piece) continue;
            f.piece->setPosition(Vec2(cubic(f.curve.controlPoint_1.x, f.curve.controlPoint_2.x, f.curve.endPosition.x, t),
                                      cubic(f.curve.controlPoint_1.y, f.curve.controlPoint_2.y, f.curve.endPosition.y, t)));
            // Uses the unclamped time, so the turn is steady: a spin of -150 has turned the piece
            // 150 degrees back from its launch angle after 1 s.
            f.piece->setRotation(f.rotation + f.spin * m_elapsed);
            f.piece->setOpacity(opacity);
        }
        // The last position has been set by now, so the update can stop. Clearing m_flying lets
        // the next launch schedule it again.
        if (t >= 1.f) {
            unscheduleUpdate();
            m_flying = false;
        }
    }

private:
    struct Flight {
        Sprite* piece = nullptr;  // a child of this node
        ccBezierConfig curve;
        float rotation = 0.f;  // at launch, degrees
        float spin = 0.f;      // degrees per second
    };
    std::array<Flight, 12> m_flights{};
    float m_elapsed = 0.f;
    bool m_flying = false;
};

// Clamps each channel before rounding so that it fits a byte: 0.5 becomes 127.5 and rounds to 128,
// and 1.2 becomes 255. Alpha is dropped.
Color3B toColor3B(Color4F c) {
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

}  // namespace

// ================================================================== kinds

const AnimInfo AnimationManager::m_animInfos[ANIMATION_TYPE_COUNT] = {
    {ANIM_DESTROY_CANDY, "animations/destroy_candy.csb", 2.0f, 3.0f, 20},
    {ANIM_DESTROY_ROW_COL, "animations/destroy_row_col_candy.csb", 1.0f, 3.0f, 20},
    {ANIM_DESTROY_BOMB, "animations/destroy_plus_candy.csb", 2.0f, 3.0f, 10},
    {ANIM_DESTROY_SNOW, "animations/destroy_snowblock.csb", 0.8f, 1.0f, 5},
    {ANIM_SANDWICH, "", 0.f, 0.f, 10},
    {ANIM_CREATE_JELLY, "animations/create_jelly.csb", 0.8f, 1.0f, 10},
    {ANIM_DESTROY_MASK, "animations/destroy_mask.csb", 1.7f, 2.0f, 5},
    {ANIM_ICE_PIECES, "", 0.f, 0.f, 10},
    {ANIM_RIBBON_PIECES, "", 0.f, 0.f, 5},
    {ANIM_RIBBON_DAMAGE_PIECES, "", 0.f, 0.f, 5},
    {ANIM_CROW, "animations/crow.csb", 1.0f, 1.0f, 5},
    {ANIM_PARTICLE_PIECES, "", 0.f, 0.f, 10},
    {ANIM_CHAIN_PIECES, "", 0.f, 0.f, 10},
    {ANIM_LOCK_PIECES, "", 0.f, 0.f, 5},
    {ANIM_FOAM_PIECES, "", 0.f, 0.f, 5},
    {ANIM_DESTROY_BOOK, "animations/destroy_book.csb", 1.0f, 2.0f, 5},
};

// The first match wins. ANIM_DESTROY_ROW_COL, ANIM_DESTROY_SNOW and ANIM_CREATE_JELLY are never
// returned; beams are started by runAnimRow instead.
ANIMATION_TYPE animationKindOf(CANDY_TYPE type) {
    if (pt::isPlain(type) || type == pt::BG1) return ANIM_DESTROY_CANDY;
    // Bomb codes lie three apart, one per colour, so only N1B, N1B + 3, N1B + 6 and so on match.
    // The codes between them fall through to the later tests.
    if (type >= pt::N1B && type <= pt::N6B && (type - pt::N1B) % 3 == 0) return ANIM_DESTROY_BOMB;
    if (type >= pt::O2_1 && type < pt::O2_1 + 5) return ANIM_SANDWICH;
    if (type == pt::O1) return ANIM_DESTROY_MASK;
    if (type == pt::B1 || type == pt::B2) return ANIM_ICE_PIECES;
    if (type == pt::YARN || type == pt::YARN_2 || type == pt::YARN_3) return ANIM_RIBBON_PIECES;
    if (type == pt::YARN_1) return ANIM_RIBBON_DAMAGE_PIECES;
    if (type == pt::O4 || type == pt::O7) return ANIM_CROW;
    if (type >= 97 && type <= 115) return ANIM_PARTICLE_PIECES;  // the buried figures O8..O8.H3.T1
    if (type == pt::CH) return ANIM_CHAIN_PIECES;
    if (pt::isLock(type)) return ANIM_LOCK_PIECES;
    if (type == pt::FOAM) return ANIM_FOAM_PIECES;
    if (type >= pt::BK1 && type <= pt::BK6) return ANIM_DESTROY_BOOK;
    return ANIM_NONE;
}

// The names stand in enum order and are indexed by the kind's value, so a new kind needs its name
// at the same place. The views point at literals and never expire.
std::string_view animationKindName(int kind) {
    static constexpr std::string_view names[ANIMATION_TYPE_COUNT] = {
        "destroy_candy", "destroy_row_col", "destroy_bomb",          "destroy_snow", "sandwich",
        "create_jelly",  "destroy_mask",    "ice_pieces",            "ribbon_pieces", "ribbon_damage_pieces",
        "crow",          "particle_pieces", "chain_pieces",          "lock_pieces",  "foam_pieces",
        "destroy_book"};
    return kind >= 0 && kind < ANIMATION_TYPE_COUNT ? names[kind] : std::string_view();
}

// Adds up the table, not the live pools; with the present rows that makes 140.
int AnimationManager::totalPoolSize() {
    int n = 0;
    for (const AnimInfo& info : m_animInfos) n += info.poolSize;
    return n;
}

// ============================================================ the manager

AnimationManager* AnimationManager::create() { return createAutoreleased<AnimationManager>(); }

AnimationManager::~AnimationManager() {
    for (auto& pool : m_pools) pool.clear();
    removeAllChildren();
}

bool AnimationManager::init() {
    if (!Layer::init()) return false;
    // The direction matters twice. Building the random piece kinds draws from std::rand (360 draws
    // with the present table), so another order would deal out other pictures. It also sets the
    // order in which nodes become children of the manager. Rows are looked up by kind, so the
    // table must keep the enum's order.
    for (int kind = ANIMATION_TYPE_COUNT - 1; kind >= 0; --kind) {
        auto& pool = m_pools[kind];
        pool.reserve(m_animInfos[kind].poolSize);
        for (int i = 0; i < m_animInfos[kind].poolSize; ++i) pool.emplace_back(createAnimNode(ANIMATION_TYPE(kind)));
    }
    loadColourPictures();
    m_dimLayer = LayerColor::create(Color4B(0, 0, 0, kDimLayerAlpha));
    m_dimLayer->setScale(kDimLayerScale);
    // The layer starts both transparent and invisible; code that dims the board through
    // dimmingLayer() has to change both.
    m_dimLayer->setOpacity(0);
    m_dimLayer->setVisible(false);
    addChild(m_dimLayer);
    return true;
}

// Fills the three pictures of each colour index; index 0, for example, gets "red_create_back1.png"
// as its glow. The Ptr members hold the textures for the manager's lifetime, so a burst needs no
// cache lookup. A null entry is harmless because showPicture ignores it.
void AnimationManager::loadColourPictures() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    for (int c = 0; c < 6; ++c) {
        char path[96];
        std::snprintf(path, sizeof path, "img_res/effect/destroy_candy/%sCircle.png", g_strColorName[c]);
        m_colourPictures[c].circle = cache->addImage(getResPath(path));
        std::snprintf(path, sizeof path, "img_res/effect/destroy_candy/%sPiece.png", g_strColorName[c]);
        m_colourPictures[c].piece = cache->addImage(getResPath(path));
        std::snprintf(path, sizeof path, "img_res/effect/create_candy/%s_create_back1.png", kBeamColourNames[c]);
        m_colourPictures[c].glow = cache->addImage(getResPath(path));
    }
}

// Whether a node gets its real content is settled here, once. A node built unseen has no timeline
// and no named children, and the play methods cope by finding null for both.
Node* AnimationManager::createAnimNode(ANIMATION_TYPE kind) {
    const AnimInfo& info = m_animInfos[kind];
    Node* node = nullptr;
    if (info.file[0] != '\0' && !framesWatched()) {
        node = Node::create();  // unseen, a burst is its place in the pool and its end time
    } else if (info.file[0] != '\0') {
        node = CSLoader::createNode(info.file);
        ActionTimeline* timeline = CSLoader::createTimeline(info.file);
        // runningTimeline and animationEnded find the running timeline by this tag alone.
        timeline->setTag(kTimelineTag);
        node->setUserObject(timeline);
    } else if (isPieceKind(kind)) {
        node = PieceBurst::create();
    } else {
        // Only the sandwich gets here: it has no layout file in the table and is not a piece kind.
        node = Sprite::create();
    }
    addPieces(node, kind);
    addChild(node);
    node->setVisible(false);
    return node;
}

void AnimationManager::addPieces(Node* node, ANIMATION_TYPE kind) {
    if (!isPieceKind(kind)) return;
    if (!framesWatched()) return drawAsPicking(kind);
    // Takes exactly one draw per piece, which drawAsPicking has to mirror.
    auto twoPictures = [](const char* first, const char* second) { return std::rand() % 2 ? second : first; };
    float pieceScale = 1.f;
    switch (kind) {
        case ANIM_ICE_PIECES: pieceScale = 0.5f; break;
        case ANIM_RIBBON_PIECES:
        case ANIM_RIBBON_DAMAGE_PIECES: pieceScale = 2.5f; break;
        case ANIM_FOAM_PIECES: pieceScale = 2.0f; break;
        default:
            // Reached by the particle, chain and lock kinds. playPieces sets the node scale again
            // on every play, and the piece scale too except for chains, so only the chain's 0.8
            // lasts.
            node->setScale(0.7f);
            pieceScale = 0.8f;
            break;
    }
    for (int i = 0; i < kPieceCount; ++i) {
        Sprite* piece = nullptr;
        switch (kind) {
            case ANIM_ICE_PIECES: {
                // Walks a 2 × 2 sheet of 128-pixel cells: pieces 0 to 3 take (0,0), (128,0),
                // (0,128) and (128,128), then the cycle repeats, so each cell is used three times.
                // The foam sheet works the same way with 32-pixel cells.
                const Rect r((i % 2) * 128.f, (i / 2 % 2) * 128.f, 128.f, 128.f);
                piece = pieceSprite("pic/effect/ice_fragments.png", &r);
                break;
            }
            case ANIM_FOAM_PIECES: {
                const Rect r((i % 2) * 32.f, (i / 2 % 2) * 32.f, 32.f, 32.f);
                piece = pieceSprite("pic/effect/foam_pieces.png", &r);
                break;
            }
            case ANIM_RIBBON_PIECES: {
                char path[64];
                // Cycles through ribbon_ef01 to ribbon_ef03 by index, four pieces each, with no
                // random draw.
                std::snprintf(path, sizeof path, "pic/effect/ribbon_ef%02d.png", i % 3 + 1);
                piece = pieceSprite(path, nullptr);
                break;
            }
            case ANIM_RIBBON_DAMAGE_PIECES: {
                static constexpr const char* pictures[5] = {
                    "pic/effect/ribbon_cookie_ef01.png", "pic/effect/ribbon_cookie_ef02.png",
                    "pic/effect/ribbon_cookie_ef03.png", "pic/effect/ribbon_damage01.png",
                    "pic/effect/ribbon_damage02.png"};
                piece = pieceSprite(pictures[std::rand() % 5], nullptr);
                break;
            }
            case ANIM_PARTICLE_PIECES:
                piece = pieceSprite(twoPictures("pic/effect/D_paticle_01.png", "pic/effect/D_paticle_03.png"), nullptr);
                break;
            case ANIM_CHAIN_PIECES:
                piece = pieceSprite(twoPictures("pic/effect/chain_piece0.png", "pic/effect/chain_piece1.png"), nullptr);
                break;
            default:
                piece = pieceSprite(twoPictures("pic/effect/lock_piece0.png", "pic/effect/lock_piece1.png"), nullptr);
                break;
        }
        piece->setScale(pieceScale);
        node->addChild(piece, 1, i + 1);
    }
}

// Unseen, a burst has no pieces; what picking their pictures and flying them
// takes from the game's generator is still taken, so later draws are the same.
void AnimationManager::drawAsPicking(ANIMATION_TYPE kind) {
    // These must be exactly the kinds for which addPieces calls std::rand, once per piece. Ice,
    // foam and plain ribbon choose by index and draw nothing.
    const bool picks = kind == ANIM_RIBBON_DAMAGE_PIECES || kind == ANIM_PARTICLE_PIECES || kind == ANIM_CHAIN_PIECES ||
                       kind == ANIM_LOCK_PIECES;
    if (picks)
        for (int i = 0; i < kPieceCount; ++i) static_cast<void>(std::rand());
}

void AnimationManager::drawAsFlying() {
    // Each piece: its turn, its angle and the four stretches of its curve.
    constexpr int kDrawsPerPiece = 6;
    // 12 × 6 = 72 draws for one burst. A change to the draws in runAnimCommonExplode must be
    // matched in kDrawsPerPiece.
    for (int i = 0; i < kPieceCount * kDrawsPerPiece; ++i) static_cast<void>(std::rand());
}

// Rotates the pool by one, so [A, B, C] becomes [B, C, A] and A is returned. The node taken
// longest ago is always next: in a pool of five, the sixth take reuses the first node even if its
// effect still runs. Returns null only for an empty pool.
Node* AnimationManager::takeNode(ANIMATION_TYPE kind) {
    auto& pool = m_pools[kind];
    if (pool.empty()) return nullptr;
    std::rotate(pool.begin(), pool.begin() + 1, pool.end());
    Node* node = pool.back().get();
    // The earlier use's end would hide this one halfway.
    dropPendingEnd(node);
    node->setVisible(true);
    ++m_taken[kind];
    return node;
}

// Dropping first keeps at most one entry per node, which dropPendingEnd relies on when it stops at
// the first match. m_clock stands still while nothing is pending; that does no harm, since an end
// is stored relative to its current value.
void AnimationManager::endAfter(Node* node, float seconds) {
    dropPendingEnd(node);
    m_pendingEnds.push_back({node, m_clock + double(seconds)});
    if (!m_ticking) scheduleUpdate();
    m_ticking = true;
}

void AnimationManager::dropPendingEnd(Node* node) {
    for (std::size_t i = 0; i < m_pendingEnds.size(); ++i) {
        if (m_pendingEnds[i].node != node) continue;
        // The order of the list has no meaning, so the last entry fills the gap instead of
        // shifting the rest.
        m_pendingEnds[i] = m_pendingEnds.back();
        m_pendingEnds.pop_back();
        return;
    }
}

void AnimationManager::update(float dt) {
    m_clock += double(dt);
    // The index advances only past entries that stay. After a removal the former last entry sits
    // at `i` and must be tested in the same pass.
    for (std::size_t i = 0; i < m_pendingEnds.size();) {
        // An end booked for 2.0 counts as due at 1.999995; without the margin the node would stay
        // up one more frame.
        if (m_clock + kEndEpsilon < m_pendingEnds[i].at) {
            ++i;
            continue;
        }
        // Copied out first, because the next line overwrites the entry.
        Node* node = m_pendingEnds[i].node;
        m_pendingEnds[i] = m_pendingEnds.back();
        m_pendingEnds.pop_back();
        animationEnded(node);
    }
    if (m_pendingEnds.empty()) {
        unscheduleUpdate();
        m_ticking = false;
    }
}

void AnimationManager::animationEnded(Node* node) {
    if (!node) return;
    node->setVisible(false);
    // Takes the timeline off the node so that it is no longer stepped. It stays the node's user
    // object, ready for runningTimeline to start again.
    node->stopAllActionsByTag(kTimelineTag);
}

// A type without an effect returns before takeNode, so it neither turns a pool nor counts as
// taken. `scale` reaches only the kinds that go to runCustAnimation, the bomb and the book: a bomb
// at 0.5 plays at 3.0 × 0.5 = 1.5.
void AnimationManager::runCandyDestroyAnim(CANDY_TYPE type, Vec2 position, float scale) {
    const ANIMATION_TYPE kind = animationKindOf(type);
    if (kind == ANIM_NONE) return;
    Node* node = takeNode(kind);
    if (!node) return;
    switch (kind) {
        case ANIM_DESTROY_CANDY: playDestroyCandy(node, type, position); break;
        case ANIM_SANDWICH: playSandwich(node, position); break;
        // The mask bursts wider and faster than its table row says.
        case ANIM_DESTROY_MASK: playLayoutOnce(node, position, 1.7f, 2.f, 2.f); break;
        case ANIM_CROW: playCrow(node, position); break;
        default:
            if (isPieceKind(kind)) playPieces(node, kind, position);
            else runCustAnimation(node, kind, position, scale);
            break;
    }
}

void AnimationManager::playDestroyCandy(Node* node, CANDY_TYPE type, Vec2 position) {
    const ColourPictures& pictures = m_colourPictures[pt::isPlain(type) ? type - pt::N1 : 0];  // the biscuit bursts red
    // The lookup by name gives null on a node built unseen, and the picture is then skipped.
    if (auto* circle = dynamic_cast<Sprite*>(node->getChildByName("circle"))) showPicture(circle, pictures.circle.get());
    for (int i = 1; i <= 4; ++i)
        if (auto* piece = dynamic_cast<Sprite*>(node->getChildByName(childName("piece", i))))
            showPicture(piece, pictures.piece.get());
    // The table's scale holds; the caller's scale is not used for a burst.
    node->setScale(m_animInfos[ANIM_DESTROY_CANDY].scale);
    if (ActionTimeline* timeline = runningTimeline(node, m_animInfos[ANIM_DESTROY_CANDY].speed))
        timeline->gotoFrameAndPlay(0, false);
    // The end comes from the manager's clock and not from the timeline, so the node is hidden on
    // time even when no timeline runs.
    endAfter(node, 2.f);
    node->setPosition(position);
}

// The pool node is only a holder: each play adds a fresh layout as its child, and the child's
// timeline removes it at the last frame. No end is booked with endAfter. If the node is taken
// again while an earlier child still plays, it holds two, and it is hidden only when the last one
// has gone.
void AnimationManager::playSandwich(Node* node, Vec2 position) {
    node->stopAllActions();
    node->setOpacity(255);
    Node* child = CSLoader::createNode("animations/sandwitch_del.csb");
    child->setScale(2.1f);
    node->addChild(child);
    ActionTimeline* timeline = CSLoader::createTimeline("animations/sandwitch_del.csb");
    child->runAction(timeline);
    Ptr<AnimationManager> self(this);
    // The timeline runs on the child, so the child is alive when it reports.
    timeline->setLastFrameCallFunc([self, node, child] {
        child->removeFromParent();
        if (node->getChildrenCount() == 0) self->animationEnded(node);
    });
    timeline->gotoFrameAndPlay(0, false);
    node->setPosition(position);
}

// Takes scale before speed, the reverse of the order in AnimInfo. Rewinding to frame 0 matters for
// a node taken again halfway through its timeline.
void AnimationManager::playLayoutOnce(Node* node, Vec2 position, float scale, float speed, float endAfterSeconds) {
    node->setScale(scale);
    if (ActionTimeline* timeline = runningTimeline(node, speed)) timeline->gotoFrameAndPlay(0, false);
    endAfter(node, endAfterSeconds);
    node->setPosition(position);
}

void AnimationManager::playCrow(Node* node, Vec2 position) {
    const AnimInfo& info = m_animInfos[ANIM_CROW];
    node->setScale(info.scale);
    // Plays the named clip "disappear" instead of the whole timeline, which is why the node is
    // hidden after 1 s and not 2.
    if (ActionTimeline* timeline = runningTimeline(node, info.speed)) timeline->play("disappear", false);
    endAfter(node, 1.f);
    node->setPosition(position);
}

void AnimationManager::runCustAnimation(Node* node, ANIMATION_TYPE kind, Vec2 position, float scale) {
    // The range test comes before the table lookup and also turns away ANIM_NONE, which is -1.
    // `node` must outlive the 2 s, because the pending end keeps a plain pointer to it.
    if (!node || kind == ANIM_DESTROY_SNOW || kind < 0 || kind >= ANIMATION_TYPE_COUNT) return;
    node->setVisible(true);
    const AnimInfo& info = m_animInfos[kind];
    playLayoutOnce(node, position, info.scale * scale, info.speed, 2.f);
}

void AnimationManager::playPieces(Node* node, ANIMATION_TYPE kind, Vec2 position) {
    // Stops actions only. A flight still running from an earlier use is an update, and the
    // launches below restart it.
    node->stopAllActions();
    const PieceScales scales = pieceScalesOf(kind);
    node->setScale(scales.node);
    node->setPosition(position);
    // A node built unseen has no pieces, so the loop below draws nothing and these 72 draws stand
    // in for it.
    if (!framesWatched()) drawAsFlying();
    for (int i = 0; i < kPieceCount; ++i) {
        auto* piece = dynamic_cast<Sprite*>(node->getChildByTag(i + 1));
        if (!piece) continue;
        if (scales.piece > 0.f) piece->setScale(scales.piece);
        runAnimCommonExplode(piece, i);
    }
    // Hides the node at three quarters of the 2 s curve; the pieces have been fully transparent
    // since 1.0 s.
    endAfter(node, 1.5f);
    // Triggered once per burst, not per piece, and skipped when the manager's parent is not a
    // GameBoard.
    if (auto* board = dynamic_cast<GameBoard*>(getParent())) board->playEffect(EFF_ROCK, board->m_clock);
}

void AnimationManager::runAnimCommonExplode(Sprite* piece, int i) {
    auto* burst = piece ? dynamic_cast<PieceBurst*>(piece->getParent()) : nullptr;
    // Rejects a wrong piece before the first std::rand call, so such a call leaves the random
    // sequence untouched.
    if (!burst || i < 0 || i >= kPieceCount) return;
    piece->setOpacity(255);
    piece->setRotation(float(std::rand() % 360));
    piece->setPosition(Vec2::ZERO);
    piece->stopAllActions();
    // Pieces fan out over five sectors of 30 degrees: i % 5 = 0 gives 185 to 214 degrees and i % 5
    // = 4 gives 305 to 334. The sine is negative over that whole range, so the factor -480 below
    // makes the first control point lie above the centre.
    const float theta = float(std::rand() % 30 + (i % 5) * 30 + 185) * 3.14159265f / 180.f;
    int k[4];
    // Each factor is 7 to 13, used as 0.7 to 1.3 of the base distance. The four draws must stay in
    // this order to keep the sequence.
    for (int& f : k) f = std::rand() % 7 + 7;
    const float c = std::cos(theta), s = std::sin(theta);
    ccBezierConfig curve;
    // At 270 degrees with k[1] = 10 the sine is -1, so this point lies 480 straight above the
    // centre. The other two points share the fixed height -1000, which bends the path down again.
    curve.controlPoint_1 = Vec2(c * 225.f * k[0] / 10.f, s * -480.f * k[1] / 10.f);
    curve.controlPoint_2 = Vec2(c * 450.f * k[2] / 10.f, -1000.f);
    curve.endPosition = Vec2(c * 450.f * k[3] / 10.f, -1000.f);
    // Pieces 0 to 5 turn one way and 6 to 11 the other.
    burst->launch(i, piece, curve, i <= 5 ? -PieceBurst::SPIN : PieceBurst::SPIN);
}

// Mirroring computes 2 × centre - other end: with centre and endA at (0, 100) and endB at (600,
// 100), endA becomes (-600, 100).
void AnimationManager::runAnimRow(Vec2 centre, Vec2 endA, Vec2 endB, CANDY_TYPE type) {
    if (centre == endA) endA = centre * 2.f - endB;
    else if (centre == endB) endB = centre * 2.f - endA;
    int colour = 0;
    // Three consecutive codes share a colour, so N1H to N1H + 2 give 0 and N1H + 3 gives 1. A type
    // that is neither in this range nor plain keeps colour 0 for the glow pictures, while the tint
    // still comes from getCandyColor.
    if (type >= pt::N1H && type <= pt::N6B) colour = (type - pt::N1H) / 3;
    else if (pt::isPlain(type)) colour = type - pt::N1;
    const Color3B tint = toColor3B(getCandyColor(type));
    // Each beam is a separate pool node, so one blast uses up two turns of the pool and adds two
    // to its taken count.
    for (Vec2 end : {endA, endB}) {
        Node* node = takeNode(ANIM_DESTROY_ROW_COL);
        if (!node) return;
        if (auto* beam = dynamic_cast<Sprite*>(node->getChildByName("imgEffect"))) {
            // With both factors ONE the beam's colour is added to what lies beneath, so it
            // brightens the board instead of covering it.
            beam->setBlendFunc({BlendFunc::ONE, BlendFunc::ONE});
            beam->setColor(tint);
        }
        for (int i = 1; i <= 10; ++i)
            if (auto* piece = dynamic_cast<Sprite*>(node->getChildByName(childName("imgPiece", i))))
                showPicture(piece, m_colourPictures[colour].glow.get());
        // The speed is fixed at 2 here rather than read from the table, and the node's scale is
        // left as it is.
        if (ActionTimeline* timeline = runningTimeline(node, 2.f)) timeline->gotoFrameAndPlay(0, false);
        endAfter(node, 2.f);
        node->setPosition(centre);
        // watchAngle counts counter-clockwise, the engine turns clockwise: a
        // beam drawn pointing up then lies along its line.
        node->setRotation(watchAngle(centre, end) + 90.f);
    }
}

// ======================================================== statistics

int AnimationManager::poolNodeCount() const {
    // Counts the nodes really held, so after a successful init it equals totalPoolSize(). Playing
    // effects never changes it, because takeNode only reorders a pool.
    int n = 0;
    for (const auto& pool : m_pools) n += int(pool.size());
    return n;
}
