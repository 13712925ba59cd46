#pragma once
// LoadScene: the loading screen between the map and the play screen. It
// shows a loading picture for LOAD_TIME seconds, saves the progress and
// then changes to the screen its LAYER_ID names.

#include "game/screens/EffectLayer.h"

namespace engine {
class Scene;
}

// What the loading screen opens next; the values are the ones the dialogs pass.
enum LAYER_ID : int {
    LAYER_GAME = 0,            // the play screen of g_nLevelIndex
    LAYER_LEVEL = 1,           // the map
    LAYER_LEVEL_REPLAY = 2,    // the map, then the start dialog of the same level
    LAYER_LEVEL_NEXT = 3,      // the map, then the start dialog of the next level
    LAYER_LEVEL_COMPLETE = 4,  // the map
};

constexpr int LOAD_SCENE_TAG = 2;

class LoadScene : public EffectLayer {
public:
    static constexpr const char* LAYOUT = "csbUIs/LoadingScene.csb";
    // Seconds the loading screen shows before it changes on.
    static constexpr float LOAD_TIME = 1.f;

    // A scene (tag 2) holding a new loading screen (its child, tag 2) that
    // will open `next`. An id outside the table opens the map (logged).
    static engine::Scene* scene(LAYER_ID next);
    static LoadScene* create(LAYER_ID next);

    // Saves the progress (GameApp::saveSetting through g_App; without it,
    // logged once) and changes to the next screen. A level the catalogue
    // lacks opens the map instead, with one log line.
    void onLoadFinish();
    // The scene the loading screen changes to for `next`, with the map's
    // pending action set for a replay or the next level. Never null.
    static engine::Scene* createNextScene(LAYER_ID next);
    // Fits and centres the layout again for the screen size in force.
    void OnChangeScreenSize();

    LAYER_ID nextLayer() const { return m_next; }
    engine::Node* root() const { return m_root; }

    LoadScene() = default;  // use create()

private:
    bool initWithLayer(LAYER_ID next);
    void chooseLoadingPicture();

    LAYER_ID m_next = LAYER_LEVEL;
    engine::Node* m_root = nullptr;  // child of this screen
};
