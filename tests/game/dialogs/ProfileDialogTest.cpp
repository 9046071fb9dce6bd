/*
 * Opens the profile card on a test host, taps its arrows and buttons or edits its name field, and
 * reads the result back from the labels and from the game's singletons. Values a test wants
 * displayed go into UserData, I18N or MapControlor before the card opens, because opening is what
 * puts them on the card. The static helpers for play time and language order are also called
 * directly, which covers edge values without opening a card.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/ProfileDialog.h"
#include "game/dialogs/RankDialog.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_nodes::nodeAt;
using dialog_test::DialogTest;

class ProfileDialogTest : public DialogTest {
protected:
    // Runs 0.3 seconds of frames after opening, so callers read and tap a card that has had time
    // to appear. The pointer is passed on unchecked; a test that wants a clear failure asserts it
    // first.
    ProfileDialog* openProfile() {
        ProfileDialog* dialog = open(ProfileDialog::create());
        host.stepSeconds(0.3f);
        return dialog;
    }
    // A node that is absent and a node that is not a Text both end as a null cast and give
    // "<missing>", so a wrong path shows up as a readable mismatch instead of a crash.
    std::string text(ProfileDialog* dialog, const std::string& name) {
        auto* node = dynamic_cast<engine::Text*>(nodeAt(dialog->getUiContainer(), "bgContainer/" + name));
        return node ? node->getString() : "<missing>";
    }
    // The order of names here is the order of the expected lists in the tests, starting with the
    // language's own name. Comparing them as one vector catches a title left behind by a language
    // switch.
    std::vector<std::string> titles(ProfileDialog* dialog) {
        std::vector<std::string> out;
        for (const char* name :
             {"lang", "title", "nameTitle", "digTitle", "speedTitle", "timePerSec", "timeTitle"})
            out.push_back(text(dialog, name));
        return out;
    }
};

TEST_F(ProfileDialogTest, TheCardShowsTheStoredStatisticsAfterRefreshingThem) {
    UserData* data = UserData::getInstance();
    data->setStringByTag("userName", "Mole");
    data->setIntByTag("topSpeed", 9);
    data->setIntByTag("playTime", 3725);
    // Set on the controller and not in UserData, so the card can show it only if opening copies it
    // over. The fraction is dropped: 40.6 shows as 40, where rounding would give 41.
    MapControlor::getInstance()->setDigPosition(40.6f);
    ProfileDialog* dialog = openProfile();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(titles(dialog), (std::vector<std::string>{"English", "Profile", "Name", "Depth", "Click speed",
                                                        "taps/s", "Play time"}));
    EXPECT_EQ(text(dialog, "deep"), "40") << "the depth is stored on opening";
    EXPECT_EQ(text(dialog, "speed"), "9");
    EXPECT_EQ(text(dialog, "time"), "01:02:05");
    auto* name = dynamic_cast<engine::TextField*>(nodeAt(dialog->getUiContainer(), "bgContainer/name"));
    EXPECT_EQ(name->getString(), "Mole");
    engine::Node* speed = nodeAt(dialog->getUiContainer(), "bgContainer/speed");
    // The unit label sits 10 to the right of the number's measured width, so a number with more
    // digits pushes it further along.
    EXPECT_FLOAT_EQ(nodeAt(dialog->getUiContainer(), "bgContainer/timePerSec")->getPositionX(),
                    speed->getPositionX() + speed->getContentSize().width + 10);
    EXPECT_EQ(commandCount("reportScore"), 2u) << "both leaderboards get the scores";
    EXPECT_TRUE(GameControlor::getInstance()->getPauseUpdate());
}

TEST_F(ProfileDialogTest, PlayTimeIsHoursMinutesSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Hours never roll over into days and may take three digits: 360000 / 3600 = 100. The 59 is
    // the last value before a minute is carried, and 3725 = 1 * 3600 + 2 * 60 + 5.
    for (const Case& c :
         {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3725, "01:02:05"}, Case{360000, "100:00:00"}})
        EXPECT_EQ(ProfileDialog::playTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(ProfileDialogTest, TheLanguageArrowsWrapAndEveryTitleFollows) {
    I18N::getInstance()->setLanguageType("zh");
    ProfileDialog* dialog = openProfile();
    EXPECT_EQ(text(dialog, "title"), "档案");
    // "zh" is the first supported language and "ms" the last, so one step left has to wrap around.
    host.tap(pointOf(dialog, "changeLangLeft"));
    EXPECT_EQ(I18N::getInstance()->getLanguageType(), "ms");
    EXPECT_EQ(titles(dialog), (std::vector<std::string>{"Bahasa Melayu", "Profil", "Nama", "Kedalaman",
                                                        "Kelajuan", "ketik/s", "Masa main"}));
    EXPECT_EQ(dialog->isActive(), true) << "switching the language keeps the card open";
    host.tap(pointOf(dialog, "changeLangRight"));
    EXPECT_EQ(I18N::getInstance()->getLanguageType(), "zh");

    const std::vector<std::string>& languages = I18N::getInstance()->getSupportLangs();
    std::string code = "ko";
    // Taking as many steps as there are languages must end where it began; a language that leads
    // nowhere or back too early would break the round.
    for (std::size_t i = 0; i < languages.size(); ++i) code = ProfileDialog::nextLanguage(languages, code);
    EXPECT_EQ(code, "ko");
    EXPECT_EQ(ProfileDialog::previousLanguage(languages, "zh"), "ms");
    EXPECT_EQ(ProfileDialog::nextLanguage(languages, "ms"), "zh");
    EXPECT_EQ(ProfileDialog::previousLanguage(languages, "xx"), "ms")
        << "an unknown language counts as past the end";
}

TEST_F(ProfileDialogTest, TheNicknameIsStoredWhenTheKeyboardGoesAndOnlyWhenItChanged) {
    UserData::getInstance()->setStringByTag("userName", "Mole");
    ProfileDialog* dialog = openProfile();
    auto* name = dynamic_cast<engine::TextField*>(nodeAt(dialog->getUiContainer(), "bgContainer/name"));
    ASSERT_NE(name, nullptr);
    // Opening the card itself writes to UserData, so the store is flushed before the edit.
    // Otherwise the dirty flag checked below could come from the opening.
    host.step(1);
    UserData::getInstance()->flush();
    name->attachWithIME();
    name->detachWithIME();
    EXPECT_FALSE(UserData::getInstance()->getDirty()) << "no change, nothing written";

    name->attachWithIME();
    // The text goes in at the end of the existing name, and its spaces are kept: "Mole" plus "
    // King " is stored as "Mole King ", with nothing trimmed.
    name->insertText(" King ");
    EXPECT_EQ(UserData::getInstance()->getStringByTag("userName", ""), "Mole")
        << "typing alone stores nothing";
    name->detachWithIME();
    EXPECT_EQ(UserData::getInstance()->getStringByTag("userName", ""), "Mole King ");
}

TEST_F(ProfileDialogTest, TheBackButtonClosesTheCardAndPlayGoesOn) {
    ProfileDialog* dialog = openProfile();
    host.tap(pointOf(dialog, "btn_fan_hui"));
    // Play resumes with the tap itself, before the closing time has run; leaving the scene is
    // checked 0.3 seconds later.
    EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());
    host.stepSeconds(0.3f);
    EXPECT_FALSE(inScene(dialog));
    EXPECT_TRUE(DialogStack::getInstance()->empty());
}

TEST_F(ProfileDialogTest, TheRankButtonOpensTheBoardsOverTheCard) {
    ProfileDialog* dialog = openProfile();
    // The second round matters: a rank button that stays blocked after its first use would pass a
    // single one.
    for (int tap = 0; tap < 2; ++tap) {
        host.tap(pointOf(dialog, "btn_rank"));
        host.stepSeconds(0.3f);
        ASSERT_NE(dynamic_cast<RankDialog*>(DialogStack::getInstance()->top()), nullptr);
        // The boards are a sibling of the card, not its child, so closing them leaves the card in
        // place.
        EXPECT_EQ(DialogStack::getInstance()->top()->getParent(), dialog->getParent());
        DialogStack::getInstance()->top()->onKeyBackTouched();
        host.stepSeconds(0.3f);
        EXPECT_EQ(DialogStack::getInstance()->top(), dialog) << "the card is back on top, and its button works again";
    }
}

}  // namespace
