// The one button class of the game: a normal and an optional pressed view, its own hit test by
// rectangle or radius, click cancelling when the finger wanders, check-box and tab modes, a
// once-only mode, a one-shot guide event and a click sound; plus the gray "disabled" look.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/ui/Widget.h"

// Every drawing node of the subtree gets the grayscale program, or back the default one.
// Labels keep their own text programs: only pictures turn gray.
void setAllStyleGray(engine::Node* node);
void setAllStyleNormal(engine::Node* node);

class ButtonBase : public engine::Widget {
public:
    using CallBack = std::function<void(engine::Node* sender)>;
    using Effect = std::function<void(ButtonBase* button)>;

    // A finger that wanders further than this from where it went down cancels the click.
    static constexpr float kCancelDistance = 20.0f;
    static constexpr const char* kDefaultClickSound = "button";

    // Autoreleased; null when the set-up fails.
    static ButtonBase* create();
    bool init() override;
    ~ButtonBase() override;

    virtual engine::Rect getTouchRect() const { return _touchRect; }
    // A radius above 0 replaces the rectangle by a circle around the button's origin.
    virtual float getTouchRatio() const { return _touchRatio; }
    virtual void setTouchRatio(float radius) { _touchRatio = radius; }
    virtual CallBack getCallBack() const { return _callBack; }
    virtual void setCallBack(CallBack callBack) { _callBack = std::move(callBack); }
    virtual engine::Node* getNormalView() const { return _normalView; }
    virtual engine::Node* getPressedView() const { return _pressedView; }
    virtual Effect getTouchBeginEffect() const { return _touchBeginEffect; }
    virtual void setTouchBeginEffect(Effect effect) { _touchBeginEffect = std::move(effect); }
    virtual Effect getTouchEndEffect() const { return _touchEndEffect; }
    virtual void setTouchEndEffect(Effect effect) { _touchEndEffect = std::move(effect); }
    virtual bool getEnabled() const { return _enabled; }
    virtual bool getOnceMode() const { return _onceMode; }
    virtual void setOnceMode(bool once) { _onceMode = once; }
    virtual bool getCheckBoxMode() const { return _checkBoxMode; }
    virtual bool getIndexMode() const { return _indexMode; }
    virtual bool getSelected() const { return _selected; }
    virtual std::string getGuideMessage() const { return _guideMessage; }
    // The event of that name is sent (without data) at the next completed click, then forgotten.
    virtual void setGuideMessage(const std::string& message) { _guideMessage = message; }
    // Kept for the analytics of whoever owns the button; the button never reads it.
    virtual std::string getTraceTag() const { return _traceTag; }
    virtual void setTraceTag(const std::string& tag) { _traceTag = tag; }

    // The view becomes a child; the previous view of the same kind is removed.
    void setNormalView(engine::Node* view);
    // Hidden until pressed (in index mode: shown while unselected).
    void setPressedView(engine::Node* view);
    // The rectangle `size` large with `anchor` (fractions) at the button's origin.
    void setTouchArea(const engine::Size& size, const engine::Vec2& anchor);
    // "" plays nothing.
    void setClickSound(const std::string& name) { _clickSound = name; }
    const std::string& getClickSound() const { return _clickSound; }
    void setSwallowTouch(bool swallow) { setSwallowTouches(swallow); }

    // Disabled buttons ignore touches and look gray.
    virtual void setEnabled(bool enabled);
    void setGrayStyle(bool gray);
    // With a pressed view the views swap; without one an unselected button looks gray.
    void setSelected(bool selected);
    void setCheckBoxMode(bool checkBox);
    void setIndexMode(bool index);
    bool getClickedOnce() const { return _clickedOnce; }

    // Adds the node as a child and lays all appended nodes out in one row centred on the origin.
    void appendSomething(engine::Node* node);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    ButtonBase() = default;

private:
    bool hits(const engine::Vec2& nodePoint) const;
    void showPressed(bool pressed);
    void layoutAppendedNodes();

    engine::Rect _touchRect;
    float _touchRatio = 0.0f;
    CallBack _callBack;
    engine::Node* _normalView = nullptr;
    engine::Node* _pressedView = nullptr;
    Effect _touchBeginEffect;
    Effect _touchEndEffect;
    bool _enabled = true;
    bool _onceMode = false;
    bool _checkBoxMode = false;
    bool _indexMode = false;
    bool _selected = false;
    // Set once the button has been given a selection (a tab): its views then show that.
    bool _showsSelection = false;
    std::string _guideMessage;
    std::string _traceTag;
    bool _touchCancelled = false;
    std::string _clickSound;
    std::vector<engine::Node*> _appendedNodes;
    bool _clickedOnce = false;
};
