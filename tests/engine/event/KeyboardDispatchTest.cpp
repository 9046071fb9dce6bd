/*
 * Checks how key events pass from listener to listener. The host or a direct dispatch sends a
 * press or a release; listeners with a negative fixed priority hear it first, then those bound to
 * nodes from front to back, until one stops it. Handlers write to the fixture's journal, so the
 * expected lists show both who heard a key and who was kept from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EventTestSupport.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/TouchInput.h"

namespace engine::test {
namespace {

using Journal = std::vector<std::string>;

class KeyboardDispatch : public EventSceneTest {
protected:
    // A dialog-like node: it stops every released key it hears and has no key-pressed handler.
    Node* addDialog(int z, const std::string& name) {
        Node* dialog = addNode(scene, z, name);
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [this, name](KeyCode key, Event* event) {
            // Stops every released key and not just Back, so nothing behind an open dialog hears a
            // release, even of a key the dialog ignores.
            event->stopPropagation();
            if (key == KeyCode::Back) journal.push_back(name + " closes");
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, dialog);
        return dialog;
    }

    void listenKeysOnScene() {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](KeyCode, Event*) { journal.push_back("scene pressed"); };
        listener->onKeyReleased = [this](KeyCode, Event*) { journal.push_back("scene released"); };
        // Bound to the scene itself, so it hears a key after the dialogs placed on it.
        dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    }
};

TEST_F(KeyboardDispatch, BackKeyClosesOnlyTheFrontDialog) {
    listenKeysOnScene();
    Node* lower = addDialog(10, "lower");
    Node* upper = addDialog(20, "upper");

    // Pressing sends both the down and the up. The up goes to the dialog with z-order 20 first,
    // which stops it before "lower" and the scene.
    host.pressKey(KeyCode::Back);
    // The dialogs have no key-pressed handler, so the press reaches the scene.
    EXPECT_EQ(takeJournal(), (Journal{"scene pressed", "upper closes"}));

    upper->removeFromParent();
    // Only a release is sent this time, so no "scene pressed" is expected.
    host.keyUp(KeyCode::Back);
    EXPECT_EQ(takeJournal(), (Journal{"lower closes"}));

    lower->removeFromParent();
    host.keyUp(KeyCode::Back);
    EXPECT_EQ(takeJournal(), (Journal{"scene released"}));
}

TEST_F(KeyboardDispatch, ListenersSeeTheKeyCodeAndDirection) {
    std::vector<std::pair<KeyCode, bool>> seen;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&seen](KeyCode key, Event*) { seen.emplace_back(key, true); };
    listener->onKeyReleased = [&seen](KeyCode key, Event*) { seen.emplace_back(key, false); };
    dispatcher().addEventListenerWithFixedPriority(listener, 1);

    host.keyDown(KeyCode::F5);
    // A release needs no earlier press of the same key to be delivered.
    host.keyUp(KeyCode::Q);
    dispatchKey(KeyCode::ArrowLeft, true);
    EXPECT_EQ(seen, (std::vector<std::pair<KeyCode, bool>>{
                        {KeyCode::F5, true}, {KeyCode::Q, false}, {KeyCode::ArrowLeft, true}}));
}

TEST_F(KeyboardDispatch, NegativeFixedPriorityHearsKeysBeforeDialogs) {
    addDialog(10, "dialog");
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](KeyCode, Event*) { journal.push_back("debug keys"); };
    // The dialog stops the release, so this listener hears it only by coming first. Its own
    // handler lets the event go on, and the dialog still closes.
    dispatcher().addEventListenerWithFixedPriority(listener, -1);
    host.keyUp(KeyCode::Back);
    EXPECT_EQ(takeJournal(), (Journal{"debug keys", "dialog closes"}));
}

}  // namespace
}  // namespace engine::test
