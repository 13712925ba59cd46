#pragma once
// MenuLayer: the start menu. Its play button leads to the level map; the
// back key asks the host for its exit question. The layout's root is named
// for the orientation it was drawn for and is fitted on the other one; the
// title skeleton stands over the scenery, the play button over the title.

#include "engine/base/Ref.h"
#include "game/screens/EffectLayer.h"

namespace engine {
class Scene;
class EventListenerKeyboard;
namespace spine {
class SkeletonAnimation;
}
}

constexpr int MENU_LAYER_TAG = 1;

class MenuLayer : public EffectLayer {
public:
    static constexpr const char* LAYOUT = "csbUIs/StartScene.csb";
    static constexpr const char* COVER_SKELETON = "spine/cover.json";
    static constexpr const char* COVER_ATLAS = "spine/cover.atlas";
    static constexpr int COVER_Z = 20;
    // Frames wider than this (w / h) have room to show the button higher, still;
    // narrower ones (phones held upright) let it breathe in the layout's loop.
    static constexpr float WIDE_FRAME_RATIO = 0.7f;
    static constexpr float WIDE_BUTTON_RISE = 130.f;
    static constexpr float RELAYOUT_INTERVAL = 0.5f;

    // A scene (tag 1) holding a new start menu (its child, tag 1).
    static engine::Scene* scene();
    static MenuLayer* create();

    // The play button: the button sound, then the change to the map.
    void onPlay();
    // Asks the host for its exit question.
    void onBackKey();
    // Leaves the root as loaded when its name matches the orientation in
    // force, else fits it to the width, then as a dialog, and centres it.
    void OnChangeScreenSize(float elapsed);

    engine::Node* root() const { return m_root; }
    engine::Node* playButton() const { return m_play; }
    engine::spine::SkeletonAnimation* cover() const { return m_cover; }

    MenuLayer() = default;  // use create()
    ~MenuLayer() override;

private:
    bool initMenu();
    void applyFrameRatioRule();
    void loopDecorations();
    void addCover();

    engine::Node* m_root = nullptr;                   // child of this screen
    engine::Node* m_play = nullptr;                   // below m_root
    engine::spine::SkeletonAnimation* m_cover = nullptr;     // child of m_root
    engine::Ptr<engine::EventListenerKeyboard> m_keys;
    float m_loadedScale = 1.f;
    engine::Vec2 m_loadedPosition;
};
