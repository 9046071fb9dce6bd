// A modal window over the game: a dimming layer behind a layout, four replaceable effects
// (show, hide, push, pull), touch swallowing while it is the active dialog, and the back key.
#pragma once

#include <functional>

#include "engine/event/KeyCode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {
class Event;
}  // namespace engine

class Dialog : public engine::Layer {
public:
    using Effect = std::function<void(Dialog* dialog)>;

    static constexpr float kDefaultTransSpeed = 0.15f;
    static constexpr int kDefaultBlackLayerAlpha = 168;
    // The z-order at which the game adds every dialog to its scene.
    static constexpr int kZOrder = 31;

    // Sets up a dialog made by its class's create(); autoreleased, or null (deleted) when the
    // set-up fails.
    template <typename T>
    static T* initialised(T* dialog) {
        if (!dialog->init()) {
            dialog->onSetupFailed();
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }

    bool init() override;
    ~Dialog() override;
    // A set-up that failed half way undoes what it already did to the game (nothing here).
    virtual void onSetupFailed() {}

    // Shown and on top: swallows touches.
    virtual void show();
    // Closed: inactive; the effect usually removes the dialog from the scene.
    virtual void hide();
    // Covered by another dialog: inactive, lets touches through, stays in the scene.
    virtual void push();
    // Uncovered: active again.
    virtual void pull();
    virtual Effect getShowEffect() const { return _showEffect; }
    virtual void setShowEffect(Effect effect) { _showEffect = std::move(effect); }
    virtual Effect getHideEffect() const { return _hideEffect; }
    virtual void setHideEffect(Effect effect) { _hideEffect = std::move(effect); }
    virtual Effect getPushEffect() const { return _pushEffect; }
    virtual void setPushEffect(Effect effect) { _pushEffect = std::move(effect); }
    virtual Effect getPullEffect() const { return _pullEffect; }
    virtual void setPullEffect(Effect effect) { _pullEffect = std::move(effect); }
    // Closes the dialog (pops the stack) when it is the active one; subclasses add their work.
    virtual void onKeyBackTouched();
    virtual engine::LayerColor* getBlackLayer() const { return _blackLayer; }
    virtual engine::Node* getUiContainer() const { return _uiContainer; }
    virtual float getTransSpeed() const { return _transSpeed; }
    virtual int getBlackLayerAlpha() const { return _blackLayerAlpha; }

    bool isActive() const { return _active; }
    // A text field of this dialog that has the keyboard gives it up.
    void endEditing();
    void hideBlackLayer();

    void onEnter() override;
    // Leaving the scene also takes the dialog off the stack.
    void onExit() override;
    // Every key stops here; the back key closes the dialog.
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

protected:
    Dialog() = default;

    void setUiContainer(engine::Node* container) { _uiContainer = container; }
    void setBlackLayerAlpha(int alpha) { _blackLayerAlpha = alpha; }

private:
    Effect _showEffect;
    Effect _hideEffect;
    Effect _pushEffect;
    Effect _pullEffect;
    engine::LayerColor* _blackLayer = nullptr;
    engine::Node* _uiContainer = nullptr;
    float _transSpeed = kDefaultTransSpeed;
    int _blackLayerAlpha = kDefaultBlackLayerAlpha;
    bool _active = false;
};
