// The platform's questions on the desktop: through the system's box when there is one, else as
// the game's own dialog, so that the replay question, the video offer and sharing always work.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SdlDesktopUi.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "game/dialogs/PromptDialog.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/DialogStack.h"

namespace {

// Holds copies, since the box receives its strings by reference and the tests read them after the
// call is over.
struct BoxCall {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
};

class SdlDesktopUiTest : public ::testing::Test {
protected:
    // FileUtils is shared by the whole process, so what earlier tests set is dropped before the
    // paths are given. The scene has to be running before a test asks a question, because the
    // game's own dialog needs one to appear in.
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        files->reset();
        files->setResourceRoot(QUARROW_ASSETS_DIR);
        files->setSearchPaths({"fonts", "ui"});
        scene = engine::RefPtr<engine::Scene>(engine::Scene::create());
        host.runScene(scene.get());
        host.step(1);
    }
    // The dialog stack outlives the fixture, and the sharing test ends with a dialog still open.
    // Left there, it would be what the next test's prompt() finds.
    void TearDown() override { DialogStack::getInstance()->popAll(); }

    // A system that has no message box, or one whose player presses `pressed`.
    SdlDesktopUi ui(std::optional<int> pressed) {
        // Both lambdas capture this fixture, so the returned object must not outlive the test. The
        // clipboard lambda reads clipboardWorks at the time of the call, and a test can therefore
        // change it after building the object.
        return SdlDesktopUi(
            [this, pressed](const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons) {
                boxes.push_back({title, text, buttons});
                // The answer is the index of the pressed button in the list; -1 stands for a box
                // that could not be shown.
                return pressed.value_or(-1);
            },
            [this](const std::string& text) {
                clipboard = text;
                return clipboardWorks;
            });
    }

    // Null when the stack is empty and also when another kind of dialog is on top.
    PromptDialog* prompt() const { return dynamic_cast<PromptDialog*>(DialogStack::getInstance()->top()); }

    void press(ButtonBase* button) {
        // A missing button ends only this helper; the test itself goes on with the failure
        // recorded.
        ASSERT_NE(button, nullptr);
        host.step(30);  // the zoom in
        host.tap(button->getParent()->convertToWorldSpace(button->getPosition()));
        host.step(2);
    }

    // Declared before the scene, and members are destroyed in reverse order, so the scene's
    // reference is released while the host still exists.
    engine::HeadlessHost host{engine::HeadlessHost::Options{}};
    engine::RefPtr<engine::Scene> scene;
    std::vector<BoxCall> boxes;
    std::string clipboard;
    bool clipboardWorks = true;
};

// The cancel text comes before the confirm text here, but the box lists confirm first. Index 0
// therefore means yes and index 1 no.
const platform::ConfirmRequest kReplay{"Start again?", "All progress is lost.", "Cancel", "Start again"};

TEST_F(SdlDesktopUiTest, TheSystemBoxAsksWhenThereIsOne) {
    std::vector<bool> answers;
    // The system box answers before confirm returns, so a temporary object is enough here.
    ui(0).confirm(kReplay, [&](bool confirmed) { answers.push_back(confirmed); });
    ui(1).confirm(kReplay, [&](bool confirmed) { answers.push_back(confirmed); });
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Start again?");
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"Start again", "Cancel"}));
    EXPECT_EQ(prompt(), nullptr) << "no game dialog over a system box";
}

TEST_F(SdlDesktopUiTest, WithoutASystemBoxTheGameAsksAndHearsOneAnswer) {
    std::vector<bool> answers;
    SdlDesktopUi desktop = ui(std::nullopt);
    desktop.confirm(kReplay, [&](bool confirmed) { answers.push_back(confirmed); });
    // The dialog is on the stack as soon as confirm returns, before another frame is stepped; its
    // answer comes only after a press.
    PromptDialog* dialog = prompt();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getRequest().message, "All progress is lost.");
    ButtonBase* confirm = dialog->getConfirmButton();
    press(confirm);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_EQ(prompt(), nullptr);

    // The back key is the other button.
    desktop.confirm(kReplay, [&](bool confirmed) { answers.push_back(confirmed); });
    host.step(30);
    host.pressKey(engine::KeyCode::Back);
    host.step(2);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(SdlDesktopUiTest, TheVideoCanBeWatchedWithoutASystemBox) {
    std::vector<std::string> results;
    SdlDesktopUi desktop = ui(std::nullopt);
    // The returned true says that the offer was made. What the player chose arrives later through
    // the callback, as "completed" or "skipped".
    ASSERT_TRUE(desktop.offerVideo([&](const std::string& result) { results.push_back(result); }));
    ASSERT_NE(prompt(), nullptr) << "a failed box must not count as skipped";
    EXPECT_TRUE(results.empty());
    press(prompt()->getConfirmButton());
    ASSERT_TRUE(desktop.offerVideo([&](const std::string& result) { results.push_back(result); }));
    press(prompt()->getCancelButton());
    EXPECT_EQ(results, (std::vector<std::string>{"completed", "skipped"}));
}

TEST_F(SdlDesktopUiTest, SharingCopiesTheTextAndSaysSo) {
    SdlDesktopUi desktop = ui(std::nullopt);
    desktop.share("I dug 120 m", "/saves/share2.png");
    EXPECT_EQ(clipboard, "I dug 120 m");
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getRequest().title, SdlDesktopUi::kCopiedTitle);
    EXPECT_NE(prompt()->getRequest().message.find(SdlDesktopUi::kCopiedText), std::string::npos);
    EXPECT_NE(prompt()->getRequest().message.find("/saves/share2.png"), std::string::npos);
    EXPECT_EQ(prompt()->getCancelButton(), nullptr) << "a note has one button";
    press(prompt()->getConfirmButton());
    EXPECT_EQ(prompt(), nullptr);

    // Without a clipboard the player still gets the text, to copy by hand.
    clipboardWorks = false;
    // The same object is used again: the fixture's changed flag reaches it through the captured
    // this.
    desktop.share("I dug 121 m", "");
    ASSERT_NE(prompt(), nullptr);
    EXPECT_NE(prompt()->getRequest().message.find("I dug 121 m"), std::string::npos);
}

}  // namespace
