/*
 * Follows the player's data from loading through change and save to the next start. The first
 * userData() call reads the saved or shipped copy and adds what only the template has; setters
 * then change the tree in memory and mark it dirty. A frame or a flush hands a snapshot to the
 * store, whose save thread passes it to the file writer that the fixture counts. Integers and
 * flags lie in the tree XORed with a mask made from their key, so tests compare raw values against
 * that mask. Files must be in place before the first userData() call.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/data/ScrambledStorage.h"
#include "game/data/UserData.h"
#include "game/data/UserDataCodec.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

using data_test::LogCapture;
using data_test::parse;

// Template numbers are plain: coin is 10 here and is masked only when it is merged, which makes it
// 109 in the saved file.
constexpr const char* kTemplate = R"({
    "coin": 10,
    "stringByTag": {"originName": "Digger", "language": ""},
    "IntByTag": {},
    "BoolByTag": {}
})";

TEST(UserDataCodecTest, MaskIsTheSignedFirstBytePlusTheLength) {
    struct Case {
        const char* key;
        std::int32_t mask;
    };
    // 'p' is 112, so position gets 120. The length counts bytes: the last key is one character of
    // three UTF-8 bytes, and its first byte 0xE4, 228 unsigned, is -28 as a signed char, which
    // makes the mask -25.
    const std::vector<Case> cases = {
        {"position", 'p' + 8},
        {"bombUseNum", 'b' + 10},
        {"first Play", 'f' + 10},
        {"a", 'a' + 1},
        {"", 0},
        {"\xE4\xB8\xAD", -28 + 3},  // a first byte above 127 counts as negative
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        EXPECT_EQ(UserDataCodec::mask(testCase.key), testCase.mask);
        EXPECT_EQ(UserDataCodec::applyMask(testCase.key, 3), 3 ^ testCase.mask);
        // XOR undoes itself, so one function both masks and unmasks, for negative values too.
        EXPECT_EQ(UserDataCodec::applyMask(testCase.key, UserDataCodec::applyMask(testCase.key, -77)), -77);
    }
}

TEST(UserDataCodecTest, BooleansAreRandomNumbersOfTheRightParity) {
    srand48(20240611);  // The app never seeds; the test does, to be repeatable.
    for (const bool value : {true, false}) {
        SCOPED_TRACE(value);
        std::set<std::int32_t> seen;
        for (int i = 0; i < 200; ++i) {
            const std::int32_t encoded = UserDataCodec::encodeBool(value);
            EXPECT_GE(encoded, 0);
            EXPECT_LE(encoded, 100);
            EXPECT_EQ(encoded % 2 == 1, value);
            EXPECT_EQ(UserDataCodec::decodeBool(encoded), value);
            seen.insert(encoded);
        }
        // Between 0 and 100 there are 51 even and 50 odd numbers, so 200 draws should show far
        // more than 20 different ones; a fixed 0 or 1 would fail here.
        EXPECT_GT(seen.size(), 20u);
    }
    struct Case {
        std::int32_t encoded;
        bool value;
    };
    // Decoding also has to answer for numbers outside 0 to 100. In C++ -1 % 2 is -1, not 1, so a
    // test for a remainder of 1 takes negative odd numbers as false.
    for (const auto& testCase : std::vector<Case>{{0, false},
                                                  {1, true},
                                                  {100, false},
                                                  {101, true},
                                                  {-1, false},
                                                  {-2, false},
                                                  {std::numeric_limits<std::int32_t>::max(), true}}) {
        EXPECT_EQ(UserDataCodec::decodeBool(testCase.encoded), testCase.value) << testCase.encoded;
    }
}

// The game's set-up: a template and an empty shipped copy among the resources, nothing saved.
class UserDataTest : public data_test::StoreTest {
protected:
    // The base fixture comes first because the folders written to here are its own. An instance
    // left over would have read its files already, so it goes before they are written.
    void SetUp() override {
        StoreTest::SetUp();
        UserData::destroyInstance();
        data_test::writeBytes(resources() / UserData::kTemplateFileName, std::string(kTemplate));
        data_test::writeBytes(resources() / UserData::kFileName, std::string("{}"));
        countSaves();
    }
    void TearDown() override {
        UserData::destroyInstance();
        StoreTest::TearDown();
    }

    // Saves go to disk as usual and are counted.
    void countSaves() {
        store().setFileWriter(
            [this](const engine::Data& bytes, const std::string& path, std::string& reason) {
                ++saves;
                return files().writeDataToFile(bytes, path, reason);
            });
    }
    // Frames, and then whatever they handed to the save thread is written.
    void frames(int count = 1) {
        // All the steps run before the wait, so frames(3) is not the same as three calls of
        // frames(): only separate calls make sure that each frame finds the save of the frame
        // before it settled.
        host.step(count);
        store().waitForSaves();
    }
    // What the next start of the app sees.
    void restart() {
        // Both singletons go, so nothing held in memory can stand in for the file. The new store
        // does not have the counting writer, so it is set again; the count itself is not reset.
        UserData::destroyInstance();
        JsonManager::deleteInstance();
        countSaves();
    }
    // Puts the file there without going through the store, in the scrambled form a real save has.
    // It shows only in an instance created afterwards.
    void writeSavedCopy(const std::string& text) {
        data_test::writeBytes(writable() / UserData::kFileName,
                              ScrambledStorage::scramble(UserData::kFileName, text));
    }
    // The first call after SetUp or restart creates the instance and loads the files, so even a
    // bare userData() has effects.
    static UserData& userData() { return *UserData::getInstance(); }
    rapidjson::Document saved() const { return parse(readSaved(UserData::kFileName)); }

    engine::HeadlessHost host;
    // Counted on the save thread.
    std::atomic<int> saves = 0;
};

TEST_F(UserDataTest, ReadingAMissingKeyAddsItsDefaultMaskedAndSavesNextFrame) {
    EXPECT_EQ(userData().getIntByTag("position", 0), 0);
    // The stored form of zero is the mask itself: 0 ^ 120 is 120.
    EXPECT_EQ(userData().getJsonData()["IntByTag"]["position"], rapidjson::Value(0 ^ ('p' + 8)));
    EXPECT_TRUE(userData().getDirty());
    EXPECT_EQ(saves, 0);

    frames();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(userData().getDirty());
    EXPECT_EQ(saved()["IntByTag"]["position"], rapidjson::Value('p' + 8));
    frames(3);
    EXPECT_EQ(saves, 1);
}

TEST_F(UserDataTest, IntegersAreStoredMasked) {
    userData().setIntByTag("bombUseNum", 3);
    EXPECT_EQ(userData().getIntByTag("bombUseNum", 0), 3);
    frames();
    EXPECT_EQ(saved()["IntByTag"]["bombUseNum"], rapidjson::Value(3 ^ ('b' + 10)));
}

TEST_F(UserDataTest, ValuesOfEveryKindSurviveARestart) {
    struct Case {
        const char* key;
        std::function<void(UserData&)> set;
        std::function<void(UserData&)> check;
    };
    // The checks pass defaults that differ from the values set, so a lost value cannot pass for a
    // kept one; only the last case sets nothing and relies on its default. The smallest integer is
    // there because XOR keeps all 32 bits, where an added mask could overflow.
    const std::vector<Case> cases = {
        {"userName", [](UserData& u) { u.setStringByTag("userName", "Ada \"the digger\" 挖"); },
         [](UserData& u) { EXPECT_EQ(u.getStringByTag("userName", ""), "Ada \"the digger\" 挖"); }},
        {"topSpeed", [](UserData& u) { u.setIntByTag("topSpeed", 17); },
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("topSpeed", 0), 17); }},
        {"idleTime", [](UserData& u) { u.setIntByTag("idleTime", std::numeric_limits<std::int32_t>::min()); },
         [](UserData& u) {
             EXPECT_EQ(u.getIntByTag("idleTime", 0), std::numeric_limits<std::int32_t>::min());
         }},
        {"show bomb", [](UserData& u) { u.setBoolByTag("show bomb", true); },
         [](UserData& u) { EXPECT_TRUE(u.getBoolByTag("show bomb", false)); }},
        {"use bomb", [](UserData& u) { u.setBoolByTag("use bomb", false); },
         [](UserData& u) { EXPECT_FALSE(u.getBoolByTag("use bomb", true)); }},
        {"speed ratio", [](UserData& u) { u.setFloatAutoAdd("", "speed ratio", 0.75f); },
         [](UserData& u) { EXPECT_FLOAT_EQ(u.getFloat("", "speed ratio"), 0.75f); }},
        {"a key with a default", [](UserData&) {},
         [](UserData& u) { EXPECT_TRUE(u.getBoolByTag("prop_shovel_actived", true)); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        testCase.set(userData());
        // Once from memory and once more, after the restart, from the file.
        testCase.check(userData());
        frames();
        restart();
        testCase.check(userData());
    }
}

TEST_F(UserDataTest, TheSameBooleanIsStoredAsDifferentNumbers) {
    srand48(7);
    std::set<std::int32_t> stored;
    for (int i = 0; i < 10; ++i) {
        userData().setBoolByTag("first Play", true);
        EXPECT_TRUE(userData().getBoolByTag("first Play", false));
        // The number under the key varies although the flag does not, so whether a flag has
        // changed must be judged on the decoded value. Setting the same flag again must not make
        // the data dirty, as SettingAValueItAlreadyHasCostsNoSave expects.
        const std::int32_t raw = userData().getJsonData()["BoolByTag"]["first Play"].GetInt();
        EXPECT_TRUE(UserDataCodec::decodeBool(UserDataCodec::applyMask("first Play", raw)));
        stored.insert(raw);
    }
    EXPECT_GT(stored.size(), 1u);
}

TEST_F(UserDataTest, ChangesWithinOneFrameGiveOneSaveAndAPausedEngineSavesOnlyWhenAsked) {
    // Loading adds the template's values to the empty copy, which needs a save of its own; it is
    // settled here so that the counts below start level.
    userData();
    frames();
    const int afterStart = saves;

    userData().setIntByTag("totalTouch", 5);
    userData().setBoolByTag("firstNPC", true);
    userData().setStringByTag("language", "de");
    frames();
    EXPECT_EQ(saves, afterStart + 1);
    frames(2);
    EXPECT_EQ(saves, afterStart + 1);

    // A paused engine still steps but does not run the save. A flush does not depend on frames,
    // and it waits for the write, so the count and the file can be read right after it.
    engine::Director::getInstance()->pause();
    userData().setIntByTag("totalTouch", 6);
    frames(2);
    EXPECT_EQ(saves, afterStart + 1);
    userData().flush();
    EXPECT_EQ(saves, afterStart + 2);
    EXPECT_EQ(saved()["IntByTag"]["totalTouch"], rapidjson::Value(6 ^ ('t' + 10)));
    engine::Director::getInstance()->resume();
}

TEST_F(UserDataTest, SavesThatStartToFailAreAnnouncedOnceAndSoIsTheFirstThatWorksAgain) {
    std::atomic<bool> diskFull = false;
    store().setFileWriter([&](const engine::Data& bytes, const std::string& path, std::string& reason) {
        ++saves;
        return !diskFull && files().writeDataToFile(bytes, path, reason);
    });
    std::vector<std::string> sent;
    // The observer belongs to a singleton and this one refers to a local vector, so the previous
    // one has to be put back before the test ends.
    const auto previous = RapidEventManager::getInstance()->setSendObserver(
        [&sent](const RapidEvent& event) { sent.push_back(event.name); });
    userData().setIntByTag("totalTouch", 1);
    frames();
    EXPECT_TRUE(sent.empty()) << "a working save says nothing";

    diskFull = true;
    for (int touches = 2; touches <= 4; ++touches) {
        userData().setIntByTag("totalTouch", touches);
        frames();
    }
    EXPECT_TRUE(userData().getSaveFailing());
    EXPECT_EQ(sent, std::vector<std::string>{events::kSaveFailed.name});
    EXPECT_EQ(saved()["IntByTag"]["totalTouch"], rapidjson::Value(1 ^ ('t' + 10))) << "the old copy stays";

    diskFull = false;
    userData().setIntByTag("totalTouch", 5);
    // Separate calls, because a frame can only learn the outcome of a save that has settled: the
    // first one writes, and a later one can find the success and send the event.
    for (int frame = 0; frame < 3; ++frame) frames();
    EXPECT_FALSE(userData().getSaveFailing());
    EXPECT_EQ(sent, (std::vector<std::string>{events::kSaveFailed.name, events::kSaveRecovered.name}));
    EXPECT_EQ(saved()["IntByTag"]["totalTouch"], rapidjson::Value(5 ^ ('t' + 10)));
    RapidEventManager::getInstance()->setSendObserver(previous);
}

TEST_F(UserDataTest, TemplateMergeAddsWhatIsNewAndTouchesNothingElse) {
    data_test::writeBytes(resources() / UserData::kTemplateFileName, std::string(R"({
        "coin": 10,
        "stringByTag": {"originName": "Digger", "userName": "template name"},
        "IntByTag": {"position": 0, "newKey": 5},
        "BoolByTag": {},
        "extra": {"deep": 1}
    })"));
    // Saved integers are masked already, 7 ^ 120 being 127, and must come through the merge as
    // they are. Only what the template adds is masked on the way: newKey becomes 5 ^ 116, or 113.
    const std::int32_t position = 7 ^ ('p' + 8);
    writeSavedCopy(R"({"stringByTag": {"userName": "Ada"}, "IntByTag": {"position": )" +
                   std::to_string(position) + R"(, "oldKey": 1}, "BoolByTag": {}, "legacy": true})");

    EXPECT_EQ(userData().getIntByTag("position", 0), 7);
    EXPECT_EQ(userData().getStringByTag("userName", ""), "Ada");
    EXPECT_EQ(userData().getStringByTag("originName", ""), "Digger");
    EXPECT_EQ(userData().getIntByTag("newKey", 0), 5);
    EXPECT_EQ(userData().getInt("", "coin"), 10);
    EXPECT_EQ(userData().getInt("extra", "deep"), 1);

    frames();
    const rapidjson::Document file = saved();
    EXPECT_EQ(file["IntByTag"]["newKey"], rapidjson::Value(5 ^ ('n' + 6)));
    EXPECT_EQ(file["coin"], rapidjson::Value(10 ^ ('c' + 4)));
    EXPECT_EQ(file["IntByTag"]["oldKey"], rapidjson::Value(1));
    EXPECT_EQ(file["legacy"], rapidjson::Value(true));
    std::vector<std::string> order;
    for (const auto& member : file.GetObject()) order.emplace_back(member.name.GetString());
    // Members already in the saved copy keep their order, and the template's new ones follow in
    // the template's order.
    EXPECT_EQ(order,
              (std::vector<std::string>{"stringByTag", "IntByTag", "BoolByTag", "legacy", "coin", "extra"}));
}

TEST_F(UserDataTest, ACompleteFileStartsCleanAndIsNotRewritten) {
    // 109 is 10 ^ 103, the masked coin. Every key of the template is present, and that is enough:
    // a language other than the template's empty one is no reason to merge or save.
    writeSavedCopy(R"({"coin": 109, "stringByTag": {"originName": "Digger", "language": "fr"},
                       "IntByTag": {}, "BoolByTag": {}})");
    EXPECT_FALSE(userData().getDirty());
    frames(2);
    EXPECT_EQ(saves, 0);
}

TEST_F(UserDataTest, AnUnreadableSavedCopyIsKeptAsideAndTheGameStarts) {
    const engine::Data stored =
        ScrambledStorage::scramble(UserData::kFileName, R"({"IntByTag": {"position": 1}})");
    struct Case {
        const char* title;
        engine::Data onDisk;
    };
    // Half a stored copy has lost the trailer at its end, so its bytes are passed on still
    // scrambled and do not parse. The array and the null do parse, but the data has to be an
    // object to hold sections.
    const std::vector<Case> cases = {
        {"text that is no JSON", engine::toData("this is not json")},
        {"an empty file", engine::toData("")},
        {"a stored array", ScrambledStorage::scramble(UserData::kFileName, "[1, 2]")},
        {"a stored null", ScrambledStorage::scramble(UserData::kFileName, "null")},
        {"a stored copy cut in half", engine::Data(stored.begin(), stored.begin() + stored.size() / 2)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        // The round before left a new save and a backup behind. The old instance goes first and
        // then the folder is emptied, so the one backup found below belongs to this round.
        restart();
        for (const auto& entry : data_test::fs::directory_iterator(writable()))
            data_test::fs::remove(entry.path());
        data_test::writeBytes(writable() / UserData::kFileName, testCase.onDisk);

        LogCapture log;
        ASSERT_TRUE(userData().getJsonData().IsObject());
        EXPECT_EQ(userData().getStringByTag("originName", ""), "Digger");
        EXPECT_EQ(userData().getIntByTag("position", 3), 3);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("QuarrowUserData.json is not a JSON object"), std::string::npos)
            << log.lines[0];

        std::vector<data_test::fs::path> backups;
        for (const auto& entry : data_test::fs::directory_iterator(writable())) {
            if (entry.path().filename().string().starts_with("QuarrowUserData.json.unreadable-")) {
                backups.push_back(entry.path());
            }
        }
        ASSERT_EQ(backups.size(), 1u);
        // The backup has to match the file byte for byte, because the next save overwrites the
        // unreadable original.
        EXPECT_EQ(data_test::readBytes(backups[0]), testCase.onDisk);
        EXPECT_NE(log.lines[0].find(backups[0].string()), std::string::npos);

        frames();
        EXPECT_EQ(saved()["IntByTag"]["position"], rapidjson::Value(3 ^ ('p' + 8)));
    }
}

TEST_F(UserDataTest, WithoutTemplateOrShippedCopyTheGameStillStarts) {
    data_test::fs::remove(resources() / UserData::kTemplateFileName);
    data_test::fs::remove(resources() / UserData::kFileName);
    EXPECT_EQ(userData().getIntByTag("position", 4), 4);
    EXPECT_FALSE(userData().getBoolByTag("first touch", false));
    frames();
    EXPECT_EQ(saved()["IntByTag"]["position"], rapidjson::Value(4 ^ ('p' + 8)));
}

TEST_F(UserDataTest, CoinsNeverGoBelowZero) {
    struct Step {
        std::int32_t delta;
        bool accepted;
        std::int32_t coins;
    };
    // The template starts the count at 10: 10 + 5 is 15, 15 - 20 would be -5 and is refused whole,
    // and 15 - 15 may reach zero. At the largest 32-bit value one more coin would overflow, so it
    // is refused and the count stays.
    const std::vector<Step> steps = {
        {5, true, 15},
        {-20, false, 15},
        {-15, true, 0},
        {-1, false, 0},
        {std::numeric_limits<std::int32_t>::max(), true, std::numeric_limits<std::int32_t>::max()},
        {1, false, std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.delta);
        EXPECT_EQ(userData().addCoin(step.delta), step.accepted);
        EXPECT_EQ(userData().getInt("", "coin"), step.coins);
    }
}

TEST_F(UserDataTest, PlainAccessorsOnMissingKeysAnswerDefaultsAndSayWhy) {
    LogCapture log;
    // Unlike getIntByTag, these take no default: a missing key or section reads as zero, empty or
    // false.
    EXPECT_EQ(userData().getInt("IntByTag", "nothing"), 0);
    EXPECT_EQ(userData().getString("no section", "userName"), "");
    EXPECT_FALSE(userData().getBool("BoolByTag", "nothing"));
    EXPECT_FLOAT_EQ(userData().getFloat("", "nothing"), 0.0f);
    EXPECT_TRUE(log.contains("user data has no nothing in section \"IntByTag\""));

    userData().setFloat("", "ratio", 1.5f);
    // JSON cannot express NaN, and JsonText::write gives nothing for a tree that holds one, so
    // accepting it would leave data that cannot be written. The old 1.5 stays.
    userData().setFloat("", "ratio", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(userData().getFloat("", "ratio"), 1.5f);
    EXPECT_TRUE(log.contains("user data ratio cannot hold"));
    userData().addInt("IntByTag", "playTime", 0);
    userData().addInt("IntByTag", "playTime", 30);
    EXPECT_EQ(userData().getInt("IntByTag", "playTime"), 30);
}

TEST_F(UserDataTest, AStringDefaultIsKeptAsACopyOfItsOwn) {
    {
        const std::string passing(40, 'd');  // too long for a string's inner buffer
        // RapidJSON can hold a string as a bare pointer, so the tree has to copy the default into
        // its own memory; a pointer to passing would dangle after this block.
        EXPECT_EQ(userData().getStringByTag("motto", passing), passing);
        userData().setStringByTag("title", std::string(40, 't'));
    }
    // The callers' strings are gone; overwrite their memory before reading again.
    const std::vector<std::string> scribble(16, std::string(40, 'x'));
    EXPECT_EQ(userData().getStringByTag("motto", ""), std::string(40, 'd'));
    EXPECT_EQ(userData().getStringByTag("title", ""), std::string(40, 't'));
    frames();
    EXPECT_EQ(saved()["stringByTag"]["title"], rapidjson::Value(std::string(40, 't').c_str(), 40));
}

TEST_F(UserDataTest, SettingAValueItAlreadyHasCostsNoSave) {
    struct Case {
        const char* title;
        std::function<void(UserData&)> setSame;
        std::function<void(UserData&)> setOther;
    };
    // The last case builds on the first: totalTouch stands at 13 by then, adding 0 leaves it there
    // and adding 1 makes the 14 checked after the restart.
    const std::vector<Case> cases = {
        {"integer", [](UserData& u) { u.setIntByTag("totalTouch", 12); },
         [](UserData& u) { u.setIntByTag("totalTouch", 13); }},
        {"boolean", [](UserData& u) { u.setBoolByTag("first touch", true); },
         [](UserData& u) { u.setBoolByTag("first touch", false); }},
        {"string", [](UserData& u) { u.setStringByTag("language", "de"); },
         [](UserData& u) { u.setStringByTag("language", "fr"); }},
        {"float", [](UserData& u) { u.setFloatAutoAdd("", "ratio", 0.25f); },
         [](UserData& u) { u.setFloatAutoAdd("", "ratio", 0.5f); }},
        {"integer by sum", [](UserData& u) { u.addInt("IntByTag", "totalTouch", 0); },
         [](UserData& u) { u.addInt("IntByTag", "totalTouch", 1); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        testCase.setSame(userData());
        frames();
        const int before = saves;
        // As the touch tip's listener does on every tap.
        for (int tap = 0; tap < 30; ++tap) {
            testCase.setSame(userData());
            EXPECT_FALSE(userData().getDirty());
            frames();
        }
        EXPECT_EQ(saves, before);
        testCase.setOther(userData());
        EXPECT_TRUE(userData().getDirty());
        frames(3);
        EXPECT_EQ(saves, before + 1);
    }
    restart();
    EXPECT_FALSE(userData().getBoolByTag("first touch", true));
    EXPECT_EQ(userData().getIntByTag("totalTouch", 0), 14);
}

TEST_F(UserDataTest, AFailedSaveIsTriedEveryFrameUntilItWorksAndEachRunIsToldOnce) {
    std::atomic<bool> diskFull = false;
    store().setFileWriter([&](const engine::Data& bytes, const std::string& path, std::string& reason) {
        ++saves;
        if (diskFull) {
            reason = "No space left on device";
            return false;
        }
        return files().writeDataToFile(bytes, path, reason);
    });
    std::vector<std::string> told;
    const auto previous = RapidEventManager::getInstance()->setSendObserver([&told](const RapidEvent& event) {
        if (event.name == events::kSaveFailed.name || event.name == events::kSaveRecovered.name)
            told.push_back(event.name);
    });
    userData().setIntByTag("position", 5);
    frames();
    const int before = saves;

    LogCapture log;
    diskFull = true;
    userData().setIntByTag("position", 6);
    // Each call waits for its write to fail, so the next frame finds the failure and tries again;
    // a single frames(5) could step on while a write is still under way.
    for (int frame = 0; frame < 5; ++frame) frames();
    EXPECT_EQ(saves, before + 5) << "one attempt a frame";
    EXPECT_TRUE(userData().getDirty());
    EXPECT_TRUE(userData().getSaveFailing());
    EXPECT_EQ(told, std::vector<std::string>{"saveFailed"});
    ASSERT_EQ(log.lines.size(), 1u) << "the run of failures is logged once";
    EXPECT_NE(log.lines[0].find("QuarrowUserData.json not saved, the previous copy is kept: No space left"),
              std::string::npos)
        << log.lines[0];
    EXPECT_EQ(saved()["IntByTag"]["position"], rapidjson::Value(5 ^ ('p' + 8)));

    diskFull = false;
    // The first frame writes. The others have nothing to save but give the success a frame in
    // which to be announced.
    for (int frame = 0; frame < 3; ++frame) frames();
    EXPECT_EQ(saves, before + 6);
    EXPECT_FALSE(userData().getDirty());
    EXPECT_FALSE(userData().getSaveFailing());
    EXPECT_EQ(told, (std::vector<std::string>{"saveFailed", "saveRecovered"}));
    EXPECT_TRUE(log.contains("QuarrowUserData.json saved again after 5 failed attempts"));
    EXPECT_EQ(saved()["IntByTag"]["position"], rapidjson::Value(6 ^ ('p' + 8)));

    // A new run is a new message.
    diskFull = true;
    userData().setIntByTag("position", 7);
    // A frame hands over the save without waiting for it, so it takes a second frame to find the
    // failure and announce it.
    for (int frame = 0; frame < 2; ++frame) frames();
    EXPECT_EQ(told, (std::vector<std::string>{"saveFailed", "saveRecovered", "saveFailed"}));
    RapidEventManager::getInstance()->setSendObserver(previous);
}

TEST_F(UserDataTest, TheFrameDoesNotWaitForTheDiskButAFlushDoes) {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool release = false;
    std::vector<std::int32_t> written;
    store().setFileWriter([&](const engine::Data& bytes, const std::string& path, std::string& reason) {
        {
            // Blocks only the save thread, and announces first that the write has begun. release
            // is not reset, so later writes run straight through.
            std::unique_lock lock(mutex);
            held = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        // The writer is given scrambled bytes, so the count has to be restored and unmasked: 1 is
        // stored as 1 ^ 126, or 127.
        const auto text = ScrambledStorage::restore(UserData::kFileName, bytes);
        written.push_back(parse(engine::toString(text))["IntByTag"]["totalTouch"].GetInt() ^ ('t' + 10));
        return files().writeDataToFile(bytes, path, reason);
    });
    userData().setIntByTag("totalTouch", 1);
    host.step();
    {
        // Waits until the first snapshot is being written; while it was still in the queue, the
        // next one could replace it.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    // The disk is stuck in the first save; play goes on, and each frame's change is one more
    // snapshot that replaces the waiting one.
    for (std::int32_t touches = 2; touches <= 20; ++touches) {
        userData().setIntByTag("totalTouch", touches);
        host.step();
    }
    // Changes count as dirty until they are written, not just until they are handed over.
    EXPECT_TRUE(userData().getDirty());
    {
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    userData().setIntByTag("totalTouch", 21);
    userData().flush();
    EXPECT_FALSE(userData().getDirty());
    EXPECT_EQ(written, (std::vector<std::int32_t>{1, 21})) << "only the newest waiting snapshot is written";
    EXPECT_EQ(saved()["IntByTag"]["totalTouch"], rapidjson::Value(21 ^ ('t' + 10)));
}

TEST_F(UserDataTest, DeletingTheSaveWaitsForTheSaveOnItsWay) {
    userData().setIntByTag("position", 3);
    frames();
    ASSERT_TRUE(data_test::fs::exists(writable() / UserData::kFileName));
    // A slow disk: the next save is still being written when the player wipes the progress.
    store().setFileWriter([this](const engine::Data& bytes, const std::string& path, std::string& reason) {
        // Long enough for the deletion to be asked for while the write still runs. A deletion that
        // did not wait would remove the old file, and the write would then create it again.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ++saves;
        return files().writeDataToFile(bytes, path, reason);
    });
    userData().setIntByTag("position", 4);
    host.step();
    userData().deleteSavedData();
    EXPECT_FALSE(userData().getDirty());
    frames(2);
    EXPECT_FALSE(data_test::fs::exists(writable() / UserData::kFileName)) << "no late save brought it back";
}

TEST_F(UserDataTest, TemporaryFilesOfCutShortSavesAreRemovedAtStart) {
    // A process that has ended: its writes can never finish.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) std::_Exit(0);
    // Collecting the child matters: until waitpid has done so, an ended process keeps its id and
    // would still pass for an existing one.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // The name carries the id of the process that wrote it, and only a file whose process is gone
    // may be removed. The notes file has no id in that place, and analytics.jsonl is not named
    // like a temporary file at all.
    const std::string cutShort = ".QuarrowUserData.json.tmp-" + std::to_string(ended) + "-4";
    const std::string stillWriting = ".QuarrowUserData.json.tmp-" + std::to_string(::getpid()) + "-0";
    for (const std::string& name : {cutShort, stillWriting, std::string(".QuarrowUserData.json.tmp-notes"),
                                    std::string("analytics.jsonl")}) {
        data_test::writeBytes(writable() / name, std::string("half a save"));
    }
    writeSavedCopy(R"({"IntByTag": {"position": 124}})");

    LogCapture log;
    // The leftovers are cleared on this first call, which also loads the data; 124 ^ 120 reads as
    // 4.
    EXPECT_EQ(userData().getIntByTag("position", 0), 124 ^ ('p' + 8));
    EXPECT_FALSE(data_test::fs::exists(writable() / cutShort));
    EXPECT_TRUE(log.contains(cutShort)) << "the removal is logged";
    for (const char* kept : {".QuarrowUserData.json.tmp-notes", "analytics.jsonl", UserData::kFileName}) {
        EXPECT_TRUE(data_test::fs::exists(writable() / kept)) << kept;
    }
    EXPECT_TRUE(data_test::fs::exists(writable() / stillWriting))
        << "a running process's write is left alone";
}

}  // namespace

// A save file edited by hand, or written by something else: what the game reads from it.
TEST_F(UserDataTest, StoredValuesOfTheWrongTypeOrRangeReadAsTheDefault) {
    static constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
    static constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
    const std::int32_t positionMask = 'p' + 8;
    struct Case {
        const char* title;
        std::string storedJson;  // the value under the key in its section
        std::function<void(UserData&)> check;
    };
    // Out-of-range numbers are clamped, and the limit is the answer itself, not unmasked again.
    // 4294967297 is one more than 32 bits can hold plus one: cut to 32 bits it would be 1 and read
    // as 1 ^ 120, or 121. 18446744073709551615 still fits an unsigned 64-bit integer but no signed
    // one. The masked 40 is stored as 40 ^ 120, or 80.
    const std::vector<Case> cases = {
        {"a string where a number belongs", R"("12")",
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("position", 7), 7); }},
        {"an object where a number belongs", R"({"a": 1})",
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("position", 7), 7); }},
        {"a boolean where a number belongs", "true",
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("position", 7), 7); }},
        {"a 64-bit number clamps up", "4294967297",
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("position", 7), kIntMax); }},
        {"a large negative number clamps down", "-9000000000",
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("position", 7), kIntMin); }},
        {"a number beyond 64 bits clamps up", "18446744073709551615",
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("position", 7), kIntMax); }},
        {"a huge double clamps up", "1e300",
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("position", 7), kIntMax); }},
        {"a masked number in range still reads", std::to_string(40 ^ positionMask),
         [](UserData& u) { EXPECT_EQ(u.getIntByTag("position", 7), 40); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        restart();
        writeSavedCopy(std::string(R"({"IntByTag": {"position": )") + testCase.storedJson + "}}");
        testCase.check(userData());
    }

    struct OtherCase {
        const char* title;
        const char* savedCopy;
        std::function<void(UserData&)> check;
    };
    // 100001 unmasks to 100001 ^ 124, or 100061. That is odd and decodeBool alone would say true,
    // so the expected false shows that a flag outside 0 to 100 gives way to the default.
    const std::vector<OtherCase> others = {
        {"a number where a name belongs", R"({"stringByTag": {"userName": 42}})",
         [](UserData& u) { EXPECT_EQ(u.getStringByTag("userName", "Digger"), "Digger"); }},
        {"a string where a flag belongs", R"({"BoolByTag": {"show bomb": "yes"}})",
         [](UserData& u) { EXPECT_TRUE(u.getBoolByTag("show bomb", true)); }},
        {"a flag the game cannot have encoded", R"({"BoolByTag": {"show bomb": 100001}})",
         [](UserData& u) { EXPECT_FALSE(u.getBoolByTag("show bomb", false)); }},
        {"a string where a float belongs", R"({"ratio": "half"})",
         [](UserData& u) { EXPECT_FLOAT_EQ(u.getFloatAutoAdd("", "ratio", 0.5f), 0.5f); }},
    };
    for (const auto& testCase : others) {
        SCOPED_TRACE(testCase.title);
        restart();
        writeSavedCopy(testCase.savedCopy);
        testCase.check(userData());
    }
}

TEST_F(UserDataTest, AnUnusableValueIsReplacedByTheDefaultAndLoggedOnce) {
    writeSavedCopy(R"({"IntByTag": {"topSpeed": [1, 2]}})");
    LogCapture log;
    // The first read logs the array and puts the masked default in its place, so the second finds
    // a good number and has nothing to log.
    EXPECT_EQ(userData().getIntByTag("topSpeed", 3), 3);
    EXPECT_EQ(userData().getIntByTag("topSpeed", 3), 3);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("topSpeed in section \"IntByTag\""));
    frames();
    EXPECT_EQ(saved()["IntByTag"]["topSpeed"], rapidjson::Value(3 ^ ('t' + 8)));
}
