/*
 * Keeps two scenes alive for a while and hands the screen from one to the other. The director
 * calls start with the outgoing scene; update then adds up time until progress reaches 1 and asks
 * the director to replace this scene with the incoming one. The director's call to finish ends the
 * outgoing scene and tells the incoming one that the transition is over.
 */
#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    if (!incoming) {
        logWarning("TransitionScene: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    _inScene = incoming;
    return true;
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete without dividing by it, so the handover comes with the
    // first update. With a duration of 2, 0.5 seconds give 0.25.
    return _duration > 0.0f ? std::min(1.0f, _elapsed / _duration) : 1.0f;
}

void TransitionScene::start(Scene* outgoing) {
    _outScene = outgoing;
    if (_outScene) _outScene->onExitTransitionDidStart();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    _elapsed += dt;
    if (getProgress() >= 1.0f && !_handedOver) {
        // Set before the call, so that further updates cannot ask for the replacement twice.
        _handedOver = true;
        Director::getInstance()->replaceScene(_inScene.get());
    }
}

void TransitionScene::finish() {
    if (_outScene) {
        // start only announced the exit; the scene kept running under the transition, so its real
        // onExit falls here, before cleanup.
        if (_outScene->isRunning()) _outScene->onExit();
        _outScene->cleanup();
        _outScene.reset();
    }
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (_outScene) _outScene->visit(renderer, parentToWorld);
    _inScene->visit(renderer, parentToWorld);
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* incoming) {
    auto* transition = new TransitionCrossFade();
    if (!transition->initWithDuration(duration, incoming)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

std::uint8_t TransitionCrossFade::getInOpacity() const {
    // The fraction is cut off: at half way this is 127 and the outgoing opacity 128, so the two
    // add up to 255.
    return static_cast<std::uint8_t>(255.0f * getProgress());
}

std::uint8_t TransitionCrossFade::getOutOpacity() const {
    return static_cast<std::uint8_t>(255 - getInOpacity());
}

void TransitionCrossFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (Scene* out = getOutScene()) {
        renderer.pushOpacity(getOutOpacity() / 255.0f);
        out->visit(renderer, parentToWorld);
        renderer.popOpacity();
    }
    renderer.pushOpacity(getInOpacity() / 255.0f);
    getInScene()->visit(renderer, parentToWorld);
    renderer.popOpacity();
}

}  // namespace engine
