// Every command of the bridge answered by the desktop services as a player on a computer
// expects, callbacks arriving in the next frame, and the headless answer table.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "desktop/DesktopTestSupport.h"
#include "support/LogCapture.h"

namespace platform_test {
namespace {

// Sends commands by name to the desktop services and checks their answer, the callbacks that
// arrive on a later host step, and the effects seen in the recording ui, the restarts or the files
// in the test's folder. makeServices builds another instance over the same folder, which plays the
// part of a later run or picks up a changed fixture setting. readFile returns an empty string for
// a file that cannot be opened.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopServicesTest : public DesktopFixture {};

// Commands whose whole effect is their answer.
struct AnswerCase {
    const char* what;
    // The row's complete set of locale variables; it replaces the previous row's, so nothing
    // carries over.
    std::map<std::string, std::string> environment;
    std::string command;
    std::string argument;
    std::string expected;
};

TEST_F(DesktopServicesTest, AnswersTheQuestionCommands) {
    // The locale rows fix the order of precedence: LC_ALL and LC_MESSAGES each come before LANG,
    // and a script named in the tag beats the region, so zh-Hans-TW is not traditional. In the
    // cipher row "Now is t" fills one block, so the answer holds two blocks: 16 bytes, or 24
    // Base64 characters.
    const AnswerCase cases[] = {
        {"app version", {}, "appVersion", "", QUARROW_APP_VERSION},
        {"game id setting", {}, "gameID", "", "quarrow-test"},
        {"Taiwan", {{"LANG", "zh_TW.UTF-8"}}, "isTraditionalChinese", "", "true"},
        {"Hong Kong in LC_ALL", {{"LC_ALL", "zh_HK"}}, "isTraditionalChinese", "", "true"},
        {"Macau", {{"LANG", "zh_MO.UTF-8"}}, "isTraditionalChinese", "", "true"},
        {"script named", {{"LANG", "zh-Hant"}}, "isTraditionalChinese", "", "true"},
        {"mainland", {{"LANG", "zh_CN.UTF-8"}}, "isTraditionalChinese", "", "false"},
        {"simplified script in Taiwan", {{"LANG", "zh-Hans-TW"}}, "isTraditionalChinese", "", "false"},
        {"LC_ALL wins over LANG",
         {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "zh_TW.UTF-8"}},
         "isTraditionalChinese",
         "",
         "false"},
        {"LC_MESSAGES before LANG",
         {{"LC_MESSAGES", "zh_TW"}, {"LANG", "en_GB"}},
         "isTraditionalChinese",
         "",
         "true"},
        {"no locale", {}, "isTraditionalChinese", "", "false"},
        {"cipher",
         {},
         "encryptDES&Base64",
         std::string("\x01\x23\x45\x67\x89\xab\xcd\xef", 8) + "#Now is t",
         "P6QOiphNSBUIb5oddMlNTg=="},
    };
    for (const auto& c : cases) {
        environment = c.environment;
        EXPECT_EQ(services->call(c.command, c.argument), c.expected) << c.what;
    }
}

TEST_F(DesktopServicesTest, BadInputAnswersEmptyWithALogLine) {
    const struct {
        std::string command;
        std::string argument;
        // A piece of text that the log must contain, not the whole line.
        std::string logged;
    } cases[] = {
        {"encryptDES&Base64", "short#text", "8-character key"},
        {"comfirmDialog", "{not json", "comfirmDialog"},
        {"comfirmDialog", "[\"key\"]", "comfirmDialog"},
        {"comfirmDialog", "{\"title\":\"no key\"}", "comfirmDialog"},
        {"reportScore", "DigDepth#12m", "reportScore"},
        {"reportScore", "#12", "reportScore"},
        {"reportScore", "DigDepth", "reportScore"},
        {"noSuchCommand", "", "noSuchCommand"},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so that a line logged for an earlier row cannot satisfy this
        // one.
        testsupport::LogCapture log;
        EXPECT_EQ(services->call(c.command, c.argument), "") << c.command << " " << c.argument;
        EXPECT_TRUE(log.contains(c.logged)) << c.command << " " << c.argument;
    }
    // Callbacks arrive on a step, so the absence of any can be judged only after the host has run.
    host.step(2);
    EXPECT_TRUE(callbacks.empty());
    EXPECT_TRUE(ui->confirmations.empty());
    // Shows that a malformed score is refused whole: "12m" is not stored as 12.
    EXPECT_TRUE(services->leaderboards().best().empty());
}

TEST_F(DesktopServicesTest, UidIsOneStableIdentityPerInstallation) {
    const std::string first = services->call("uid", "");
    // regex_match has to match the entire string, so this also fixes the length at 32 lower-case
    // hex digits.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    EXPECT_EQ(services->call("uid", ""), first);
    EXPECT_EQ(makeServices()->call("uid", ""), first) << "a new run reads the kept identity";

    fs::remove_all(folder());
    fs::create_directories(folder());
    // The folder was emptied without going through FileUtils, so its cached entries must go before
    // new services look for the kept identity.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_NE(makeServices()->call("uid", ""), first) << "another installation";
}

TEST_F(DesktopServicesTest, StandInsStartOnTheirCommands) {
    // The state before the commands is checked first; otherwise the checks after them could pass
    // without the commands doing anything.
    EXPECT_FALSE(services->isSignedIn());
    EXPECT_FALSE(services->areAdsStarted());
    EXPECT_EQ(services->analytics(), nullptr);

    EXPECT_EQ(services->call("authGameCenter", ""), "");
    EXPECT_EQ(services->call("UnityAdsInit", ""), "");
    EXPECT_EQ(services->call("TalkingDataInit", ""), "");
    EXPECT_TRUE(services->isSignedIn());
    EXPECT_TRUE(services->areAdsStarted());
    ASSERT_NE(services->analytics(), nullptr);
    EXPECT_EQ(services->analytics()->deviceId(), services->call("uid", ""));
    // The recorder still exists here, so the start line must reach the file at once and not wait
    // for the recorder to be destroyed.
    EXPECT_NE(readFile(folder() / platform::kAnalyticsFile).find("\"call\":\"start\""), std::string::npos);
}

struct VideoCase {
    const char* what;
    bool adsStarted;
    bool available;
    // What the ui reports when the video closes; rows in which no video is shown ignore it.
    std::string playerResult;
    std::string expectedAnswer;
    // Empty when the answer is empty: a video that was not shown must not report a close either.
    std::vector<Callback> expectedCallbacks;
};

TEST_F(DesktopServicesTest, VideoAdAnswersReadyAndReportsTheCloseInTheNextFrame) {
    const VideoCase cases[] = {
        {"watched", true, true, "completed", "isReady", {{"videoADClosed", "completed"}}},
        {"skipped", true, true, "skipped", "isReady", {{"videoADClosed", "skipped"}}},
        {"none to offer", true, false, "completed", "", {}},
        {"ad service not started", false, true, "completed", "", {}},
    };
    for (const auto& c : cases) {
        // The first three rows start the ad service, so the fourth needs new services to find it
        // not started.
        services = makeServices();
        callbacks.clear();
        if (c.adsStarted) services->call("UnityAdsInit", "");
        ui->videoAvailable = c.available;
        ui->videoResult = c.playerResult;
        EXPECT_EQ(services->call("showVideoAD", "video"), c.expectedAnswer) << c.what;
        // The caller must have its answer before the close is reported, so the callback waits for
        // the step below.
        EXPECT_TRUE(callbacks.empty()) << c.what << ": never inside the call";
        host.step();
        EXPECT_EQ(callbacks, c.expectedCallbacks) << c.what;
    }
}

TEST_F(DesktopServicesTest, ConfirmDialogShowsTheTextsAndAnswersUnderItsKey) {
    const std::string request =
        R"({"key":"replayDialog","title":"Again?","msg":"All progress goes.","cancel":"No","confirm":"Yes"})";
    for (const bool confirmed : {true, false}) {
        callbacks.clear();
        // Emptied on each pass, so that the size check below counts this pass's dialog alone.
        ui->confirmations.clear();
        ui->confirmAnswer = confirmed;
        EXPECT_EQ(services->call("comfirmDialog", request), "");
        EXPECT_TRUE(callbacks.empty());
        host.step();
        ASSERT_EQ(ui->confirmations.size(), 1u);
        EXPECT_EQ(ui->confirmations[0],
                  (platform::ConfirmRequest{"Again?", "All progress goes.", "No", "Yes"}));
        EXPECT_EQ(callbacks, (std::vector<Callback>{{"replayDialog", confirmed ? "confirm" : "cancel"}}));
    }
    callbacks.clear();
    ui->confirmAnswer = true;
    // The key alone is enough, while the title without a key is refused in the bad-input test. The
    // callback takes its name from this key, so it is not fixed to "replayDialog".
    services->call("comfirmDialog", R"({"key":"otherDialog"})");
    host.step();
    EXPECT_EQ(callbacks, (std::vector<Callback>{{"otherDialog", "confirm"}})) << "the key names the callback";
}

TEST_F(DesktopServicesTest, RebootRestartsWithTheSavedArguments) {
    EXPECT_EQ(services->call("reboot", ""), "");
    // The command's own argument is empty, so this list comes from what the services were set up
    // with.
    EXPECT_EQ(restarts, (std::vector<std::vector<std::string>>{{"quarrow", "--lang", "en"}}));
}

TEST_F(DesktopServicesTest, ShareCopiesTheTextAndPointsAtThePictureOnceItExists) {
    services->call("shareBySystem", "I dug 120 m!\nhttps://example.org/quarrow");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next share looks for it.
    std::ofstream(folder() / "share2.png") << "png";
    services->call("shareBySystem", "again");
    ASSERT_EQ(ui->shares.size(), 2u);
    // The picture did not exist at the first share, so the path is empty and the text is shared
    // alone.
    EXPECT_EQ(ui->shares[0], (platform::HeadlessUi::Share{"I dug 120 m!\nhttps://example.org/quarrow", ""}));
    EXPECT_EQ(ui->shares[1], (platform::HeadlessUi::Share{"again", (folder() / "share2.png").string()}));
    EXPECT_EQ(ui->clipboard, "again");
}

TEST_F(DesktopServicesTest, ASharedPictureIsKeptInThePicturesFolderUnderANameOfItsOwn) {
    // The empty last part makes the path end in a separator, which the checks below need because
    // they append the file name directly.
    picturesFolder = (folder() / "Pictures" / "").string();
    services = makeServices();
    services->call("shareBySystem", "none yet");
    std::ofstream(folder() / "share2.png") << "card one";
    services->call("shareBySystem", "first");
    // Overwrites the same source file, as a second card would. The first copy must keep its
    // contents, which the last checks confirm by reading both.
    std::ofstream(folder() / "share2.png") << "card two";
    services->call("shareBySystem", "second");
    ASSERT_EQ(ui->shares.size(), 3u);
    EXPECT_EQ(ui->shares[0].picturePath, "");
    // The numbers count the kept pictures, not the shares: the first share had no picture and used
    // up no number.
    EXPECT_EQ(ui->shares[1].picturePath, picturesFolder + "Quarrow 1.png");
    EXPECT_EQ(ui->shares[2].picturePath, picturesFolder + "Quarrow 2.png");
    EXPECT_EQ(readFile(picturesFolder + "Quarrow 1.png"), "card one");
    EXPECT_EQ(readFile(picturesFolder + "Quarrow 2.png"), "card two");
}

TEST_F(DesktopServicesTest, APicturesFolderThatCannotBeMadeLeavesThePictureWhereTheGameWroteIt) {
    // A regular file stands where a parent folder would be needed, so creating the folder fails
    // whatever rights the user running the test has.
    std::ofstream(folder() / "file") << "in the way";
    picturesFolder = (folder() / "file" / "Pictures" / "").string();
    services = makeServices();
    std::ofstream(folder() / "share2.png") << "card";
    testsupport::LogCapture logs;
    services->call("shareBySystem", "text");
    ASSERT_EQ(ui->shares.size(), 1u);
    // Falls back to the original path, so the share still goes out with its picture.
    EXPECT_EQ(ui->shares[0].picturePath, (folder() / "share2.png").string());
    EXPECT_TRUE(logs.contains("cannot be kept"));
}

TEST_F(DesktopServicesTest, LeaderboardsKeepTheBestScorePerBoardAcrossRuns) {
    // Mixes the boards and puts lower scores after higher ones: DigDepth gets 120, 80 and -5 and
    // keeps 120, while ClickSpeed rises from 9 to 11.
    for (const char* report :
         {"DigDepth#120", "ClickSpeed#9", "DigDepth#80", "ClickSpeed#11", "DigDepth#-5"}) {
        EXPECT_EQ(services->call("reportScore", report), "");
    }
    const auto later = makeServices();
    EXPECT_EQ(later->call("showLeaderBoard", ""), "");
    ASSERT_EQ(ui->leaderboardViews.size(), 1u);
    // DigDepth was reported first but ClickSpeed is listed first, so the view does not follow the
    // order of the reports.
    EXPECT_EQ(ui->leaderboardViews[0],
              (std::vector<platform::BoardScore>{{"ClickSpeed", 11}, {"DigDepth", 120}}));

    // Damages the file under an instance that has already shown the boards. The later result of 3,
    // not 120, means that a report starts from the file and not from scores held in memory.
    std::ofstream(folder() / platform::kLeaderboardsFile) << "{broken";
    engine::FileUtils::getInstance()->purgeCachedEntries();
    testsupport::LogCapture log;
    later->call("reportScore", "DigDepth#3");
    EXPECT_TRUE(log.contains("unreadable"));
    EXPECT_EQ(later->leaderboards().best("DigDepth"), 3) << "an unreadable file starts the boards afresh";
}

TEST_F(DesktopServicesTest, SetAnswersReplaceEveryServiceUntilCleared) {
    const char* commands[] = {
        "authGameCenter", "UnityAdsInit",    "uid",         "TalkingDataInit", "isTraditionalChinese",
        "appVersion",     "showLeaderBoard", "reportScore", "gameID",          "encryptDES&Base64",
        "showVideoAD",    "comfirmDialog",   "reboot",      "shareBySystem"};
    // Each answer carries the name of its command, so an answer given to the wrong command would
    // show up.
    for (const char* command : commands) services->setAnswer(command, std::string("set:") + command);
    for (const char* command : commands) {
        // This argument is a valid comfirmDialog request, so if the real service ran as well, it
        // would leave a callback for the step below to deliver.
        EXPECT_EQ(services->call(command, R"({"key":"k"})"), std::string("set:") + command);
    }
    host.step();
    EXPECT_TRUE(restarts.empty()) << "a set answer runs no service";
    EXPECT_TRUE(callbacks.empty());
    EXPECT_TRUE(ui->shares.empty());
    EXPECT_FALSE(services->isSignedIn());

    // Clears one answer only: appVersion goes back to its service while gameID keeps the set text.
    services->clearAnswer("appVersion");
    EXPECT_EQ(services->call("appVersion", ""), QUARROW_APP_VERSION);
    EXPECT_EQ(services->call("gameID", ""), "set:gameID");
}

}  // namespace
}  // namespace platform_test
