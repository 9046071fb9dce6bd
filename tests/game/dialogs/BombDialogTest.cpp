/*
 * Drives the bomb dialog inside a test host and checks what it shows and what a tap on its use
 * button sets off. The dialog reads shared singletons, so tests put the bomb controller, saved
 * flags or JSON into the wanted state first, then open the dialog, step the host's time and look
 * nodes up by path. Taps go through the host, and their effects are read back from the controller,
 * saved data, recorded events, commands and message boxes.
 */
#include <gtest/gtest.h>

#include "engine/armature/Armature.h"
#include "engine/base/Director.h"
#include "engine/base/MessageBox.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TimelineAction.h"
#include "game/base/TypedEvents.h"
#include "game/dialogs/BombDialog.h"
#include "game/dialogs/DialogNodes.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_nodes::nodeAt;
using dialog_test::DialogTest;

class BombDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The bomb sequence needs the map; the dialog's part ends where the controller starts.
        BombControlor::getInstance();
    }
    // Lets 0.3 seconds pass after opening, so callers look at and tap a dialog that has already
    // been stepped, not one created in the same instant.
    BombDialog* openBombs() {
        BombDialog* dialog = open(BombDialog::create());
        host.stepSeconds(0.3f);
        return dialog;
    }
    // A null node or one that is not a Text gives "<missing>", because dynamic_cast yields null
    // for both. A wrong path then fails as a readable string mismatch instead of a crash.
    static std::string text(engine::Node* node) {
        auto* widget = dynamic_cast<engine::Text*>(node);
        return widget ? widget->getString() : "<missing>";
    }
    void tapUse(BombDialog* dialog) { host.tap(pointOf(dialog, "btn_use_bomb")); }
    int useCount() const { return BombControlor::getInstance()->getTotalUseNum(); }
};

TEST_F(BombDialogTest, TheCardsShowTheBombInUseAndTheNextWithTheUsesLeft) {
    // "lv1" needs 3 uses; one is done.
    BombControlor::getInstance()->useBomb(false);
    BombDialog* dialog = openBombs();
    engine::Node* background = nodeAt(dialog->getUiContainer(), "bgContainer");
    EXPECT_EQ(text(nodeAt(background, "title")), "Bomb expert");
    EXPECT_EQ(text(nodeAt(background, "current/name")), "Firecracker");
    EXPECT_EQ(text(nodeAt(background, "current/force")), "30");
    EXPECT_EQ(text(nodeAt(background, "current/forceLabel")), "Blast");
    EXPECT_EQ(text(nodeAt(background, "current/currentBombLabel")), "In use");
    EXPECT_EQ(text(nodeAt(background, "next/name")), "Dynamite");
    EXPECT_EQ(text(nodeAt(background, "next/force")), "60");
    engine::Node* forceLabel = nodeAt(background, "current/forceLabel");
    // The expected place comes from the label's measured width plus a gap of 6, so the check holds
    // whatever the label's text or font size.
    EXPECT_FLOAT_EQ(nodeAt(background, "current/force")->getPositionX(),
                    forceLabel->getPositionX() + forceLabel->getContentSize().width + 6);
    // "%d more uses to [$]": 2 left, the name in green, the brackets blanked.
    auto* upgrade = dynamic_cast<engine::Text*>(nodeAt(background, "upgrade"));
    EXPECT_EQ(upgrade->getString(), "2 more uses to  Dynamite ");
    // Letters count from 0: "2 more uses to " fills 0 to 14, the blanked bracket is 15, so 16 is
    // the "D" of "Dynamite". Brackets become spaces and are not removed, which is why the string
    // has two spaces before the name and one after.
    engine::Sprite* firstGreen = upgrade->getLabel()->getLetter(16);
    ASSERT_NE(firstGreen, nullptr);
    EXPECT_EQ(firstGreen->getColor(), engine::Color3B(56, 244, 136));
    // The leading "2" must keep another colour, so tinting the whole line would fail here.
    EXPECT_NE(upgrade->getLabel()->getLetter(0)->getColor(), engine::Color3B(56, 244, 136));
    EXPECT_FALSE(nodeAt(background, "topLabel")->isVisible());
    EXPECT_TRUE(nodeAt(background, "next")->isVisible());
}

TEST_F(BombDialogTest, UsesLeftFollowTheBombsCounts) {
    struct Case {
        int updateNum;
        int useNum;
        const char* text;
    };
    // The bombs below are built after this parse so that they take their numbers from it. Bomb "a"
    // needs 5 uses and gets 2, which leaves 3. upgradeText still returns the brackets; they are
    // blanked only in the dialog's own label.
    JsonManager::getInstance()->parseJson(
        "prop.json",
        R"({"bombs": {"a": {"depth": 1, "updateNum": 5, "updateBomb": "b"}, "b": {"depth": 2}}})");
    Bomb current("a");
    Bomb next("b");
    for (int i = 0; i < 2; ++i) current.useBomb();
    EXPECT_EQ(BombDialog::upgradeText(current, next), "3 more uses to [bomb_b]");
    EXPECT_EQ(BombDialog::nameKey(next), "bomb_b");
}

TEST_F(BombDialogTest, AtTheLastLevelOnlyTheCurrentCardShowsCentred) {
    // The first 3 uses finish "lv1" and the other 3 reach the last bomb. The assertion on
    // getNextBomb stops the test early if the bomb data no longer fits this count.
    for (int i = 0; i < 6; ++i) BombControlor::getInstance()->useBomb(true);
    ASSERT_EQ(BombControlor::getInstance()->getNextBomb(), nullptr);
    BombDialog* dialog = openBombs();
    engine::Node* background = nodeAt(dialog->getUiContainer(), "bgContainer");
    EXPECT_TRUE(nodeAt(background, "topLabel")->isVisible());
    EXPECT_EQ(text(nodeAt(background, "topLabel")), "Best bomb reached");
    EXPECT_FALSE(nodeAt(background, "upgrade")->isVisible());
    EXPECT_FALSE(nodeAt(background, "next")->isVisible());
    EXPECT_FLOAT_EQ(nodeAt(background, "current")->getPositionX(), 0.0f);
    EXPECT_EQ(text(nodeAt(background, "current/name")), "Charge");
    // Frame 2 of the card's timeline is the last-level look.
    EXPECT_EQ(nodeAt(background, "current/cardBg")->getColor(), engine::Color3B(255, 230, 150));
}

TEST_F(BombDialogTest, TheFirstBombIsFreeAndItsHintGoesAway) {
    // Set up before the dialog opens, so an event sent too early, during opening, would also be
    // counted and break the expected total of 1.
    dialog_test::EventRecorder recorder({events::kHideUseBombTip.name});
    BombDialog* dialog = openBombs();
    ASSERT_NE(dialog->getUiContainer()->findDescendantByName("btn_use_bomb"), nullptr);
    const auto hints = [&] {
        int count = 0;
        // A std::function rather than auto, because the lambda has to call itself to reach nested
        // children.
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            for (engine::Node* child : node->getChildren()) {
                if (auto* armature = dynamic_cast<engine::Armature*>(child))
                    count += armature->getArmatureName() == BombDialog::kHintArmature;
                walk(child);
            }
        };
        walk(dialog);
        return count;
    };
    EXPECT_EQ(hints(), 1);
    tapUse(dialog);
    EXPECT_EQ(commandCount("showVideoAD"), 0u);
    EXPECT_EQ(recorder.events.size(), 1u);
    // The default passed is false, so this holds only if the tap really stored the flag. That flag
    // is what makes later bombs cost a video.
    EXPECT_TRUE(UserData::getInstance()->getBoolByTag(BombDialog::kUsedBombKey, false));
    EXPECT_EQ(useCount(), 1);
    EXPECT_EQ(hints(), 0);
    // The dialog turns inactive at once but leaves the scene only as time passes, hence the step
    // before the next check.
    EXPECT_FALSE(dialog->isActive());
    host.stepSeconds(0.3f);
    EXPECT_FALSE(inScene(dialog));
}

TEST_F(BombDialogTest, LaterBombsCostAVideoWatchedToTheEnd) {
    struct Case {
        const char* ready;
        const char* result;  // "" when no video plays
        int uses;
        std::size_t boxes;
    };
    for (const Case& c :
         {Case{"isReady", "completed", 1, 0}, Case{"isReady", "skipped", 0, 0}, Case{"notReady", "", 0, 1}}) {
        SCOPED_TRACE(std::string(c.ready) + " " + c.result);
        // Without this reset the use counted in the "completed" case would carry over, and
        // "skipped" would see 1 instead of 0. The old controller goes first, so the next
        // getInstance starts from the count written below.
        BombControlor::destroyInstance();
        UserData::getInstance()->setIntByTag(bomb_clock::kUseNumKey, 0);
        // Marks the free bomb as spent, so the tap has to ask for a video.
        UserData::getInstance()->setBoolByTag(BombDialog::kUsedBombKey, true);
        engine::clearRecordedMessageBoxes();
        answers["showVideoAD"] = c.ready;
        commands.clear();
        BombDialog* dialog = openBombs();
        tapUse(dialog);
        ASSERT_EQ(commandCount("showVideoAD"), 1u);
        EXPECT_EQ(commands.back().second, "video");
        EXPECT_EQ(engine::recordedMessageBoxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(engine::recordedMessageBoxes()[0], (engine::MessageBoxRecord{"", "No video yet"}));
        }
        EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());
        if (*c.result) {
            EXPECT_TRUE(engine::Director::getInstance()->isPaused());
            // Half a second is longer than the 0.3 that removes the dialog once the engine runs
            // again, so its presence shows that the pause holds it.
            host.stepSeconds(0.5f);
            EXPECT_TRUE(inScene(dialog)) << "the engine stands still while the video plays";
            RapidEventManager::getInstance()->sendEvent(
                RapidEvent::create(events::kVideoAdClosed.name, c.result));
            EXPECT_FALSE(engine::Director::getInstance()->isPaused());
        }
        // Checked before any time is stepped: the use is counted while the closing event is
        // handled, not when the dialog disappears.
        EXPECT_EQ(useCount(), c.uses);
        host.stepSeconds(0.3f);
        EXPECT_FALSE(inScene(dialog));
        // The use button works once: a late video callback after the dialog left changes nothing.
        RapidEventManager::getInstance()->sendEvent(
            RapidEvent::create(events::kVideoAdClosed.name, "completed"));
        // The "skipped" case is the telling one: a dialog still listening would take this
        // "completed" and raise the count from 0 to 1.
        EXPECT_EQ(useCount(), c.uses);
    }
}

}  // namespace
