// Scene transitions: the outgoing scene stays alive until the incoming one has taken over.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

// Runs for `duration` seconds, then hands the screen to the incoming scene. While it runs,
// touches reach neither scene; a renderer draws both with getProgress().
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    // 0 when it starts, 1 when the incoming scene takes over.
    float getProgress() const;

    // Called by the director when the transition becomes the running scene.
    void start(Scene* outgoing);
    // Called by the director when the incoming scene takes over.
    void finish();

    void onEnter() override;
    void update(float dt) override;
    // Draws the outgoing scene, then the incoming one over it.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float duration, Scene* incoming);

private:
    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0.0f;
    float _elapsed = 0.0f;
    bool _handedOver = false;
};

// The incoming scene fades in over the outgoing one.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* incoming);

    // Opacities a renderer applies to the two scenes.
    std::uint8_t getInOpacity() const;
    std::uint8_t getOutOpacity() const;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    TransitionCrossFade() = default;
};

}  // namespace engine
