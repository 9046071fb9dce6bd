// The rank dialog: its medal and number decoration, the "updating..." rows while a board
// refreshes, the tabs, and a hidden board that is drawn only when its tab is chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/base/TypedEvents.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/RankDialog.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/online/NetWorkHelper.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/DialogStack.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_nodes::nodeAt;

// A top-100 reply of `rows` players named `prefix` 0, 1, ... with falling scores from `top`.
std::string listReply(const std::string& prefix, int rows, int top) {
    // The JSON is put together by hand and the prefix goes in unescaped, so it must hold no quotes
    // or backslashes. Scores fall by one a row: listReply("p", 2, 10) gives p0 with 10 and p1 with
    // 9.
    std::string list;
    for (int i = 0; i < rows; ++i) {
        if (i > 0) list += ",";
        list += "{\"name\":\"" + prefix + std::to_string(i) + "\",\"uid\":\"u" + std::to_string(i) +
                "\",\"score\":" + std::to_string(top - i) + "}";
    }
    return "{\"code\":0,\"list\":[" + list + "],\"rank\":0,\"score\":0}";
}

// Both boards are singletons that outlive a dialog. They are destroyed before and after each test,
// so that no list or updating state from one test reaches the next.
class RankDialogTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        DepthRank::destroyInstance();
        APMRank::destroyInstance();
        engine::FileUtils::getInstance()->addSearchPath(dialog_test::fixtures("rank").string(), true);
    }
    void TearDown() override {
        DialogTest::TearDown();
        DepthRank::destroyInstance();
        APMRank::destroyInstance();
    }

    // The steps run before the caller can check the pointer, so each test asserts it afterwards,
    // ahead of the first lookup inside the dialog.
    RankDialog* openRank() {
        RankDialog* dialog = open(RankDialog::create());
        host.step(30);  // the zoom-in
        return dialog;
    }

    // What a server reply does: the event named by the request's tag.
    static void reply(const std::string& tag, const std::string& body) {
        // No network is involved. The tests read the rows straight after this call with no frame
        // in between, so the board and the dialog must handle the event before sendEvent returns.
        RapidEventManager::getInstance()->sendEvent(RapidEvent::create(tag, body));
    }

    // The row helpers below use the result unchecked, so they need a dialog whose layout holds the
    // list at this path.
    static engine::ListView* listOf(RankDialog* dialog) {
        return dynamic_cast<engine::ListView*>(nodeAt(dialog->getUiContainer(), "bgContainer/scrollView"));
    }
    // The row must exist in the list. A part that is absent or not a Text comes back as "<no text
    // ...>" with its name, which tells the reader which label was wrong.
    static std::string textOf(RankDialog* dialog, int row, const char* part) {
        auto* text = dynamic_cast<engine::Text*>(listOf(dialog)->getItem(row)->getChildByName(part));
        return text ? text->getString() : "<no text " + std::string(part) + ">";
    }
    // "name|deep" for every row.
    static std::vector<std::string> rowsOf(RankDialog* dialog) {
        std::vector<std::string> rows;
        for (int i = 0; i < RankDialog::kRowCount; ++i) {
            // A hidden row is reported as hidden whatever its labels still say, so leftover text
            // in it cannot affect a comparison.
            rows.push_back(listOf(dialog)->getItem(i)->isVisible()
                               ? textOf(dialog, i, "name") + "|" + textOf(dialog, i, "deep")
                               : "<hidden>");
        }
        return rows;
    }
    // Mirrors the numbering of listReply for a full board: expectedRows("deep ", 5000) ends with
    // "deep 99|4901". A shorter reply needs its expected rows written out, since the remaining
    // ones are hidden.
    static std::vector<std::string> expectedRows(const std::string& prefix, int top) {
        std::vector<std::string> rows;
        for (int i = 0; i < RankDialog::kRowCount; ++i)
            rows.push_back(prefix + std::to_string(i) + "|" + std::to_string(top - i));
        return rows;
    }
    static ButtonBase* tab(RankDialog* dialog, const char* name) {
        return dynamic_cast<ButtonBase*>(dialog->getUiContainer()->findDescendantByName(name));
    }
    // Two frames pass after the tap, so the rows are read once the tab change has taken effect.
    void tapTab(RankDialog* dialog, const char* name) {
        host.tap(pointOf(dialog, name));
        host.step(2);
    }
};

TEST_F(RankDialogTest, HundredRowsWithMedalsOnTheFirstThreeAndNumbersAfter) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(listOf(dialog)->getItems().size(), static_cast<std::size_t>(RankDialog::kRowCount));
    struct Case {
        int row;
        const char* medal;  // null: the number shows
        const char* number;
    };
    // Rows count from 0 and the numbers shown from 1, so row 3 reads "4" and row 99 reads "100".
    // Rows 2 and 3 are the two sides of the border between medals and numbers.
    for (const Case& c :
         {Case{0, "icon_jin.png", nullptr}, Case{1, "icon_yin.png", nullptr},
          Case{2, "icon_tong.png", nullptr}, Case{3, nullptr, "4"}, Case{99, nullptr, "100"}}) {
        SCOPED_TRACE(c.row);
        engine::Node* row = listOf(dialog)->getItem(c.row);
        auto* icon = dynamic_cast<engine::ImageView*>(row->getChildByName("icon"));
        ASSERT_NE(icon, nullptr);
        // Medal and number share the place: exactly one of them is visible in a row, never both or
        // neither.
        EXPECT_EQ(icon->isVisible(), c.medal != nullptr);
        EXPECT_EQ(row->getChildByName("rankNum")->isVisible(), c.medal == nullptr);
        if (c.medal) {
            EXPECT_EQ(icon->getTextureName(), c.medal);
        }
        if (c.number) {
            EXPECT_EQ(textOf(dialog, c.row, "rankNum"), c.number);
        }
    }
}

TEST_F(RankDialogTest, OpeningAsksBothBoardsAndShowsTheDepthTabUpdating) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(DepthRank::getInstance()->getIsUpdating());
    EXPECT_TRUE(APMRank::getInstance()->getIsUpdating());
    EXPECT_EQ(dialog->getCurrentRank(), "depth");
    EXPECT_TRUE(tab(dialog, "btn_deep")->getSelected());
    EXPECT_FALSE(tab(dialog, "btn_speed")->getSelected());
    // The placeholder sits in the name label and the score label is empty, which is why nothing
    // follows the bar.
    EXPECT_EQ(rowsOf(dialog), std::vector<std::string>(RankDialog::kRowCount, "updating...|"));

    // The depth reply alone fills the rows; the shown tab does not wait for the speed board, which
    // is still updating.
    reply("depth rank update top 100", listReply("deep ", 100, 5000));
    EXPECT_EQ(rowsOf(dialog), expectedRows("deep ", 5000));
}

TEST_F(RankDialogTest, TheHiddenBoardIsDrawnOnlyWhenItsTabIsShown) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    reply("depth rank update top 100", listReply("deep ", 100, 5000));
    // News for the board that is not shown must leave the visible rows alone, or speed results
    // would appear under the depth tab.
    reply("APM rank update top 100", listReply("fast ", 100, 90));
    EXPECT_EQ(rowsOf(dialog), expectedRows("deep ", 5000)) << "the speed board's news waits";

    tapTab(dialog, "btn_speed");
    EXPECT_EQ(dialog->getCurrentRank(), "APM");
    EXPECT_FALSE(tab(dialog, "btn_deep")->getSelected());
    EXPECT_TRUE(tab(dialog, "btn_speed")->getSelected());
    // No reply came between the tap and this check, so the rows are drawn from what the speed
    // board had already stored.
    EXPECT_EQ(rowsOf(dialog), expectedRows("fast ", 90));

    // The same rule in the other direction: a newer depth list arrives while speed is shown, and
    // going back must draw the 6000 list and not the 5000 list that was on screen before.
    reply("depth rank update top 100", listReply("deeper ", 100, 6000));
    EXPECT_EQ(rowsOf(dialog), expectedRows("fast ", 90));
    tapTab(dialog, "btn_deep");
    EXPECT_EQ(rowsOf(dialog), expectedRows("deeper ", 6000));
    EXPECT_TRUE(tab(dialog, "btn_deep")->getSelected());
}

TEST_F(RankDialogTest, AShortListFillsItsRowsAndHidesTheRest) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    reply("depth rank update top 100", listReply("p", 2, 10));
    // Starts with all 100 rows hidden and then fills in the two that the reply covers. Rows past
    // the end must also lose the "updating..." text they showed while waiting.
    std::vector<std::string> expected(RankDialog::kRowCount, "<hidden>");
    expected[0] = "p0|10";
    expected[1] = "p1|9";
    EXPECT_EQ(rowsOf(dialog), expected);

    // A failed reply: the board stays as it was, and so do the rows.
    reply("depth rank update top 100", "{\"code\":5}");
    EXPECT_EQ(rowsOf(dialog), expected);
}

TEST_F(RankDialogTest, AnUnreachableServerSaysSoAndTheNextOpeningTriesAgain) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    // The failure event has one name for all requests and carries the tag of the failed one as its
    // payload; that tag is what ties the failure to the depth board.
    RapidEventManager::getInstance()->sendEvent(
        RapidEvent::create(events::kHttpRequestFailed.name, std::string("depth rank update top 100")));
    // After a failure the rows are hidden instead of left at "updating...", which would promise a
    // result that is not coming.
    EXPECT_EQ(rowsOf(dialog), std::vector<std::string>(RankDialog::kRowCount, "<hidden>"));
    auto* message = dynamic_cast<engine::Label*>(
        dialog->getUiContainer()->findDescendantByName(RankDialog::kMessageName));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->getString(), I18N::getString(RankDialog::kUnreachableText));

    // The boards outlive the dialog, so the failed state is still around when the second one
    // opens. The half second lets the first dialog finish closing, so the two do not overlap.
    DialogStack::getInstance()->pop();
    host.stepSeconds(0.5f);
    RankDialog* again = openRank();
    EXPECT_TRUE(DepthRank::getInstance()->getIsUpdating()) << "asked again";
    EXPECT_EQ(rowsOf(again), std::vector<std::string>(RankDialog::kRowCount, "updating...|"));
    reply("depth rank update top 100", listReply("deep ", 100, 5000));
    EXPECT_EQ(rowsOf(again), expectedRows("deep ", 5000));
    // The message label stays in the tree and is merely shown or hidden, so a successful reply has
    // to hide it again.
    EXPECT_FALSE(again->getUiContainer()->findDescendantByName(RankDialog::kMessageName)->isVisible());
}

TEST_F(RankDialogTest, ThePlayersOwnStandingShowsUnderTheListAlsoOutsideTheTop100) {
    UserData::getInstance()->setStringByTag("userName", "Mole");
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    // The player's row is a node of its own outside the list, present from the start but invisible
    // until a place is known.
    engine::Node* own = dialog->getUiContainer()->findDescendantByName(RankDialog::kOwnRowName);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->isVisible()) << "no place known yet";

    // Place 250 has no row among the 100, so the standing comes from this separate reply. The
    // reply carries no name; "Mole" is taken from the stored user name.
    reply("depth rank update self", "{\"code\":0,\"rank\":250,\"score\":77}");
    ASSERT_TRUE(own->isVisible());
    auto textIn = [own](const char* part) {
        return dynamic_cast<engine::Text*>(own->getChildByName(part))->getString();
    };
    EXPECT_EQ(textIn("rankNum"), "250");
    EXPECT_EQ(textIn("name"), "Mole");
    EXPECT_EQ(textIn("deep"), "77");
    // It lies below the list, not over its rows.
    const float ownTop = own->convertToWorldSpace({0, own->getContentSize().height}).y;
    // Both edges are turned into world space, as the two nodes need not share a parent. With y
    // growing upward, the top of the player's row may reach the list's bottom edge at most, with
    // half a unit left for rounding.
    const float listBottom = listOf(dialog)->convertToWorldSpace({0, 0}).y;
    EXPECT_LE(ownTop, listBottom + 0.5f);
}

TEST_F(RankDialogTest, TheLongestNamesStayOnOneLineLeftOfTheScore) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    const std::string longest = "挖挖挖挖挖挖挖挖挖挖挖挖挖挖挖挖";  // 16 characters, the name field's limit
    // The second name holds an escaped line break, which JSON parsing turns into a real one. It
    // must be shown as a space, because a two-line name would spill out of its row.
    reply("depth rank update top 100", "{\"code\":0,\"list\":[{\"name\":\"" + longest +
                                           "\",\"uid\":\"u\",\"score\":123456},{\"name\":\"Two\\nLines\","
                                           "\"uid\":\"v\",\"score\":1}],\"rank\":0,\"score\":0}");
    engine::Node* row = listOf(dialog)->getItem(0);
    auto* name = dynamic_cast<engine::Text*>(row->getChildByName("name"));
    auto* score = dynamic_cast<engine::Text*>(row->getChildByName("deep"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(score, nullptr);
    // The right edge of the name is compared with the left edge of the score in world space, so
    // the check holds wherever the two labels sit within the row.
    const float nameRight = name->convertToWorldSpace({name->getContentSize().width, 0}).x;
    const float scoreLeft = score->convertToWorldSpace({0, 0}).x;
    EXPECT_LT(nameRight, scoreLeft);
    EXPECT_TRUE(name->getString().ends_with("...")) << name->getString();
    EXPECT_EQ(textOf(dialog, 1, "name"), "Two Lines");
}

TEST_F(RankDialogTest, APressDraggedOffTheOtherTabLeavesOnlyTheShownTabSelected) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    const engine::Vec2 at = pointOf(dialog, "btn_speed");
    // The touch goes down on the other tab and is lifted 40 units away, so it is a cancelled press
    // and not a tap. The shown board must not change.
    host.touchDown(at);
    host.touchMove(at + engine::Vec2(0, 40));
    host.touchUp(at + engine::Vec2(0, 40));
    host.step(2);
    EXPECT_EQ(dialog->getCurrentRank(), "depth");
    for (const auto& [name, selected] : {std::pair{"btn_deep", true}, std::pair{"btn_speed", false}}) {
        SCOPED_TRACE(name);
        ButtonBase* button = tab(dialog, name);
        // For a tab the normal view holds the "selected" picture and the pressed view the
        // "unselected" one. A press swaps the views, so the pictures themselves are checked: after
        // the cancelled press the speed tab has to be back on its pressed view.
        EXPECT_EQ(button->getNormalView()->isVisible(), selected) << "the \"selected\" picture";
        EXPECT_EQ(button->getPressedView()->isVisible(), !selected) << "the \"unselected\" picture";
    }
}

TEST_F(RankDialogTest, TheDialogStopsListeningWhenItLeaves) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    // Holds a reference so that the rows can still be read once the dialog has left the scene.
    engine::RefPtr<RankDialog> kept(dialog);
    dialog->removeFromParent();
    host.step(1);
    // The board may still take this late reply, but the removed dialog must not redraw: its first
    // row keeps the placeholder it had on leaving.
    reply("depth rank update top 100", listReply("late ", 100, 100));
    EXPECT_EQ(textOf(dialog, 0, "name"), "updating...");
}

}  // namespace
