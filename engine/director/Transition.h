#pragma once
// Scene transitions. A transition is a scene that shows the old and the new
// scene for a while, then hands over to the new one (which entered when the
// transition began and gets onEnterTransitionDidFinish when it ends). Touches
// are off while a transition runs.

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return m_inScene.get(); }
    float getDuration() const { return m_duration; }

    void onEnter() override;
    void onExit() override;

    // Director internal.
    void setOutScene(Scene* scene) { m_outScene = scene; }
    void finishHandOver();

protected:
    TransitionScene() = default;
    bool initWithDuration(float seconds, Scene* scene);
    // Asks the director to hand over to the new scene (next frame).
    void finish();

    Ptr<Scene> m_inScene;
    Ptr<Scene> m_outScene;
    float m_duration = 0.f;
    bool m_handedOver = false;
};

// The old scene fades to a colour in the first half, the new one fades in from
// it in the second.
class TransitionFade : public TransitionScene {
public:
    // Null when scene is null.
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);

    void onEnter() override;
    void visit(SceneVisitor& visitor, const AffineTransform& parentToPixels, Color4B parentColor) override;

private:
    TransitionFade() = default;
    Color3B m_color = Color3B::BLACK;
    bool m_showingIn = false;
};

}  // namespace engine
