// A scroll view: a clipped window onto a larger inner container that the finger drags, with
// inertia after release, bounce at the edges and an optional scroll bar. Children added to the
// scroll view live in its inner container.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"

namespace engine {

class ScrollView : public Widget {
public:
    enum class Direction { None, Vertical, Horizontal, Both };

    // Autoreleased; vertical, clipping, touches on, bounce and inertia on, scroll bar on.
    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    // The size of what scrolls; never smaller than the view. Growing it keeps the top in view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Widget* getInnerContainer() const { return _inner.get(); }
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarColor(const Color3B& color);
    const Color3B& getScrollBarColor() const;

    void jumpToTop();
    void jumpToBottom();
    // 0 shows the top, 100 the bottom.
    void jumpToPercentVertical(float percent);
    // Where the view is, 0 (top) to 100 (bottom); 0 when nothing can scroll.
    float getScrolledPercentVertical() const;
    // Inertia or bounce still moving the content.
    bool isAutoScrolling() const;

    // ---- Mouse wheel ----------------------------------------------------------------------------
    // Design units the content moves per wheel step.
    static constexpr float kWheelStep = 60.0f;
    // Moves the content by `amount` design units towards its end (positive: the content further
    // down comes into view, as a wheel turned towards the player does; horizontal views move
    // towards their right end). The edges hold: no bounce. Nothing while a finger drags.
    void scrollByWheel(float amount);
    // The wheel over `worldPoint` scrolls the front-most visible, touchable scroll view under it
    // in the running scene. False when there is none.
    static bool scrollWheelAt(const Vec2& worldPoint, float amount);

    // ---- Children live in the inner container -----------------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // These look in the inner container (they hide Node's, which see the inner container itself).
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;

    void setContentSize(const Size& size) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    Widget* createCloneInstance() const override { return ScrollView::create(); }
    void copySpecialProperties(const Widget& model) override;
    bool isCloneableChild(const Node* child) const override;

    // Called after the inner container moved (list views use it).
    virtual void onScrolled() {}

private:
    // Lowest and highest inner-container position on each axis.
    Vec2 minPosition() const;
    Vec2 maxPosition() const;
    Vec2 clampToBounds(const Vec2& position) const;
    Vec2 limitToDirection(const Vec2& delta) const;
    void moveInner(const Vec2& position);
    void releaseDrag();
    void updateScrollBar();

    RefPtr<Widget> _inner;
    RefPtr<LayerColor> _scrollBar;
    Direction _direction = Direction::Vertical;
    bool _bounce = true;
    bool _inertia = true;
    bool _scrollBarEnabled = true;

    bool _dragging = false;
    // Finger movement since the last frame, and the velocity it gives (units per second).
    Vec2 _dragSinceFrame;
    Vec2 _velocity;
    Vec2 _dragRaw;
    bool _autoScrolling = false;
};

}  // namespace engine
