// The base of the UI widgets: a node that can take touches through four overridable handlers,
// can clip its children to its rectangle, and can tell whether a point lies inside every
// clipping ancestor (the visible area of a scroll view, say).
#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class Touch;

class Widget : public Node {
public:
    using ClickCallback = std::function<void(Widget* sender)>;

    // Autoreleased; anchor (0.5, 0.5), no size, touches off.
    static Widget* create();
    bool init() override;
    ~Widget() override;

    // ---- Touches ----------------------------------------------------------------------------
    // Registers a swallowing one-by-one listener bound to this node that calls the handlers.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    void setSwallowTouches(bool swallow);

    // The default claims touches that hit the widget inside its clipping ancestors while the
    // widget and its ancestors are visible.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    // The default calls the click callback when the touch ends on the widget.
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void addClickEventListener(ClickCallback callback) { _clickCallback = std::move(callback); }

    // A world point inside the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // True when every ancestor widget that clips contains the world point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // This node and all its ancestors are visible.
    bool isVisibleInTree() const;

    // ---- Clipping ---------------------------------------------------------------------------
    // Children (and this widget's own drawing) are cut to the content rectangle.
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    // The content rectangle in world coordinates (its bounding box when rotated).
    Rect getWorldRect() const;

    // ---- Size -------------------------------------------------------------------------------
    // Ignoring content adaptation: the widget's size follows what it renders (its text or
    // picture); otherwise the size set from outside stays.
    virtual void ignoreContentAdaptWithSize(bool ignore) { _ignoreSize = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    // The node that draws the widget's own look (its label, its sprite); the widget itself
    // when it has none.
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return getContentSize(); }

    // ---- Copies -----------------------------------------------------------------------------
    // A new widget of the same kind with the same properties and copies of the children.
    Widget* clone() const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    Widget() = default;

    // A fresh, initialised, autoreleased widget of the same class.
    virtual Widget* createCloneInstance() const;
    // Copies the properties of the class (not the Node ones, not the children).
    virtual void copySpecialProperties(const Widget& model);
    // Whether clone() copies this child (inner parts a widget makes itself are skipped).
    virtual bool isCloneableChild(const Node* child) const;

private:
    RefPtr<EventListenerTouchOneByOne> _touchListener;
    bool _swallowTouches = true;
    bool _clipping = false;
    bool _ignoreSize = true;
    ClickCallback _clickCallback;
};

}  // namespace engine
