// The rank dialog: its medal and number decoration, the "updating..." rows while a board
// refreshes, the tabs, and a hidden board that is drawn only when its tab is chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/RankDialog.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/ui/ButtonBase.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_nodes::nodeAt;

// A top-100 reply of `rows` players named `prefix` 0, 1, ... with falling scores from `top`.
std::string listReply(const std::string& prefix, int rows, int top) {
    std::string list;
    for (int i = 0; i < rows; ++i) {
        if (i > 0) list += ",";
        list += "{\"name\":\"" + prefix + std::to_string(i) + "\",\"uid\":\"u" + std::to_string(i) +
                "\",\"score\":" + std::to_string(top - i) + "}";
    }
    return "{\"code\":0,\"list\":[" + list + "],\"rank\":0,\"score\":0}";
}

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

    RankDialog* openRank() {
        RankDialog* dialog = open(RankDialog::create());
        host.step(30);  // the zoom-in
        return dialog;
    }

    // What a server reply does: the event named by the request's tag.
    static void reply(const std::string& tag, const std::string& body) {
        RapidEventManager::getInstance()->sendEvent(RapidEvent::create(tag, body));
    }

    static engine::ListView* listOf(RankDialog* dialog) {
        return dynamic_cast<engine::ListView*>(nodeAt(dialog->getUiContainer(), "bgContainer/scrollView"));
    }
    static std::string textOf(RankDialog* dialog, int row, const char* part) {
        auto* text = dynamic_cast<engine::Text*>(listOf(dialog)->getItem(row)->getChildByName(part));
        return text ? text->getString() : "<no text " + std::string(part) + ">";
    }
    // "name|deep" for every row.
    static std::vector<std::string> rowsOf(RankDialog* dialog) {
        std::vector<std::string> rows;
        for (int i = 0; i < RankDialog::kRowCount; ++i) {
            rows.push_back(listOf(dialog)->getItem(i)->isVisible()
                               ? textOf(dialog, i, "name") + "|" + textOf(dialog, i, "deep")
                               : "<hidden>");
        }
        return rows;
    }
    static std::vector<std::string> expectedRows(const std::string& prefix, int top) {
        std::vector<std::string> rows;
        for (int i = 0; i < RankDialog::kRowCount; ++i)
            rows.push_back(prefix + std::to_string(i) + "|" + std::to_string(top - i));
        return rows;
    }
    static ButtonBase* tab(RankDialog* dialog, const char* name) {
        return dynamic_cast<ButtonBase*>(dialog->getUiContainer()->findDescendantByName(name));
    }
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
    for (const Case& c :
         {Case{0, "icon_jin.png", nullptr}, Case{1, "icon_yin.png", nullptr},
          Case{2, "icon_tong.png", nullptr}, Case{3, nullptr, "4"}, Case{99, nullptr, "100"}}) {
        SCOPED_TRACE(c.row);
        engine::Node* row = listOf(dialog)->getItem(c.row);
        auto* icon = dynamic_cast<engine::ImageView*>(row->getChildByName("icon"));
        ASSERT_NE(icon, nullptr);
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
    EXPECT_EQ(rowsOf(dialog), std::vector<std::string>(RankDialog::kRowCount, "updating...|"));

    reply("depth rank update top 100", listReply("deep ", 100, 5000));
    EXPECT_EQ(rowsOf(dialog), expectedRows("deep ", 5000));
}

TEST_F(RankDialogTest, TheHiddenBoardIsDrawnOnlyWhenItsTabIsShown) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    reply("depth rank update top 100", listReply("deep ", 100, 5000));
    reply("APM rank update top 100", listReply("fast ", 100, 90));
    EXPECT_EQ(rowsOf(dialog), expectedRows("deep ", 5000)) << "the speed board's news waits";

    tapTab(dialog, "btn_speed");
    EXPECT_EQ(dialog->getCurrentRank(), "APM");
    EXPECT_FALSE(tab(dialog, "btn_deep")->getSelected());
    EXPECT_TRUE(tab(dialog, "btn_speed")->getSelected());
    EXPECT_EQ(rowsOf(dialog), expectedRows("fast ", 90));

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
    std::vector<std::string> expected(RankDialog::kRowCount, "<hidden>");
    expected[0] = "p0|10";
    expected[1] = "p1|9";
    EXPECT_EQ(rowsOf(dialog), expected);

    // A failed reply: the board stays as it was, and so do the rows.
    reply("depth rank update top 100", "{\"code\":5}");
    EXPECT_EQ(rowsOf(dialog), expected);
}

TEST_F(RankDialogTest, TheDialogStopsListeningWhenItLeaves) {
    RankDialog* dialog = openRank();
    ASSERT_NE(dialog, nullptr);
    engine::RefPtr<RankDialog> kept(dialog);
    dialog->removeFromParent();
    host.step(1);
    reply("depth rank update top 100", listReply("late ", 100, 100));
    EXPECT_EQ(textOf(dialog, 0, "name"), "updating...");
}

}  // namespace
