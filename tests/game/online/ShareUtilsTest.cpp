/*
 * Checks what sharing writes to disk and sends to the platform, and how the dialog texts are
 * formatted. The sharing tests start from DialogTest's fixture and read the recorded commands to
 * see the message sent, while copies of the picture are looked up in the writable folder. The
 * formatting test needs no fixture, since it only compares returned strings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/FileUtils.h"
#include "game/base/DialogTextFormat.h"
#include "game/online/ShareUtils.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_test::DialogTest;

TEST_F(DialogTest, SharingCopiesThePictureOnceAndSendsTheDepthWithTheStoreLink) {
    // Position 12.7 has to come out as 120 m, not 127: the fraction is dropped before the scaling
    // by ten.
    MapControlor::getInstance()->setDigPosition(12.7f);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string copy = files->getWritablePath() + ShareUtils::kPictureFile;
    ASSERT_FALSE(files->isFileExist(copy));

    ShareUtils::shareEarth({1, 2});
    ASSERT_TRUE(files->isFileExist(copy));
    EXPECT_EQ(files->getDataFromFile(copy), files->getDataFromFile(ShareUtils::kPictureFile));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0],
              std::make_pair(std::string("shareBySystem"),
                             std::string("I have dug 120 m down!\nhttps://store.example/quarrow")));

    // A copy already there is kept as it is.
    files->writeStringToFile("kept", copy);
    ShareUtils::shareProp("lv2", {0, 0});
    EXPECT_EQ(files->getStringFromFile(copy), "kept");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1], commands[0]) << "a tool shares the same message";
}

TEST_F(DialogTest, SharingWithoutASettingOrPictureStillSends) {
    // An empty document leaves no store link to read, and the search path below replaces the
    // fixture's own. The command must still go out, with the lack of the link only logged.
    JsonManager::getInstance()->parseJson(ShareUtils::kSettingsFile, "{}");
    engine::FileUtils::getInstance()->setSearchPaths({dialog_test::fixtures("world").string()});
    I18N::getInstance()->setLanguageType("ru");
    ShareUtils::shareEarth({0, 0});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, "shareBySystem");
    EXPECT_TRUE(log.contains("storeLink"));
}

TEST(DialogTextFormat, OnlyTheFirstConversionOfTheRightKindTakesTheArgument) {
    struct Case {
        const char* format;
        const char* result;
    };
    // "%03d|%d" shows both rules: the first conversion takes 7 with its padding, and the second
    // stays as text.
    for (const Case& c :
         {Case{"%d m", "7 m"}, Case{"%03d|%d", "007|%d"}, Case{"%s and %d", "%s and 7"},
          Case{"100%% %i", "100% 7"}, Case{"no number", "no number"}, Case{"end %", "end %"}}) {
        EXPECT_EQ(dialog_text::formatInt(c.format, 7), c.result) << c.format;
    }
    EXPECT_EQ(dialog_text::formatString("v%s (%d)", "1.2"), "v1.2 (%d)");
    const std::string longText(200, 'x');
    EXPECT_EQ(dialog_text::formatInt(longText + "%d", 1).size(), dialog_text::kMaxFormattedLength);
    // A cut never splits a character: 60 two-byte letters hold 118 bytes within the limit.
    std::string cyrillic;
    // 70 letters make 140 bytes; the 118 kept are 59 whole letters.
    for (int i = 0; i < 70; ++i) cyrillic += "ж";
    EXPECT_EQ(dialog_text::limitLength(cyrillic).size(), 118u);
}

}  // namespace
