#pragma once
// AnimationManager: the short effects of one board (the burst of a removed
// candy, the pieces flying off a broken blocker, the beams of a line blast),
// played from pools of effect nodes built once when the board loads, so that a
// cascade of removals allocates nothing but actions (and the sandwich's own
// child layout).
//
// One manager per board, its child at a z above every piece; positions are
// board pixels. Nodes are taken from a kind's pool strictly in turn: a node
// may be taken again while its previous effect still runs, and taking it
// drops the end its earlier use was waiting for, so a reused node is never
// hidden by its predecessor's timer. An idle node is hidden.
//
// Sections: kinds | the manager | statistics.

#include <array>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/catalogue/CandyCatalogue.h"

// ================================================================== kinds

// Effect kinds; the values index m_animInfos.
enum ANIMATION_TYPE : int {
    ANIM_NONE = -1,
    ANIM_DESTROY_CANDY = 0,
    ANIM_DESTROY_ROW_COL = 1,
    ANIM_DESTROY_BOMB = 2,
    ANIM_DESTROY_SNOW = 3,  // built but never played
    ANIM_SANDWICH = 4,
    ANIM_CREATE_JELLY = 5,
    ANIM_DESTROY_MASK = 6,
    ANIM_ICE_PIECES = 7,
    ANIM_RIBBON_PIECES = 8,
    ANIM_RIBBON_DAMAGE_PIECES = 9,
    ANIM_CROW = 10,
    ANIM_PARTICLE_PIECES = 11,
    ANIM_CHAIN_PIECES = 12,
    ANIM_LOCK_PIECES = 13,
    ANIM_FOAM_PIECES = 14,
    ANIM_DESTROY_BOOK = 15,
};
constexpr int ANIMATION_TYPE_COUNT = 16;

// One kind: its layout file ("" = an empty sprite with twelve pieces or a
// child made per play), timeline speed, scale and the nodes built at start.
struct AnimInfo {
    int type;
    const char* file;
    float speed;
    float scale;
    int poolSize;
};

// The kind that plays when a piece of `type` is removed or loses a stage;
// ANIM_NONE for striped candies, snow blocks, colour wipes, jelly and every
// other type without an effect.
ANIMATION_TYPE animationKindOf(CANDY_TYPE type);
// Lower-case name of a kind without its prefix ("destroy_candy"); "" outside 0..15.
std::string_view animationKindName(int kind);

// ============================================================ the manager

class AnimationManager : public engine::Layer {
public:
    static const AnimInfo m_animInfos[ANIMATION_TYPE_COUNT];
    // Every pool together: the nodes a manager holds for its whole life.
    static int totalPoolSize();

    // Null when the base layer fails to initialise.
    static AnimationManager* create();
    ~AnimationManager() override;
    // Builds the pools (kinds 15 down to 0) and the hidden dimming layer.
    bool init() override;

    // One hidden effect node of `kind`, already a child of the manager: a
    // layout (its timeline kept as its user object, running on the node only
    // while it plays, so idle pools cost the frame nothing) or an
    // empty sprite; the piece kinds carry twelve pieces tagged 1..12.
    engine::Node* createAnimNode(ANIMATION_TYPE kind);
    // The effect of a removed piece of `type` at `position`; nothing for a
    // type without an effect. `scale` multiplies the layout kinds' own scale.
    void runCandyDestroyAnim(CANDY_TYPE type, engine::Vec2 position, float scale);
    // Shows a layout node of `kind` at `position` and plays its timeline once
    // (speed and scale × `scale` from the table); hidden again after 2 s.
    // Nothing for ANIM_DESTROY_SNOW.
    void runCustAnimation(engine::Node* node, ANIMATION_TYPE kind, engine::Vec2 position, float scale);
    // Throws piece `index` (0..11) of a piece effect from the node's centre:
    // up and out along a 2 s curve, then down past the board, turning 30
    // degrees per 0.2 s, fading out from 0.6 s to 1.0 s. Draws rand() six
    // times: the turn, the angle, then the four curve factors. `piece` is one
    // of the twelve pieces of a piece kind's node; any other does nothing.
    void runAnimCommonExplode(engine::Sprite* piece, int index);
    // The two beams of a line blast from `centre` towards `endA` and `endB`,
    // coloured by the candy `type`. An end equal to the centre is mirrored
    // through it, so a blast at the board's edge still shows two beams.
    void runAnimRow(engine::Vec2 centre, engine::Vec2 endA, engine::Vec2 endB, CANDY_TYPE type);
    // The node's effect is over: it is hidden and idle in its pool.
    void animationEnded(engine::Node* node);
    // Ends the effects whose time is up (scheduled while any is pending).
    void update(float dt) override;

    // ======================================================== statistics
    // Nodes of `kind` in order of their next use (the head is taken next).
    const std::vector<engine::Ptr<engine::Node>>& pool(ANIMATION_TYPE kind) const { return m_pools[kind]; }
    // Every pool node the manager holds (140 for its whole life).
    int poolNodeCount() const;
    // Nodes of `kind` taken since the manager was made (the lab's counts).
    int takenCount(int kind) const { return kind >= 0 && kind < ANIMATION_TYPE_COUNT ? m_taken[kind] : 0; }
    engine::LayerColor* dimmingLayer() const { return m_dimLayer.get(); }

    AnimationManager() = default;  // use create()

private:
    // The head of the kind's pool, moved to the end and shown.
    engine::Node* takeNode(ANIMATION_TYPE kind);
    // animationEnded after `seconds` of the manager's clock, as the node's
    // one pending end (one list for every node, so a play allocates nothing).
    void endAfter(engine::Node* node, float seconds);
    void dropPendingEnd(engine::Node* node);
    void playDestroyCandy(engine::Node* node, CANDY_TYPE type, engine::Vec2 position);
    void playSandwich(engine::Node* node, engine::Vec2 position);
    void playLayoutOnce(engine::Node* node, engine::Vec2 position, float scale, float speed, float endAfterSeconds);
    void playCrow(engine::Node* node, engine::Vec2 position);
    void playPieces(engine::Node* node, ANIMATION_TYPE kind, engine::Vec2 position);
    void addPieces(engine::Node* node, ANIMATION_TYPE kind);
    void drawAsPicking(ANIMATION_TYPE kind);
    void drawAsFlying();
    void loadColourPictures();

    // The pictures of each colour index, looked up once (null when missing).
    struct ColourPictures {
        engine::Ptr<engine::Texture> circle, piece, glow;
    };

    std::array<std::vector<engine::Ptr<engine::Node>>, ANIMATION_TYPE_COUNT> m_pools;
    engine::Ptr<engine::LayerColor> m_dimLayer;
    std::array<int, ANIMATION_TYPE_COUNT> m_taken{};
    std::array<ColourPictures, 6> m_colourPictures;
    struct PendingEnd {
        engine::Node* node;  // a pool node: lives as long as the manager
        double at;           // on m_clock
    };
    std::vector<PendingEnd> m_pendingEnds;
    double m_clock = 0.0;  // seconds of the manager's updates
    bool m_ticking = false;
};
