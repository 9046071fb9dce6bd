// The game's hot update against a loopback server: the manifest copy in writable storage, the
// result codes, the shared failure counter and its retries, and what the game loads afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/network/Manifest.h"
#include "engine/network/Md5.h"
#include "game/data/JsonManager.h"
#include "game/online/UpdateManager.h"
#include "support/LoopbackHttpServer.h"
#include "tests/engine/network/support/StepUntil.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::LoopbackHttpServer;

// One entry serves as manifest asset, server response and bundled file, so the checksum and size
// always belong to the content delivered. The path is relative to the bundle root and to "/res/"
// alike.
struct PublishedFile {
    std::string path;
    std::string content;
};

// A test ships a starting version with bundle(), offers another with publish(), starts
// manager().update() and steps frames with runToResult(). The handlers collect progress in
// percents and outcomes in results. Only frames move a download on, so nothing arrives while a
// test merely waits.
class UpdateManagerTest : public ::testing::Test {
protected:
    // The process id and counter give each test its own folder. The failure count is reset
    // separately because it outlives the manager, and launch() comes last because the reset of the
    // file utilities before it would undo its paths.
    UpdateManagerTest() {
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("quarrow-update-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root / "bundle");
        forget();
        UpdateManager::resetFailureCount();
        files().reset();
        launch();
    }
    // The manager's handlers capture this fixture, so the manager goes first, while the members
    // still exist. The error_code form of remove_all reports a failed removal without throwing, as
    // an exception leaving a destructor would end the whole test program.
    ~UpdateManagerTest() override {
        forget();
        engine::HttpClient::getInstance()->cancelAll();
        files().reset();
        std::error_code error;
        fs::remove_all(root, error);
    }

    static engine::FileUtils& files() { return *engine::FileUtils::getInstance(); }
    // Dropping the JSON manager as well makes later loads read from disk again. Destroying the
    // update manager does not clear the failure count.
    static void forget() {
        UpdateManager::destoryInstance();
        JsonManager::deleteInstance();
    }
    // The search paths and writable folder the app sets at launch, then the update in use.
    void launch() {
        files().setSearchPaths({(root / "bundle").string()});
        files().setWritablePath((root / "writable").string());
        // Must follow the two calls above, since the stored update is looked for in the writable
        // folder just set.
        UpdateManager::useStoredResources();
    }
    // What a new process of the app starts from: empty singletons, launch-time search paths.
    void restartApp() {
        forget();
        launch();
    }

    fs::path storage() const { return root / "writable" / "QuarrowResources"; }

    // The shipped manifest is built here too, so it already points at the loopback server; that is
    // how an update from it finds the newer version.
    engine::Manifest manifestOf(const std::string& version,
                                const std::vector<PublishedFile>& published) const {
        engine::Manifest manifest;
        manifest.setVersion(version);
        manifest.setPackageUrl(server.url("/res/"));
        manifest.setRemoteManifestUrl(server.url("/res/project.manifest"));
        manifest.setRemoteVersionUrl(server.url("/res/version.manifest"));
        for (const auto& file : published) {
            engine::ManifestAsset asset;
            asset.path = file.path;
            asset.md5 = engine::Md5::hexOf(file.content);
            asset.size = file.content.size();
            manifest.setAsset(asset);
        }
        return manifest;
    }
    void publish(const std::string& version, const std::vector<PublishedFile>& published) {
        server.serve("/res/project.manifest", {200, manifestOf(version, published).toJson()});
        // The version document names only the version, while the list of files comes with the
        // project manifest.
        server.serve("/res/version.manifest", {200, "{\"version\": \"" + version + "\"}"});
        for (const auto& file : published) server.serve("/res/" + file.path, {200, file.content});
    }
    // Ships a manifest and its files with the app.
    void bundle(const std::string& version, const std::vector<PublishedFile>& shipped) const {
        writeBundled("QuarrowResources/project.manifest", manifestOf(version, shipped).toJson());
        for (const auto& file : shipped) writeBundled(file.path, file.content);
    }
    void writeBundled(const std::string& name, const std::string& content) const {
        const fs::path path = root / "bundle" / name;
        // An ofstream creates no folders, and a test may have removed the whole bundle.
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed when this statement ends.
        std::ofstream(path, std::ios::binary) << content;
    }

    // The manager with handlers that record what they hear.
    UpdateManager& manager() {
        // Handlers are set on every call because a destroyed manager takes its own with it, and
        // the next one starts without.
        UpdateManager* instance = UpdateManager::getInstance();
        instance->setPercentHandler([this](float percent) { percents.push_back(percent); });
        instance->setFinishHandler([this](int result) {
            // The result is stored before the manager may be destroyed, since that can end the
            // life of this very handler. Nothing after the destruction touches its captures.
            results.push_back(result);
            if (destroyOnResult) UpdateManager::destoryInstance();
        });
        return *instance;
    }
    // Runs frames until a result arrives, then a few more so that a second one would show.
    void runToResult() {
        // An earlier result would end the wait at once, so results must be cleared before a second
        // run. A failed ASSERT leaves only this helper, and the test itself goes on.
        ASSERT_TRUE(engine::testing::stepUntil(host, [&] { return !results.empty(); }));
        host.step(5);
    }
    // The document "playerNames.json" as the game loads it at start.
    std::string loadedPlayerNames() {
        // Unloading first forces a fresh read through the current search paths; otherwise a
        // document loaded before the update could answer.
        JsonManager::getInstance()->unloadJson("playerNames.json");
        JsonManager::getInstance()->loadJson("playerNames.json", true);
        return JsonManager::getInstance()->getStringValueByKeys("playerNames.json", "names");
    }

    // Log, host and server are built before the constructor body and destroyed after the
    // destructor body, so both can rely on them.
    testsupport::LogCapture logs;
    engine::HeadlessHost host;
    LoopbackHttpServer server;
    fs::path root;
    std::vector<float> percents;
    std::vector<int> results;
    // As the debug menu's handler does.
    bool destroyOnResult = false;
};

TEST_F(UpdateManagerTest, WithoutAUsableLocalManifestAnUpdateFailsAtOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> bundled;
    };
    const std::vector<Case> cases = {
        {"none shipped", std::nullopt},
        {"not JSON", "this is no manifest"},
        {"no version", R"({"assets": {}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restartApp();
        // Removed after the restart, so that nothing from launch or an earlier case remains. The
        // folder check below therefore shows that update() itself creates the storage folder.
        fs::remove_all(root / "writable");
        fs::remove_all(root / "bundle");
        if (c.bundled) writeBundled("QuarrowResources/project.manifest", *c.bundled);
        results.clear();

        manager().update();
        // Before any frame: nobody is asked.
        EXPECT_EQ(results, std::vector<int>{UpdateManager::kResultFailed});
        EXPECT_TRUE(percents.empty());
        EXPECT_TRUE(fs::is_directory(storage()));
        // A result that was also queued for a later frame would show up here as a second entry.
        host.step(3);
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(UpdateManagerTest, AMissingFinishHandlerIsLoggedNotCalled) {
    // Uses getInstance() directly because manager() would set a handler. No manifest is shipped,
    // so the update fails within this call and its result has nowhere to go.
    UpdateManager::getInstance()->update();
    EXPECT_TRUE(logs.contains("no finish handler set; result 0 is dropped"));
}

TEST_F(UpdateManagerTest, FiveFailedUpdatesRetryFourTimesThenReportFailureAndReset) {
    bundle("1.0", {});
    publish("1.1", {{"tips.json", R"({"tip": "dig"})"}});
    // 100 is far more than the requests made, so the file fails every time. Failures 1 to 4 each
    // start a retry; the fifth reports and sets the count back to 0, which makes five requests.
    server.failNext("/res/tips.json", 100, LoopbackHttpServer::Failure::Status500);

    manager().update();
    runToResult();

    EXPECT_EQ(results, std::vector<int>{UpdateManager::kResultFailed});
    EXPECT_EQ(server.hits("/res/tips.json"), 1 + UpdateManager::kMaxRetries);
    EXPECT_EQ(UpdateManager::getFailureCount(), 0);
    EXPECT_FALSE(fs::exists(storage() / "tips.json"));
}

TEST_F(UpdateManagerTest, TheFailureCountGoesOnAcrossUpdatesAndManagers) {
    bundle("1.0", {});
    publish("1.1", {{"a.json", "[1]"}});
    // The first request and the first retry fail, and the second retry gets through, leaving the
    // count at 2.
    server.failNext("/res/a.json", 2, LoopbackHttpServer::Failure::Status500);
    manager().update();
    runToResult();
    // Two failures were retried; success does not reset the count.
    ASSERT_EQ(results, std::vector<int>{UpdateManager::kResultFinished});
    EXPECT_EQ(UpdateManager::getFailureCount(), 2);

    // As the debug menu does: the manager goes, a new one runs the next update.
    UpdateManager::destoryInstance();
    results.clear();
    // Replaces the manifests served before. b.json is new in 1.2, so its hits belong to this
    // update alone.
    publish("1.2", {{"a.json", "[1]"}, {"b.json", "[2]"}});
    server.failNext("/res/b.json", 100, LoopbackHttpServer::Failure::Status500);
    manager().update();
    runToResult();

    EXPECT_EQ(results, std::vector<int>{UpdateManager::kResultFailed});
    EXPECT_EQ(server.hits("/res/b.json"), 3);  // counts 3 and 4 retry, 5 reports
    EXPECT_EQ(UpdateManager::getFailureCount(), 0);
}

TEST_F(UpdateManagerTest, AnUpdateIsWhatTheGameLoadsAndTheNextRunIsUpToDate) {
    const PublishedFile oldNames{"playerNames.json", R"({"names": "old"})"};
    const PublishedFile newNames{"playerNames.json", R"({"names": "new"})"};
    bundle("1.0", {oldNames});
    publish("1.1", {newNames, {"extra.json", "{}"}});
    ASSERT_EQ(loadedPlayerNames(), "old");

    // The manager is destroyed inside its own finish handler, so this also checks that reporting a
    // result survives that.
    destroyOnResult = true;
    manager().update();
    runToResult();
    EXPECT_EQ(results, std::vector<int>{UpdateManager::kResultFinished});
    // Progress goes by files, not bytes: one of two is 50 and two of two is 100, although the
    // files hold 16 and 2 bytes.
    EXPECT_EQ(percents, (std::vector<float>{50.0f, 100.0f}));
    EXPECT_EQ(loadedPlayerNames(), "new");

    struct Run {
        const char* name;
        bool newProcess;
    };
    // The first run keeps the search paths left by the update; the second sets them anew and must
    // find the stored files by itself.
    for (const Run run : {Run{"same process", false}, Run{"next start of the app", true}}) {
        SCOPED_TRACE(run.name);
        UpdateManager::destoryInstance();
        if (run.newProcess) restartApp();
        results.clear();
        percents.clear();
        manager().update();
        runToResult();
        EXPECT_EQ(results, std::vector<int>{UpdateManager::kResultUpToDate});
        EXPECT_TRUE(percents.empty());
        EXPECT_EQ(loadedPlayerNames(), "new");
    }
    // One hit over three updates shows that the up-to-date runs downloaded nothing again.
    EXPECT_EQ(server.hits("/res/playerNames.json"), 1);
}

TEST_F(UpdateManagerTest, AfterARestartTheLaunchAloneUsesTheLastFinishedUpdateWhole) {
    const PublishedFile oldNames{"playerNames.json", R"({"names": "old"})"};
    const PublishedFile oldTips{"tips.json", R"({"tip": "old"})"};
    bundle("1.0", {oldNames, oldTips});
    publish("1.1", {{"playerNames.json", R"({"names": "1.1"})"}, {"tips.json", R"({"tip": "1.1"})"}});
    destroyOnResult = true;
    manager().update();
    runToResult();
    ASSERT_EQ(results, std::vector<int>{UpdateManager::kResultFinished});

    // Version 1.2 changes both files, and one of them never comes.
    publish("1.2", {{"playerNames.json", R"({"names": "1.2"})"}, {"tips.json", R"({"tip": "1.2"})"}});
    // playerNames.json of 1.2 can still arrive while tips.json fails. Both are checked after the
    // restart, so a mix of 1.1 and 1.2 would be noticed.
    server.failNext("/res/tips.json", 100, LoopbackHttpServer::Failure::Status500);
    results.clear();
    manager().update();
    runToResult();
    ASSERT_EQ(results, std::vector<int>{UpdateManager::kResultFailed});

    // No manager is made after the restart: the launch puts version 1.1 in use, all of it.
    restartApp();
    EXPECT_EQ(loadedPlayerNames(), "1.1");
    EXPECT_EQ(files().getStringFromFile("tips.json"), R"({"tip": "1.1"})");
}

TEST_F(UpdateManagerTest, ADamagedCopyInStorageGivesWayToTheShippedManifest) {
    bundle("1.0", {});
    // The published version equals the shipped one. An up-to-date result thus means that the
    // shipped manifest was read, since a torn one alone would end in failure.
    publish("1.0", {});
    fs::create_directories(storage());
    std::ofstream(storage() / "project.manifest") << "{ torn";

    manager().update();
    runToResult();
    EXPECT_EQ(results, std::vector<int>{UpdateManager::kResultUpToDate});
}

TEST_F(UpdateManagerTest, AnUpdateWhoseManifestWasDamagedIsSetAsideAndStartedAfresh) {
    bundle("1.0", {{"playerNames.json", R"({"names": "old"})"}});
    publish("1.1", {{"playerNames.json", R"({"names": "new"})"}});
    destroyOnResult = true;
    manager().update();
    runToResult();
    ASSERT_EQ(results, std::vector<int>{UpdateManager::kResultFinished});
    // The stored manifest is torn after the update; its files must not stay in use unverified.
    std::ofstream(storage() / "project.manifest", std::ios::trunc) << "{ torn";

    restartApp();
    // The old names come from the bundle, as the launch has moved the downloaded files to the
    // set-aside folder. The next update then starts from 1.0 and fetches 1.1 again.
    EXPECT_EQ(loadedPlayerNames(), "old");
    EXPECT_TRUE(fs::exists(root / "writable" / "QuarrowResources.set-aside" / "playerNames.json"));
    results.clear();
    manager().update();
    runToResult();
    EXPECT_EQ(results, std::vector<int>{UpdateManager::kResultFinished});
    EXPECT_EQ(loadedPlayerNames(), "new");
}

TEST_F(UpdateManagerTest, ACheckReportsNothingAndLeavesTheNextUpdateOneResult) {
    bundle("1.0", {});
    publish("1.1", {{"a.json", "[1]"}});
    UpdateManager& updates = manager();
    updates.checkUpdate();
    // A check gives the finish handler nothing to wait for, so its log line marks the end.
    ASSERT_TRUE(engine::testing::stepUntil(host, [&] { return logs.contains("check ended with"); }));
    EXPECT_TRUE(results.empty());

    // Two calls in a row must not leave two listeners that report twice.
    updates.update();
    // Called before any frame has run, so the first update is still under way. The extra frames in
    // runToResult() give a duplicate result time to appear.
    updates.update();
    runToResult();
    EXPECT_EQ(results.size(), 1u);
}

}  // namespace
