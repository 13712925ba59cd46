#pragma once
// EffectLayer: the base of every full screen. A screen fades in from the
// cover picture when it is created, and covers itself again before the next
// scene replaces it, so screen changes never cut.
//
// Times are seconds of game time. The cover is a sprite scaled far past the
// screen at z COVER_Z, above everything the screen shows (its dialogs too).

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "game/catalogue/ZLayers.h"

namespace engine {
class Scene;
}

class EffectLayer : public engine::Layer {
public:
    // The cover of the screen changes.
    static constexpr const char* COVER_PICTURE = "img_res/ui/gameui/levelNum_Back.png";
    // The cover fades out of a new screen, and into a leaving one, in this time.
    static constexpr float COVER_FADE_TIME = 0.5f;
    // Above every dialog, the tutorial and the effects of a screen.
    static constexpr int COVER_Z = zorder::SCREEN_COVER;
    // The cover picture is a few pixels wide: this scale covers any screen.
    static constexpr float COVER_SCALE = 1000.f;
    // Scene tags the screen change treats apart.
    static constexpr int MENU_TAG = 1;
    static constexpr int MAP_TAG = 10001;

    // Runs the start effect on the screen itself.
    bool init() override;

    // The start effect: a full cover on `layer` fading out, then removed.
    // Nothing but a log line when the picture is missing.
    void processEffectWhenStartScene(engine::Node* layer);
    // Covers `layer` in COVER_FADE_TIME, then goNextScene(next). A request
    // while a change of this screen is under way is ignored (a second leaving
    // button or the back key during the fade), as is a null scene (logged).
    // Returns whether the change was started.
    bool processEffectWhenEndScene(engine::Node* layer, engine::Scene* next);
    // Replaces the running scene with `next`. A screen other than the map
    // first stops its scheduled callbacks and drops the textures nothing
    // uses; the start menu also asks the host for its cross-promotion window.
    void goNextScene(engine::Scene* next);

    // A screen change was asked for and has not happened yet.
    bool isLeaving() const { return m_nextScene != nullptr; }
    engine::Scene* nextScene() const { return m_nextScene.get(); }

protected:
    EffectLayer() = default;

private:
    engine::Ptr<engine::Scene> m_nextScene;
};
