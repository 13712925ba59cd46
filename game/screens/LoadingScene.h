#pragma once
// LoadingScene: the splash screen shown once per launch, first after
// start-up. It shows its picture for SPLASH_TIME seconds, fills the level
// catalogue cache and changes to the start menu.

#include "game/screens/EffectLayer.h"

namespace engine {
class Scene;
}

constexpr int LOADING_SCENE_TAG = 0;

class LoadingScene : public EffectLayer {
public:
    static constexpr const char* LAYOUT = "csbUIs/SplashScene.csb";
    static constexpr float SPLASH_TIME = 1.f;
    // The picture is drawn for a portrait screen; a landscape one has room
    // to show it larger.
    static constexpr float LANDSCAPE_PICTURE_SCALE = 1.3f;

    // A scene (tag 0) holding a new splash screen (its child, tag 0).
    static engine::Scene* scene();
    static LoadingScene* create();

    // Reads the level catalogue into its cache and changes to the start menu.
    void onLoadFinish();
    // Fits and centres the layout for the screen size in force; the picture
    // takes its scale for the orientation.
    void OnChangeScreenSize();

    engine::Node* root() const { return m_root; }

    LoadingScene() = default;  // use create()

private:
    bool initSplash();

    engine::Node* m_root = nullptr;  // child of this screen
};
