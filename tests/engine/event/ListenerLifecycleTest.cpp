/*
 * Checks how a listener's life follows the node it is bound to. A listener hears touches while its
 * node is running, is paused but stays registered while the node is off the scene or paused, and
 * is removed once the node is cleaned up or destroyed. The tests move nodes through these states
 * and look at the listener's flags, its reference count and the journal of a tap. Several hold a
 * RefPtr to a node or listener, so that it can still be inspected after its usual owner has let
 * go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "engine/core/RefPtr.h"

namespace engine::test {
namespace {

using Journal = std::vector<std::string>;

class ListenerLifecycle : public EventSceneTest {};

TEST_F(ListenerLifecycle, ListenerOfNodeOffTheSceneStartsPausedAndResumesOnEntering) {
    RefPtr<Node> parent(Node::create());
    parent->setName("parent");
    Node* child = addNode(parent.get(), 0, "child");
    auto* parentListener = listenTouches(parent.get(), false, false);
    auto* childListener = listenTouches(child, false, false);
    EXPECT_TRUE(parentListener->isPaused());
    EXPECT_TRUE(childListener->isPaused());
    host.tap({0, 0});
    EXPECT_TRUE(takeJournal().empty());

    // Entering the scene resumes the listeners of the whole subtree, the child's as well as the
    // parent's.
    scene->addChild(parent.get());
    EXPECT_FALSE(parentListener->isPaused());
    EXPECT_FALSE(childListener->isPaused());
    host.tap({0, 0});
    // A child with z-order 0 is in front of its parent, so it hears the touch first.
    EXPECT_EQ(takeJournal(), (Journal{"child began", "parent began"}));
}

TEST_F(ListenerLifecycle, LeavingWithoutCleanupPausesAndComingBackResumes) {
    Node* parent = addNode(scene, 0, "parent");
    auto* listener = listenTouches(addNode(parent, 0, "child"), false, false);
    RefPtr<Node> keep(parent);

    // Passing false skips the cleanup, which is what keeps the listener registered and able to
    // resume when the parent returns.
    parent->removeFromParentAndCleanup(false);
    EXPECT_TRUE(listener->isPaused());
    EXPECT_TRUE(listener->isRegistered());
    host.tap({0, 0});
    EXPECT_TRUE(takeJournal().empty());

    scene->addChild(parent);
    host.tap({0, 0});
    EXPECT_EQ(takeJournal(), (Journal{"child began"}));
}

TEST_F(ListenerLifecycle, NodePauseAndResumeFreezeOnlyThatNodesListeners) {
    Node* parent = addNode(scene, 0, "parent");
    listenTouches(parent, false, false);
    listenTouches(addNode(parent, 0, "child"), false, false);
    // Pausing a node leaves its children alone, so the child still hears the tap although its
    // parent does not.
    parent->pause();
    host.tap({0, 0});
    EXPECT_EQ(takeJournal(), (Journal{"child began"}));
    parent->resume();
    host.tap({0, 0});
    EXPECT_EQ(takeJournal(), (Journal{"child began", "parent began"}));
}

TEST_F(ListenerLifecycle, RecursivePauseReachesDescendants) {
    Node* parent = addNode(scene, 0, "parent");
    auto* parentListener = listenTouches(parent, false, false);
    auto* childListener = listenTouches(addNode(parent, 0, "child"), false, false);

    dispatcher().pauseEventListenersForTarget(parent, false);
    EXPECT_TRUE(parentListener->isPaused());
    EXPECT_FALSE(childListener->isPaused());
    // The parent is already paused here; the recursive call still has to go on to the child.
    dispatcher().pauseEventListenersForTarget(parent, true);
    EXPECT_TRUE(childListener->isPaused());
    dispatcher().resumeEventListenersForTarget(parent, true);
    EXPECT_FALSE(parentListener->isPaused());
    EXPECT_FALSE(childListener->isPaused());
}

TEST_F(ListenerLifecycle, CleanupRemovesAndReleasesTheListenersOfTheSubtree) {
    Node* parent = addNode(scene, 0, "parent");
    RefPtr<EventListener> parentListener(listenTouches(parent, false, false));
    RefPtr<EventListener> childListener(listenTouches(addNode(parent, 0, "child"), false, false));
    host.step();  // drains the pool: the dispatcher and our handles are the only owners
    ASSERT_EQ(parentListener->getReferenceCount(), 2u);

    parent->removeFromParent();
    EXPECT_FALSE(parentListener->isRegistered());
    EXPECT_FALSE(childListener->isRegistered());
    // The dispatcher has given up its reference, and only the handle's is left.
    EXPECT_EQ(parentListener->getReferenceCount(), 1u);
    EXPECT_EQ(childListener->getSceneGraphNode(), nullptr);
    host.tap({0, 0});
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(ListenerLifecycle, DestroyingANodeRemovesItsListeners) {
    RefPtr<Node> node(Node::create());
    node->setName("node");
    RefPtr<EventListener> listener(listenTouches(node.get(), false, false));
    // Drains the pool, which also holds the new node. Otherwise the reset below would not drop the
    // last reference and the node would live on.
    host.step();
    node.reset();
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
}

// The soak run watches this count; it must fall back whenever a screen goes.
TEST_F(ListenerLifecycle, TheListenerCountFallsBackWhenListenersGoByEveryRoute) {
    const std::size_t before = dispatcher().getListenerCount();
    Node* parent = addNode(scene, 0, "parent");
    listenTouches(parent, false, false);
    listenTouches(addNode(parent, 0, "child"), false, false);
    auto* custom = dispatcher().addCustomEventListener("tick", [](EventCustom*) {});
    dispatcher().addCustomEventListener("tick", [](EventCustom*) {});
    // Two touch listeners and two custom ones; those sharing the name "tick" are counted
    // separately.
    EXPECT_EQ(dispatcher().getListenerCount(), before + 4);
    parent->pause();
    EXPECT_EQ(dispatcher().getListenerCount(), before + 4) << "paused listeners still count";

    parent->removeFromParent();
    // The cleanup takes the parent's and the child's listener. The custom ones belong to no node
    // and must be removed by hand below.
    EXPECT_EQ(dispatcher().getListenerCount(), before + 2);
    dispatcher().removeEventListener(custom);
    EXPECT_EQ(dispatcher().getListenerCount(), before + 1);
    dispatcher().removeCustomEventListeners("tick");
    EXPECT_EQ(dispatcher().getListenerCount(), before);
}

TEST_F(ListenerLifecycle, ReplacingTheSceneDropsTheOldScenesListeners) {
    auto* listener = listenTouches(addNode(scene, 0, "old"), true, true);
    RefPtr<EventListener> keep(listener);
    Director::getInstance()->replaceScene(Scene::create());
    // The checks wait until a frame has run, so they do not depend on the switch happening inside
    // replaceScene.
    host.step();
    EXPECT_FALSE(listener->isRegistered());
    host.tap({0, 0});
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(ListenerLifecycle, ClaimerRemovedMidTouchHearsNoMoreOfIt) {
    Node* front = addNode(scene, 2, "front");
    auto* frontListener = listenTouches(front, true, false);
    listenTouches(addNode(scene, 1, "back"), true, false);
    // Only the down is sent, so both listeners have claimed a touch that is still in progress when
    // the front one goes.
    host.touchDown({0, 0});
    EXPECT_EQ(takeJournal(), (Journal{"front began", "back began"}));

    RefPtr<EventListenerTouchOneByOne> keep(frontListener);
    front->removeFromParent();
    // The removal also clears the claim, so the rest of the touch goes to "back" alone.
    EXPECT_TRUE(frontListener->getClaimedTouches().empty());
    host.touchMove({1, 1});
    host.touchUp({1, 1});
    EXPECT_EQ(takeJournal(), (Journal{"back moved", "back ended"}));
}

TEST_F(ListenerLifecycle, TouchEndingWhileItsClaimerIsPausedIsForgotten) {
    Node* node = addNode(scene, 0, "node");
    RefPtr<Node> keep(node);
    auto* listener = listenTouches(node, true, true);
    host.touchDown({0, 0});
    node->removeFromParentAndCleanup(false);
    host.touchUp({0, 0});
    // The paused listener was not told that the touch ended, yet its claim has to go; a stale one
    // would still be there when the node returns.
    EXPECT_TRUE(listener->getClaimedTouches().empty());

    // Back on the scene, the listener hears new touches only.
    scene->addChild(node);
    // Throws away the "node began" of the first touch, so that the next check sees the new tap
    // alone.
    takeJournal();
    host.tap({0, 0});
    EXPECT_EQ(takeJournal(), (Journal{"node began", "node ended"}));
}

TEST_F(ListenerLifecycle, DirectorResetRemovesEveryListener) {
    RefPtr<EventListener> fixed(EventListenerCustom::create("ping", [](EventCustom*) {}));
    dispatcher().addEventListenerWithFixedPriority(fixed.get(), 1);
    RefPtr<EventListener> bound(listenTouches(addNode(scene, 0, "node"), false, false));
    // The reset has to reach both kinds of listener, the one with a fixed priority and the one
    // bound to a node. The handles keep both alive for the checks.
    Director::getInstance()->reset();
    EXPECT_FALSE(fixed->isRegistered());
    EXPECT_FALSE(bound->isRegistered());
}

}  // namespace
}  // namespace engine::test
