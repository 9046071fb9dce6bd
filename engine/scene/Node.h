// The scene-graph node: a transform, children in draw order, colour and opacity, actions,
// scheduled callbacks and the enter/exit lifecycle. Features beyond that live in subclasses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class EventDispatcher;
class Scheduler;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A new node, autoreleased, set up by init().
    static Node* create();
    // Set-up after construction; subclasses extend it. Returns false when the node is unusable.
    virtual bool init();

    ~Node() override;

    // ---- Children ---------------------------------------------------------------------------
    // Children are drawn in ascending local z-order; equal z-orders keep the order of arrival.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removal with cleanup stops the child's actions, callbacks and listeners for good.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children into draw order (cheap when already sorted).
    void sortAllChildren();

    const std::vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // First node with the name in the whole subtree (depth first), this node excluded.
    Node* findDescendantByName(const std::string& name) const;

    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }

    // ---- Identity ---------------------------------------------------------------------------
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    // An untyped pointer for the owner's use; the node never touches it.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // ---- Geometry ---------------------------------------------------------------------------
    // Position setters all end in setPosition(x, y) and getters read through getPosition(),
    // so that a subclass can redefine what "position" means by overriding those two.
    virtual void setPosition(float x, float y);
    virtual void setPosition(const Vec2& position) { setPosition(position.x, position.y); }
    virtual void setPositionX(float x) { setPosition(x, _position.y); }
    virtual void setPositionY(float y) { setPosition(getPositionX(), y); }
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual float getPositionX() const { return getPosition().x; }
    virtual float getPositionY() const { return getPosition().y; }

    // Anchor point in fractions of the content size (default (0, 0); sprites use the centre).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the node's position places its lower-left corner whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful as "the" scale when both axes agree.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // ---- Transforms -------------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- Colour and opacity -----------------------------------------------------------------
    // The displayed colour/opacity is the node's own times its parent's displayed one when the
    // parent cascades; cascading is off by default.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return _realOpacity; }
    std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);

    // ---- Lifecycle --------------------------------------------------------------------------
    // Entering is parent first, leaving children first.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, scheduled callbacks and listeners of this node and its children for good.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // Called at the end of onEnter/onExit; one callable each, a new one replaces the old.
    void setOnEnterCallback(std::function<void()> callback) { _onEnterCallback = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { _onExitCallback = std::move(callback); }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }

    // ---- Actions ----------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    // Actions run on this manager (the director's by default).
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return _actionManager; }

    // ---- Scheduling -------------------------------------------------------------------------
    // update(dt) once per frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // repeat = number of calls after the first (kRepeatForever for ever); interval 0 = every frame.
    void schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);

    // Freezes or thaws this node's actions, scheduled callbacks and listeners (not the children's).
    virtual void pause();
    virtual void resume();

    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // ---- Drawing ----------------------------------------------------------------------------
    // Visits the subtree in drawing order: children with negative z-order, this node, then the
    // rest. Invisible nodes are skipped with their subtree. With a renderer that needs no
    // vertices the transforms passed down are the identity (see nodeToWorldForDrawing).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Emits this node's own drawing commands; plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

protected:
    Node();

    // The transform a visit hands to draw and to the children: node to world when the renderer
    // needs vertices, else the identity, as counting needs no positions.
    AffineTransform nodeToWorldForDrawing(const Renderer& renderer,
                                          const AffineTransform& parentToWorld) const;

    // Hooks for subclasses that derive data from the transform or content.
    virtual void onTransformChanged() {}

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void applyCascadeColorToChildren();
    void applyCascadeOpacityToChildren();
    // Every geometry setter ends here: the cached transform is stale from now on.
    void transformChanged();
    AffineTransform computeNodeToParentTransform() const;

    // The order is the cache's. The first line holds what every frame reads of most nodes: the
    // tree and the z-order for the visit, colour, opacity and visibility for the draw and for the
    // tint an animation cascades down its bones (the first fields fill the base's padding).
    bool _visible = true;
    std::uint8_t _displayedOpacity = 255;
    std::uint8_t _realOpacity = 255;
    bool _cascadeOpacity = false;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _childrenSorted = true;
    bool _cascadeColor = false;
    Color3B _realColor;
    Color3B _displayedColor;
    int _localZOrder = 0;
    mutable bool _transformDirty = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _running = false;
    // Set by pause(), cleared by resume(): actions and timers added meanwhile start paused too.
    bool _paused = false;

    // The second line: what an animation sets on a bone every frame, and the transform made of it.
    Vec2 _position;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    mutable AffineTransform _nodeToParent;
    Vec2 _anchorPoint;
    Size _contentSize;

    std::uint64_t _orderOfArrival = 0;
    int _tag = kInvalidTag;
    std::string _name;
    void* _userData = nullptr;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;

    ActionManager* _actionManager = nullptr;
    Scheduler* _scheduler = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
};

}  // namespace engine
