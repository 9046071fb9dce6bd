/*
 * Drives text fields and plain text widgets the way a player does: characters go in through the
 * TextInput singleton, while taps and keys come from the headless host. One field at a time is
 * attached to the input; attaching shows the keyboard, detaching hides it, and both reach the
 * field's listener as events. The singleton outlives each test, so the tests detach their fields
 * and clear the keyboard handler before they end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInput.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class TextFieldTest : public testing::UiFixture {};

TEST_F(TextFieldTest, TypedTextKeepsTheLengthLimitInCharacters) {
    TextField* field = TextField::create("name", "", 20);
    scene->addChild(field);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->attachWithIME();
    TextInput::getInstance()->insertText("ab");
    TextInput::getInstance()->insertText("цжщ");  // two bytes a letter: only two fit
    // Four characters but six bytes: a limit counted in bytes would already have stopped at "abц".
    EXPECT_EQ(field->getString(), "abцж");
    // One backspace takes both bytes of the last letter; removing a single byte would leave broken
    // UTF-8.
    TextInput::getInstance()->deleteBackward();
    EXPECT_EQ(field->getString(), "abц");
    field->setString("");
    EXPECT_EQ(field->getVirtualRenderer()->getContentSize(),
              static_cast<Label*>(field->getVirtualRenderer())->getContentSize());
    // With no text of its own the field draws its placeholder through the same label.
    EXPECT_EQ(static_cast<Label*>(field->getVirtualRenderer())->getString(), "name");
    field->detachWithIME();
}

TEST_F(TextFieldTest, AttachingAnotherFieldDetachesTheFirstAndTellsTheKeyboard) {
    std::vector<std::string> seen;
    std::vector<bool> keyboard;
    TextInput::getInstance()->setKeyboardHandler([&](bool show) { keyboard.push_back(show); });
    TextField* a = TextField::create("a", "", 20);
    TextField* b = TextField::create("b", "", 20);
    scene->addChild(a);
    scene->addChild(b);
    for (TextField* f : {a, b}) {
        // Both fields share one log, so the order of events between them is checked too; the
        // placeholder tells them apart.
        f->addEventListener([&seen](TextField* sender, TextFieldEvent event) {
            if (event == TextFieldEvent::AttachWithIME) seen.push_back(sender->getPlaceHolder() + " attach");
            if (event == TextFieldEvent::DetachWithIME) seen.push_back(sender->getPlaceHolder() + " detach");
        });
    }
    a->attachWithIME();
    b->attachWithIME();
    b->detachWithIME();
    // A repeated detach must stay silent: neither list below has a second entry for it.
    b->detachWithIME();
    EXPECT_EQ(seen, (std::vector<std::string>{"a attach", "a detach", "b attach", "b detach"}));
    // The switch from a to b hides the keyboard and shows it again, hence the false and true in
    // the middle.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(TextInput::getInstance()->getAttachedField(), nullptr);
    // The handler refers to a local vector, so it must not stay in the singleton after the test.
    TextInput::getInstance()->setKeyboardHandler(nullptr);
}

TEST_F(TextFieldTest, ATapOnTheFieldAttachesIt) {
    TextField* field = TextField::create("tap me", "", 24);
    field->setPosition(320, 500);
    scene->addChild(field);
    host.tap({320, 500});
    EXPECT_TRUE(field->isAttached());
    field->detachWithIME();
}

// The phone keyboard goes away with a touch off the field or its Done key; the field then
// reports the end of editing, so that the typed text counts.
TEST_F(TextFieldTest, EditingEndsAsOnAPhoneKeyboard) {
    // One way of acting on a field being edited, and whether it should end the editing.
    struct Case {
        const char* title;
        std::function<void(HeadlessHost&, TextField*)> act;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"a tap off the field",
         [](HeadlessHost& h, TextField*) {
             h.tap({40, 40});
         },
         true},
        {"the Enter key", [](HeadlessHost& h, TextField*) { h.pressKey(KeyCode::Enter); }, true},
        {"the field leaving the scene", [](HeadlessHost&, TextField* f) { f->removeFromParent(); }, true},
        {"a tap on the field",
         [](HeadlessHost& h, TextField*) {
             h.tap({320, 500});
         },
         false},
        {"another key", [](HeadlessHost& h, TextField*) { h.pressKey(KeyCode::Space); }, false},
    };
    // All cases share one scene, so each builds its own field and front node and removes both at
    // the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TextField* field = TextField::create("name", "", 24);
        field->setString("Ada");
        field->setPosition(320, 500);
        scene->addChild(field);
        // A button in front that swallows every touch does not keep the field editing.
        auto* swallow = EventListenerTouchOneByOne::create();
        swallow->setSwallowTouches(true);
        swallow->onTouchBegan = [](Touch*, Event*) { return true; };
        auto* front = Node::create();
        // Order 10 puts this node above the field, so its listener is offered each touch first and
        // claims it.
        scene->addChild(front, 10);
        front->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, front);

        std::vector<std::string> ended;
        field->addEventListener([&ended](TextField* sender, TextFieldEvent event) {
            if (event == TextFieldEvent::DetachWithIME) ended.push_back(sender->getString());
        });
        field->attachWithIME();
        c.act(host, field);
        EXPECT_EQ(field->isAttached(), !c.ends);
        // The list is compared whole: a field that detached and attached again during a tap on
        // itself would pass the check above but fail here.
        EXPECT_EQ(ended, c.ends ? std::vector<std::string>{"Ada"} : std::vector<std::string>{});
        // Frees the input for the next case where editing went on; it runs after the checks, so
        // its event does not count.
        field->detachWithIME();
        field->removeFromParent();
        front->removeFromParent();
    }
}

TEST_F(TextFieldTest, TextSizeFollowsTheTextUnlessAnAreaIsSet) {
    Text* text = Text::create("short", "", 20);
    const float shortWidth = text->getContentSize().width;
    text->setString("a much longer line of text");
    EXPECT_GT(text->getContentSize().width, shortWidth);
    // From here the size is the area set by hand, and a one-letter text no longer shrinks it.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize({100, 40});
    text->setString("x");
    EXPECT_EQ(text->getContentSize(), Size(100, 40));
    // The clone must be a Text again and carry over both the string and the fixed area.
    Text* copy = dynamic_cast<Text*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "x");
    EXPECT_EQ(copy->getContentSize(), Size(100, 40));
}

}  // namespace
}  // namespace engine
