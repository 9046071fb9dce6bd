/*
 * Takes the application delegate through launch, background, foreground and the native entry
 * point, on top of the scene fixture's user data and files. A recording SDK backend stands in for
 * the platform, so the tests can check which commands a launch sends and in what order. Stored
 * values are read back through the user data or straight from the disk.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "game/app/AppDelegate.h"
#include "game/app/NativeEntry.h"
#include "game/base/SdkBridge.h"
#include "tests/game/scene/SceneTestSupport.h"

namespace scene_test {
namespace {

TEST(AppDelegateDesignSize, IsSixHundredFortyWideAndFollowsTheFrame) {
    struct Case {
        engine::Size frame;
        float height;
    };
    // The width stays 640 and the height keeps the frame's proportions: 640 * 1920 / 1080 =
    // 1137.78, and 640 * 2160 / 1080 = 1280.
    for (const Case& c : std::vector<Case>{{{1080, 1920}, 1137.7778f},
                                           {{720, 1280}, 1137.7778f},
                                           {{1440, 2560}, 1137.7778f},
                                           {{1080, 2160}, 1280.0f}}) {
        const engine::Size design = AppDelegate::designSizeForFrame(c.frame);
        EXPECT_FLOAT_EQ(design.width, 640.0f);
        EXPECT_NEAR(design.height, c.height, 0.001f) << c.frame.width << "x" << c.frame.height;
    }
}

// Supplies the name prefix that a first launch uses, and a bridge that answers "uid" with "device"
// and everything else with an empty string.
class AppDelegateTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        JsonManager::getInstance()->parseJson("userData.json",
                                              R"({"stringByTag": {"originName": "Digger"}})");
        sdk::setBackend([this](const std::string& command, const std::string&) {
            commands.push_back(command);
            return command == "uid" ? std::string("device") : std::string();
        });
    }
    void TearDown() override {
        // The backend captures this fixture, so it has to go before the fixture does.
        sdk::setBackend({});
        SceneTest::TearDown();
    }
    std::vector<std::string> commands;
};

TEST_F(AppDelegateTest, TheFirstLaunchSettlesTheIdentityAndTheSecondKeepsIt) {
    AppDelegate delegate;
    EXPECT_TRUE(delegate.applicationDidFinishLaunching());
    const std::string uid = user().getStringByTag("UID", "");
    const std::string name = user().getStringByTag("userName", "");
    // The bridge's answer gets a dash and two digits; the name gets six digits that do not start
    // with zero.
    EXPECT_TRUE(std::regex_match(uid, std::regex("device-[0-9]{2}"))) << uid;
    EXPECT_TRUE(std::regex_match(name, std::regex("Digger[1-9][0-9]{5}"))) << name;
    // The launch's own commands in order; the game scene it runs then reports both scores.
    const std::vector<std::string> launch{"authGameCenter", "UnityAdsInit", "uid", "TalkingDataInit"};
    // Guards the begin() + 4 below, which would run past the end of a shorter list.
    ASSERT_GE(commands.size(), launch.size());
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4), launch);
    EXPECT_EQ(std::count(commands.begin() + 4, commands.end(), "reportScore"), 2);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_TRUE(sdk::hasCallBack());

    commands.clear();
    // The user data is still in place, so this launch finds an identity and must not ask the
    // bridge for another.
    AppDelegate second;
    second.applicationDidFinishLaunching();
    EXPECT_EQ(user().getStringByTag("UID", ""), uid);
    EXPECT_EQ(user().getStringByTag("userName", ""), name);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "uid"), 0);
}

TEST_F(AppDelegateTest, GoingToTheBackgroundStopsTheFramesAndSavesTheDigPosition) {
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    host.step(1);
    // A slow disk: the app must not count as gone before the save is on it.
    JsonManager::getInstance()->setFileWriter(
        [](const engine::Data& bytes, const std::string& path, std::string& reason) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // The write itself is real, so the file can be read back below.
            return engine::FileUtils::getInstance()->writeDataToFile(bytes, path, reason);
        });
    map().setDigPosition(42.6f);
    delegate.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    // Read as the next start reads it.
    const std::string onDisk =
        engine::FileUtils::getInstance()->getStringFromFile((writable / UserData::kFileName).string());
    rapidjson::Document saved;
    saved.Parse(onDisk.c_str());
    ASSERT_TRUE(saved.IsObject());
    // The file holds the masked number, not the plain one: 42.6 is cut to 42, and 42 ^ 120 gives
    // 82.
    EXPECT_EQ(saved["IntByTag"]["position"], rapidjson::Value(42 ^ ('p' + 8)));
    // Dropping both singletons loses what they hold in memory, so the 42 below can come from the
    // file alone.
    JsonManager::deleteInstance();
    UserData::destroyInstance();
    EXPECT_EQ(user().getIntByTag("position", 0), 42) << "written to the file at once";
    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

TEST_F(AppDelegateTest, ALaunchPutsAFinishedHotUpdateInFrontOfTheAppsOwnResources) {
    struct Case {
        const char* name;
        // A null pointer means that no manifest file is written at all.
        const char* storedManifest;
        bool inFront;
    };
    const std::vector<Case> cases = {
        {"a valid stored manifest", R"({"version": "9.0", "assets": {}})", true},
        {"a torn one", R"({"version": "9.)", false},
        {"none", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path storage = writable / "QuarrowResources";
        // Without this a manifest from the case before would still be there for the torn and the
        // missing one.
        fs::remove_all(storage);
        fs::create_directories(storage);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the launch reads it.
        if (c.storedManifest != nullptr) std::ofstream(storage / "project.manifest") << c.storedManifest;

        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        const auto paths = files().getSearchPaths();
        ASSERT_FALSE(paths.empty());
        // Compares two truths: the update folder leads the search paths exactly when the stored
        // manifest can be parsed. A torn one must leave the app's own folders in front.
        EXPECT_EQ(paths.front() == files().getWritablePath() + "QuarrowResources/", c.inFront)
            << paths.front();
        // The app's own folders follow in their order either way.
        EXPECT_EQ(paths.back(), "sounds/ogg");
    }
}

TEST_F(AppDelegateTest, TheNativeEntryLogsAndMakesOneDelegateAndHandsTheVmOn) {
    void* received = nullptr;
    // The receiver is global and this one refers to a local, so the previous one is kept and put
    // back at the end.
    const JavaVmReceiver previous = setJavaVmReceiver([&received](void* vm) { received = vm; });
    // Any address will do as the VM here, since the test just compares pointers.
    int vm = 0;
    AppDelegate* first = quarrowNativeEntry(&vm);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(AppDelegate::getInstance(), first);
    EXPECT_EQ(received, &vm);
    EXPECT_TRUE(logs.contains("main: quarrowNativeEntry"));
    // A second call hands back the delegate that exists instead of making another.
    EXPECT_EQ(quarrowNativeEntry(&vm), first);
    setJavaVmReceiver(previous);
}

}  // namespace
}  // namespace scene_test
