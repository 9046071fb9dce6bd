/*
 * Exercises AssetsManager end to end: an HTTP server on the loopback interface, folders below a
 * temporary root, and a headless host whose frames drive the downloads. A test usually writes a
 * local manifest, publishes a newer one with its files, creates a manager and steps frames until a
 * final event is recorded. The files of an update gather in storage.staging and go into the
 * storage folder as one set, so the tests look at events, request counts and folder contents
 * together. The later ones start from folders as an interrupted run leaves them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/network/AssetsManager.h"
#include "engine/network/EventListenerAssetsManager.h"
#include "engine/network/HttpClient.h"
#include "engine/network/Md5.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/StepUntil.h"
#include "support/StoredGzip.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Code = EventAssetsManager::EventCode;
using testing::LoopbackHttpServer;

// A copy of what an event said, since the event object itself is only at hand during the callback.
struct Recorded {
    Code code;
    std::string assetId;
    std::string message;
    // Share of the bytes, while percentByFile is the share of the files; an empty file moves only
    // the latter.
    float percent;
    float percentByFile;
};

struct PublishedFile {
    // Relative to /res/ on the server and to the storage folder on disk.
    std::string path;
    // The unpacked bytes, also when gzip is set; packing happens when the file is published.
    std::string content;
    bool gzip = false;
};

class AssetsManagerTest : public ::testing::Test {
protected:
    AssetsManagerTest() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the tests within one process.
        root = fs::temp_directory_path() /
               ("assets-manager-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so remains of an earlier run are cleared before the
        // folders are made.
        fs::remove_all(root);
        fs::create_directories(root / "bundle");
        // The search paths live in a singleton and would otherwise carry over from one test to the
        // next.
        FileUtils::getInstance()->reset();
    }
    ~AssetsManagerTest() override {
        // The manager goes first, while the server and the host it works with still exist; only
        // then are the remaining requests cancelled and the folders deleted.
        manager.reset();
        HttpClient::getInstance()->cancelAll();
        FileUtils::getInstance()->reset();
        std::error_code error;
        // The overload with an error code does not throw, which matters in a destructor.
        fs::remove_all(root, error);
    }

    // Ends in a slash, and the tests compare search paths with exactly this spelling. The sibling
    // folders storage.staging, storage.previous and storage.set-aside are named after it without
    // the slash.
    std::string storage() const { return (root / "storage").generic_string() + "/"; }
    std::string bundleManifest() const { return (root / "bundle" / "project.manifest").generic_string(); }

    // A manifest of `version` listing `files`, published under /res/ of the test server.
    Manifest manifestOf(const std::string& version, const std::vector<PublishedFile>& files) const {
        Manifest manifest;
        manifest.setVersion(version);
        manifest.setPackageUrl(server.url("/res/"));
        manifest.setRemoteManifestUrl(server.url("/res/project.manifest"));
        manifest.setRemoteVersionUrl(server.url("/res/version.manifest"));
        for (const auto& file : files) {
            ManifestAsset asset;
            asset.path = file.path;
            // Hash and size describe the unpacked content even for a gzip asset, because the
            // manager checks a file after unpacking it.
            asset.md5 = Md5::hexOf(file.content);
            asset.size = file.content.size();
            if (file.gzip) asset.compression = ManifestAsset::Compression::Gzip;
            manifest.setAsset(asset);
        }
        return manifest;
    }

    // Serves the manifest, the short version file and every asset. The assets come last, so one
    // whose path is project.manifest replaces the manifest on the server. Tests that want a faulty
    // answer must therefore set it after this call.
    void publish(const Manifest& manifest, const std::vector<PublishedFile>& files) {
        server.serve("/res/project.manifest", {200, manifest.toJson()});
        server.serve("/res/version.manifest", {200, "{\"version\": \"" + manifest.getVersion() + "\"}"});
        for (const auto& file : files) {
            server.serve("/res/" + file.path,
                         {200, file.gzip ? testing::storedGzip(file.content) : file.content});
        }
    }

    void writeFile(const fs::path& path, const std::string& content) const {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string readFile(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Unfinished downloads carry the extension .download. Both the folder in use and the staging
    // folder are searched, and either may be absent.
    std::vector<std::string> leftoverDownloads() const {
        std::vector<std::string> found;
        for (const char* folder : {"storage", "storage.staging"}) {
            if (!fs::exists(root / folder)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                if (entry.path().extension() == ".download") found.push_back(entry.path().string());
            }
        }
        return found;
    }
    // Every file below `folder` with its bytes: what "exactly as it was" compares.
    std::map<std::string, std::string> snapshot(const fs::path& folder) const {
        std::map<std::string, std::string> files;
        // An absent folder counts as empty, so the iterator below is not created on a path it
        // would throw for.
        if (!fs::exists(folder)) return files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                // Keys are relative with forward slashes, such as "images/c.txt". Directories are
                // not listed, so an empty folder goes unnoticed in a comparison.
                files[entry.path().lexically_relative(folder).generic_string()] = readFile(entry.path());
            }
        }
        return files;
    }
    // Runs an update of the local manifest to `version` with `files` to its end.
    void finishUpdateTo(const std::string& version, const std::vector<PublishedFile>& files) {
        events.clear();
        publish(manifestOf(version, files), files);
        makeManager(storage() + "project.manifest")->update();
        ASSERT_TRUE(runToEnd());
        ASSERT_EQ(events.back().code, Code::UpdateFinished);
    }

    void writeLocal(const Manifest& manifest) const { writeFile(bundleManifest(), manifest.toJson()); }

    // Replaces the manager of the test and listens to the new one. The listener is added after
    // creation, so the list holds nothing the manager might report while being created. An empty
    // path means the bundled manifest.
    AssetsManager* makeManager(const std::string& manifestPath = {}) {
        manager = RefPtr<AssetsManager>(
            AssetsManager::create(manifestPath.empty() ? bundleManifest() : manifestPath, storage()));
        auto* listener = EventListenerAssetsManager::create(manager.get(), [this](EventAssetsManager* event) {
            events.push_back({event->getEventCode(), event->getAssetId(), event->getMessage(),
                              event->getPercent(), event->getPercentByFile()});
            // Runs after the event has been recorded, so a hook that releases the manager or
            // starts a retry does not lose the entry.
            if (onEvent) onEvent(*event);
        });
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        return manager.get();
    }

    // Lists the codes that do not end a run; whatever is not named here counts as final. The two
    // errors about a single asset are in the list because the run goes on after them and closes
    // with UpdateFailed.
    static bool isFinal(Code code) {
        return code != Code::UpdateProgression && code != Code::AssetUpdated && code != Code::ErrorUpdating &&
               code != Code::ErrorDecompress && code != Code::NewVersionFound;
    }
    // Runs frames until a final event has arrived (it may have come before the first frame);
    // with `checkOnly`, NewVersionFound also counts as final.
    bool runToEnd(bool checkOnly = false) {
        // Looks through all recorded events, not just the new ones. A final event from an earlier
        // run would end the wait at once, so clear the list before starting another run in the
        // same test.
        return testing::stepUntil(host, [&] {
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (isFinal(events[i].code) || (checkOnly && events[i].code == Code::NewVersionFound))
                    return true;
            }
            return false;
        });
    }

    // The events other than progression, as (code, asset id).
    std::vector<std::pair<Code, std::string>> steps() const {
        std::vector<std::pair<Code, std::string>> out;
        for (const auto& e : events) {
            if (e.code != Code::UpdateProgression) out.emplace_back(e.code, e.assetId);
        }
        return out;
    }
    // By-file percentages of the asset progression events (not of the version file and manifest).
    std::vector<float> filePercentages() const {
        std::vector<float> out;
        for (const auto& e : events) {
            if (e.code == Code::UpdateProgression && e.assetId != AssetsManager::kVersionFileId &&
                e.assetId != AssetsManager::kManifestFileId) {
                out.push_back(e.percentByFile);
            }
        }
        return out;
    }

    HeadlessHost host;
    LoopbackHttpServer server;
    fs::path root;
    RefPtr<AssetsManager> manager;
    std::vector<Recorded> events;
    std::function<void(EventAssetsManager&)> onEvent;
};

// The usual starting point: "old a" differs from the later "new a" in content but not in length,
// so only the hash can tell them apart.
const std::vector<PublishedFile> kVersionOne = {{"a.txt", "old a"}, {"same.txt", "unchanged"}};

TEST_F(AssetsManagerTest, UpdateDownloadsChangedAndNewFilesAndSkipsUnchangedOnes) {
    writeLocal(manifestOf("1.0", kVersionOne));
    const std::vector<PublishedFile> two = {
        {"a.txt", "new a"}, {"images/c.txt", "brand new"}, {"same.txt", "unchanged"}};
    const Manifest remote = manifestOf("1.1", two);
    publish(remote, two);

    makeManager()->update();
    ASSERT_TRUE(runToEnd());

    const std::vector<std::pair<Code, std::string>> expected = {
        {Code::NewVersionFound, AssetsManager::kManifestFileId},
        {Code::AssetUpdated, "a.txt"},
        {Code::AssetUpdated, "images/c.txt"},
        {Code::UpdateFinished, ""}};
    // The order is fixed: the new version first, then one event for each changed or new file, then
    // the end. same.txt has an unchanged hash and gets no event.
    EXPECT_EQ(steps(), expected);
    // Two files need fetching, so each is worth 50 percent; the unchanged one is not part of the
    // total.
    EXPECT_EQ(filePercentages(), (std::vector<float>{50.0f, 100.0f}));
    EXPECT_EQ(server.hits("/res/same.txt"), 0);
    EXPECT_EQ(server.hits("/res/a.txt"), 1);
    EXPECT_EQ(readFile(root / "storage/a.txt"), "new a");
    EXPECT_EQ(readFile(root / "storage/images/c.txt"), "brand new");
    // The unchanged file is not copied over either. The storage folder holds only what differs
    // from the local set, and the rest is still found through the other search paths.
    EXPECT_FALSE(fs::exists(root / "storage/same.txt"));
    EXPECT_TRUE(leftoverDownloads().empty());

    // The new manifest is the local one now, also on disk for the next start.
    EXPECT_EQ(manager->getState(), AssetsManager::State::UpToDate);
    EXPECT_EQ(*manager->getLocalManifest(), remote);
    std::string error;
    // Parsing the stored file back and comparing it with the published manifest covers every field
    // at once, not just the version.
    const auto stored = Manifest::parse(readFile(root / "storage/project.manifest"), error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(*stored, remote);
    // And the storage folder wins over every other search path.
    ASSERT_FALSE(FileUtils::getInstance()->getSearchPaths().empty());
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().front(), storage());
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "new a");
}

TEST_F(AssetsManagerTest, ProgressionCountsFilesAndBytes) {
    // With no local assets, all four files below are new.
    writeLocal(manifestOf("1", {}));
    const std::vector<PublishedFile> files = {{"1.bin", std::string(100, 'a')},
                                              {"2.bin", std::string(300, 'b')},
                                              {"3.bin", ""},
                                              {"4.bin", std::string(600, 'd')}};
    publish(manifestOf("2", files), files);

    makeManager()->update();
    ASSERT_TRUE(runToEnd());

    std::vector<std::pair<float, float>> progress;
    for (const auto& e : events) {
        // Keeps the four assets and drops the progression of the version file and the manifest.
        if (e.code == Code::UpdateProgression && e.assetId.ends_with(".bin"))
            progress.emplace_back(e.percentByFile, e.percent);
    }
    // The total is 100 + 300 + 0 + 600 = 1000 bytes, so the byte share runs 10, 40, 40, 100. By
    // file it is a quarter each time, and the empty third file moves only that number.
    const std::vector<std::pair<float, float>> expected = {
        {25.0f, 10.0f}, {50.0f, 40.0f}, {75.0f, 40.0f}, {100.0f, 100.0f}};
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(events.back().code, Code::UpdateFinished);
}

TEST_F(AssetsManagerTest, NothingNewIsAlreadyUpToDate) {
    struct Case {
        const char* name;
        const char* remoteVersion;
        bool withVersionFile;
        // How often the full manifest is requested: not at all when the version file already
        // settles the matter.
        int manifestFetches;
    };
    const std::vector<Case> cases = {
        {"version file says the same", "1.0", true, 0},
        {"version file says older", "0.9", true, 0},
        {"manifest says the same", "1.0", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Manifest local = manifestOf("1.0", kVersionOne);
        // Without an address for the version file the manager goes straight to the manifest, which
        // is the one fetch this case expects.
        if (!c.withVersionFile) local.setRemoteVersionUrl("");
        writeLocal(local);
        // The server counts over the whole test, so each case compares with the count before it.
        const int fetchesBefore = server.hits("/res/project.manifest");
        publish(manifestOf(c.remoteVersion, kVersionOne), kVersionOne);

        makeManager()->update();
        ASSERT_TRUE(runToEnd());
        ASSERT_EQ(steps().size(), 1u);
        EXPECT_EQ(steps().front().first, Code::AlreadyUpToDate);
        EXPECT_EQ(server.hits("/res/project.manifest") - fetchesBefore, c.manifestFetches);
        EXPECT_EQ(manager->getState(), AssetsManager::State::UpToDate);
        // Nothing was installed, so the storage folder must not gain a manifest.
        EXPECT_FALSE(fs::exists(root / "storage/project.manifest"));
    }
}

TEST_F(AssetsManagerTest, CheckReportsANewVersionWithoutDownloading) {
    writeLocal(manifestOf("1.0", kVersionOne));
    const std::vector<PublishedFile> two = {{"a.txt", "new a"}};
    publish(manifestOf("2.0", two), two);

    makeManager()->checkUpdate();
    // A check on its own ends with NewVersionFound, which would not count as final for an update.
    ASSERT_TRUE(runToEnd(true));
    // Some more frames, to give a download that should not happen the chance to start.
    host.step(5);

    ASSERT_EQ(steps().size(), 1u);
    EXPECT_EQ(steps().front(),
              std::make_pair(Code::NewVersionFound, std::string(AssetsManager::kManifestFileId)));
    const auto found = std::find_if(events.begin(), events.end(),
                                    [](const auto& e) { return e.code == Code::NewVersionFound; });
    // The message of this event carries the version that was found.
    EXPECT_EQ(found->message, "2.0");
    EXPECT_EQ(manager->getState(), AssetsManager::State::NeedsUpdate);
    EXPECT_EQ(server.hits("/res/a.txt"), 0);

    // The update that follows uses what the check fetched.
    manager->update();
    // NewVersionFound from the check is still in the list, but without the flag it does not end
    // this wait.
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UpdateFinished);
    // One request in total for the check and the update together.
    EXPECT_EQ(server.hits("/res/project.manifest"), 1);
}

TEST_F(AssetsManagerTest, AVersionFileThatFailsLeavesTheDecisionToTheManifest) {
    writeLocal(manifestOf("1.0", kVersionOne));
    const std::vector<PublishedFile> two = {{"a.txt", "new a"}};
    publish(manifestOf("2.0", two), two);
    // Replaces the version file that publish has just served, so the order of the two calls
    // matters. The 404 must not end the update; the manifest is fetched and decides instead.
    server.serve("/res/version.manifest", {404, ""});

    makeManager()->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UpdateFinished);
    EXPECT_EQ(readFile(root / "storage/a.txt"), "new a");
}

TEST_F(AssetsManagerTest, RemoteManifestProblemsEndTheCheck) {
    struct Case {
        const char* name;
        // May change the server's answers, the local manifest or both. It therefore runs after
        // publish and before the local manifest is written to disk.
        std::function<void(LoopbackHttpServer&, Manifest&)> setUp;
        Code expected;
    };
    const std::vector<Case> cases = {
        {"manifest missing on the server",
         [](LoopbackHttpServer& s, Manifest&) {
             s.serve("/res/project.manifest", {404, ""});
         },
         Code::ErrorDownloadManifest},
        {"server unreachable",
         [](LoopbackHttpServer&, Manifest& local) {
             local.setRemoteVersionUrl("");
             local.setRemoteManifestUrl(LoopbackHttpServer::unreachableUrl());
         },
         Code::ErrorDownloadManifest},
        {"no remote manifest named",
         [](LoopbackHttpServer&, Manifest& local) {
             local.setRemoteVersionUrl("");
             local.setRemoteManifestUrl("");
         },
         Code::ErrorDownloadManifest},
        {"manifest is not JSON",
         [](LoopbackHttpServer& s, Manifest&) {
             s.serve("/res/project.manifest", {200, "<html>oops</html>"});
         },
         Code::ErrorParseManifest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Manifest local = manifestOf("1.0", kVersionOne);
        publish(manifestOf("2.0", kVersionOne), kVersionOne);
        c.setUp(server, local);
        writeLocal(local);

        makeManager()->update();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(events.back().code, c.expected);
        EXPECT_FALSE(events.back().message.empty());
        // A check that fails leaves the manager as if it had not looked yet, and the storage
        // folder untouched.
        EXPECT_EQ(manager->getState(), AssetsManager::State::Unchecked);
        EXPECT_FALSE(fs::exists(root / "storage/project.manifest"));
    }
}

TEST_F(AssetsManagerTest, WithoutALocalManifestEveryRequestSaysSoAtOnce) {
    // Cut off in the middle, so this file exists but does not parse; the other path in the loop
    // names a file that was not written at all.
    writeFile(root / "bundle/broken.manifest", "{\"version\": ");
    for (const std::string& path : {bundleManifest(), (root / "bundle/broken.manifest").generic_string()}) {
        SCOPED_TRACE(path);
        events.clear();
        std::vector<std::string> lines;
        AssetsManager* assets = nullptr;
        {
            // The capture covers only the creation, which is where the complaint about the
            // manifest has to be logged. The two requests below report through events instead.
            const testsupport::LogCapture log;
            assets = makeManager(path);
            lines = log.lines();
        }

        EXPECT_FALSE(assets->isLocalManifestLoaded());
        EXPECT_EQ(assets->getLocalManifest(), nullptr);
        ASSERT_FALSE(lines.empty());
        assets->checkUpdate();
        assets->update();
        // No frames have run in between: each request answers before it returns, with one event
        // apiece.
        EXPECT_EQ(steps(), (std::vector<std::pair<Code, std::string>>{{Code::ErrorNoLocalManifest, ""},
                                                                      {Code::ErrorNoLocalManifest, ""}}));
    }
}

TEST_F(AssetsManagerTest, BadDownloadsNeverReplaceAGoodFile) {
    struct Case {
        const char* name;
        std::function<void(LoopbackHttpServer&)> spoil;
        // Part of the error message, which tells the four causes apart.
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"wrong content of the right size",
         [](LoopbackHttpServer& s) {
             // Five bytes, as many as "new a", so the size check lets it through and the hash has
             // to catch it.
             s.serve("/res/a.txt", {200, "evil!"});
         },
         "MD5"},
        {"wrong size",
         [](LoopbackHttpServer& s) {
             s.serve("/res/a.txt", {200, "new a, and more"});
         },
         "size"},
        {"connection cut halfway",
         [](LoopbackHttpServer& s) { s.failNext("/res/a.txt", 1, LoopbackHttpServer::Failure::Truncated); },
         "download failed"},
        {"server error",
         [](LoopbackHttpServer& s) { s.failNext("/res/a.txt", 1, LoopbackHttpServer::Failure::Status500); },
         "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // A good a.txt from an earlier update is in the storage folder.
        writeFile(root / "storage/a.txt", "old a");
        // The local manifest still lists "old a", so a.txt is due for download while same.txt is
        // left alone. The loop repeats this setup because every case needs the same start.
        writeLocal(manifestOf("1.0", kVersionOne));
        const std::vector<PublishedFile> two = {{"a.txt", "new a"}, {"same.txt", "unchanged"}};
        publish(manifestOf("2.0", two), two);
        // Must follow publish, which would otherwise overwrite the spoiled answer with the good
        // one.
        c.spoil(server);

        makeManager()->update();
        ASSERT_TRUE(runToEnd());
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.back().code, Code::UpdateFailed);
        const auto failure = std::find_if(events.begin(), events.end(),
                                          [](const auto& e) { return e.code == Code::ErrorUpdating; });
        ASSERT_NE(failure, events.end());
        EXPECT_EQ(failure->assetId, "a.txt");
        EXPECT_NE(failure->message.find(c.mentions), std::string::npos) << failure->message;
        // The bad bytes neither replaced the good file nor stayed behind as a partial download,
        // and with no manifest stored the failed version does not count as installed.
        EXPECT_EQ(readFile(root / "storage/a.txt"), "old a");
        EXPECT_TRUE(leftoverDownloads().empty());
        EXPECT_FALSE(fs::exists(root / "storage/project.manifest"));
        EXPECT_EQ(manager->getFailedAssets(), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(manager->getState(), AssetsManager::State::FailedToUpdate);
    }
}

TEST_F(AssetsManagerTest, PathsThatLeaveTheStorageFolderAreRefused) {
    writeLocal(manifestOf("1.0", {}));
    const std::string outside = (root / "outside.txt").generic_string();
    // One path climbs out with "..", one is absolute, and the third is an ordinary name that shows
    // the refusals do not stop the other files. The absolute path still lies below the test's
    // root, so it would be cleaned up if it were written.
    const std::vector<PublishedFile> two = {{"../escaped.txt", "x"}, {outside, "y"}, {"ok.txt", "ok"}};
    publish(manifestOf("2.0", two), two);

    makeManager()->update();
    ASSERT_TRUE(runToEnd());

    std::vector<std::string> refused;
    for (const auto& e : events) {
        if (e.code == Code::ErrorUpdating) {
            EXPECT_NE(e.message.find("refused path"), std::string::npos) << e.message;
            refused.push_back(e.assetId);
        }
    }
    // Both lists are sorted, because the order in which the refusals arrive is not what is being
    // tested.
    std::sort(refused.begin(), refused.end());
    std::vector<std::string> expected = {"../escaped.txt", outside};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(refused, expected);
    EXPECT_EQ(events.back().code, Code::UpdateFailed);
    EXPECT_FALSE(fs::exists(root / "escaped.txt"));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(root / "storage/project.manifest"));
    // What passed its checks waits in staging; the failed update puts nothing in use.
    EXPECT_FALSE(fs::exists(root / "storage/ok.txt"));
    EXPECT_EQ(readFile(root / "storage.staging/ok.txt"), "ok");
}

TEST_F(AssetsManagerTest, NoSpellingOfTheStoredManifestGetsPastTheGuard) {
    // A finished update leaves its manifest; an asset spelled like it would overwrite it and
    // every later update would fail for good.
    const std::vector<std::string> spellings = {
        "project.manifest", "./project.manifest",      "a/../project.manifest", ".//project.manifest",
        "Project.Manifest", "x/./../PROJECT.MANIFEST", "a.txt.download",        "sub/b.download",
    };
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        events.clear();
        // The round before ended with version 3.0 installed. Unless search paths, storage and
        // staging are cleared, the next spelling would start from that version and not from 1.0.
        FileUtils::getInstance()->reset();
        fs::remove_all(root / "storage");
        fs::remove_all(root / "storage.staging");
        writeLocal(manifestOf("1.0", {}));
        const std::vector<PublishedFile> two = {{spelling, "{\"version\": \"9\"}"}, {"ok.txt", "ok"}};
        const Manifest remote = manifestOf("2.0", two);
        publish(remote, two);
        // The asset named like the manifest must not shadow the manifest on the server either.
        server.serve("/res/project.manifest", {200, remote.toJson()});

        makeManager()->update();
        ASSERT_TRUE(runToEnd());
        const auto refusal = std::find_if(events.begin(), events.end(),
                                          [](const auto& e) { return e.code == Code::ErrorUpdating; });
        ASSERT_NE(refusal, events.end());
        EXPECT_EQ(refusal->assetId, spelling);
        EXPECT_NE(refusal->message.find("the manager's own"), std::string::npos) << refusal->message;
        EXPECT_EQ(events.back().code, Code::UpdateFailed);
        EXPECT_FALSE(fs::exists(root / "storage/project.manifest"));

        // Not stuck: once the server lists sane names, the update goes through.
        events.clear();
        const std::vector<PublishedFile> three = {{"ok.txt", "ok"}};
        // Version 3.0 replaces the server's manifest, and the bad entry goes with it. A new
        // manager then starts from what the failed update left on disk.
        publish(manifestOf("3.0", three), three);
        makeManager()->update();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(events.back().code, Code::UpdateFinished);
        std::string error;
        const auto stored = Manifest::parse(readFile(root / "storage/project.manifest"), error);
        ASSERT_TRUE(stored) << error;
        EXPECT_EQ(stored->getVersion(), "3.0");
    }
}

TEST_F(AssetsManagerTest, FailedDownloadsAreTriedAgainFromTheFailureEvent) {
    writeLocal(manifestOf("1.0", {}));
    const std::vector<PublishedFile> two = {{"a.txt", "a"}, {"b.txt", "b"}};
    publish(manifestOf("2.0", two), two);
    // Two failures in a row, so that the first retry fails as well and only the second succeeds.
    server.failNext("/res/b.txt", 2, LoopbackHttpServer::Failure::Status500);
    // As a game does: try the failed assets again a few times before giving up.
    int retries = 0;
    onEvent = [&](EventAssetsManager& event) {
        // The limit of 4 keeps a permanent failure from looping forever; this test needs only two
        // of the tries. The retry starts inside the callback that reports the failure, so the
        // manager has to accept new work at that point.
        if (event.getEventCode() == Code::UpdateFailed && retries < 4) {
            ++retries;
            event.getAssetsManager()->downloadFailedAssets();
        }
    };

    makeManager()->update();
    // runToEnd does not fit here: it stops at the first UpdateFailed, which in this test is only
    // the cue for a retry.
    ASSERT_TRUE(testing::stepUntil(
        host, [&] { return !events.empty() && events.back().code == Code::UpdateFinished; }));

    EXPECT_EQ(retries, 2);
    EXPECT_EQ(server.hits("/res/a.txt"), 1);
    // Two failed requests and the one that works, while a.txt is fetched once and not again by the
    // retries.
    EXPECT_EQ(server.hits("/res/b.txt"), 3);
    EXPECT_EQ(readFile(root / "storage/b.txt"), "b");
    // The first run counts both files, each retry only the one it tries again.
    EXPECT_EQ(filePercentages(), (std::vector<float>{50.0f, 100.0f, 100.0f, 100.0f}));
    EXPECT_TRUE(manager->getFailedAssets().empty());
}

TEST_F(AssetsManagerTest, RetryingIsRefusedWhenNothingFailed) {
    writeLocal(manifestOf("1.0", kVersionOne));
    AssetsManager* assets = makeManager();
    // Starts after the manager was created, so only the refused retry can add to the count.
    const testsupport::LogCapture log;
    assets->downloadFailedAssets();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(assets->getState(), AssetsManager::State::Unchecked);
}

TEST_F(AssetsManagerTest, GzipAssetsAreUnpackedAndCheckedAfterUnpacking) {
    writeLocal(manifestOf("1.0", {}));
    const std::string config(20'000, 'z');
    const std::vector<PublishedFile> two = {{"configs/big.json", config, true},
                                            {"configs/broken.json", "data", true}};
    publish(manifestOf("2.0", two), two);
    // Begins with the two gzip signature bytes and goes on with plain text, so it is the unpacking
    // that fails. The error must then be ErrorDecompress and not the one for a bad download.
    server.serve("/res/configs/broken.json", {200, "\x1f\x8b not really gzip"});

    makeManager()->update();
    ASSERT_TRUE(runToEnd());

    // The good file waits unpacked in staging. Because its neighbour failed, nothing of this
    // version reaches the storage folder.
    EXPECT_EQ(readFile(root / "storage.staging/configs/big.json"), config);
    EXPECT_FALSE(fs::exists(root / "storage.staging/configs/broken.json"));
    EXPECT_FALSE(fs::exists(root / "storage/configs"));
    const auto steps = this->steps();
    EXPECT_NE(std::find(steps.begin(), steps.end(),
                        std::make_pair(Code::AssetUpdated, std::string("configs/big.json"))),
              steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(),
                        std::make_pair(Code::ErrorDecompress, std::string("configs/broken.json"))),
              steps.end());
    EXPECT_EQ(events.back().code, Code::UpdateFailed);
}

TEST_F(AssetsManagerTest, AssetsTheNewVersionDropsLeaveTheStorageFolder) {
    writeFile(root / "storage/old.txt", "old");
    // old.txt is in the local manifest but not in 2.0, and kept.txt has the same content in both.
    // There is nothing to download, yet the update must still finish and clear out the dropped
    // file.
    writeLocal(manifestOf("1.0", {{"old.txt", "old"}, {"kept.txt", "kept"}}));
    const std::vector<PublishedFile> two = {{"kept.txt", "kept"}};
    publish(manifestOf("2.0", two), two);

    makeManager()->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UpdateFinished);
    EXPECT_FALSE(fs::exists(root / "storage/old.txt"));
}

TEST_F(AssetsManagerTest, TheNewerOfBundledAndStoredManifestIsLocal) {
    struct Case {
        const char* stored;
        const char* expectedVersion;
        // Whether the storage folder leads the search paths, which has to go together with its
        // manifest being chosen.
        bool storageFirst;
    };
    for (const auto& c :
         std::vector<Case>{{"3.0", "3.0", true}, {"1.5", "2.0", false}, {"2.0", "2.0", true}}) {
        SCOPED_TRACE(c.stored);
        FileUtils::getInstance()->reset();
        writeLocal(manifestOf("2.0", {}));
        writeFile(root / "storage/project.manifest", manifestOf(c.stored, {}).toJson());

        const AssetsManager* assets = makeManager();
        ASSERT_TRUE(assets->isLocalManifestLoaded());
        EXPECT_EQ(assets->getLocalManifest()->getVersion(), c.expectedVersion);
        const auto paths = FileUtils::getInstance()->getSearchPaths();
        EXPECT_EQ(!paths.empty() && paths.front() == storage(), c.storageFirst);
    }
}

TEST_F(AssetsManagerTest, TheStoredManifestCanBeTheLocalOne) {
    // The way an app keeps its manifest: in the storage folder itself.
    writeFile(root / "storage/project.manifest", manifestOf("1.0", kVersionOne).toJson());
    const std::vector<PublishedFile> two = {{"a.txt", "new a"}, {"same.txt", "unchanged"}};
    publish(manifestOf("2.0", two), two);

    // The same file is read as the local manifest and replaced when the update finishes, so the
    // manager must not treat its own starting point as an obstacle.
    makeManager(storage() + "project.manifest")->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UpdateFinished);
    std::string error;
    EXPECT_EQ(Manifest::parse(readFile(root / "storage/project.manifest"), error)->getVersion(), "2.0");
}

TEST_F(AssetsManagerTest, AFailedUpdateLeavesTheSetInUseExactlyAsItWas) {
    writeFile(root / "storage/project.manifest", manifestOf("1.0", {}).toJson());
    const std::vector<PublishedFile> two = {{"a.txt", "a2"}, {"b.txt", "b2"}, {"images/c.txt", "c2"}};
    finishUpdateTo("2.0", two);
    const auto inUse = snapshot(root / "storage");
    // Three assets and the manifest.
    ASSERT_EQ(inUse.size(), 4u);

    // Version 3 changes a and b; b cannot be had this time.
    const std::vector<PublishedFile> three = {{"a.txt", "a3"}, {"b.txt", "b3"}, {"images/c.txt", "c2"}};
    publish(manifestOf("3.0", three), three);
    // One failure only, so that the retry further down can succeed.
    server.failNext("/res/b.txt", 1, LoopbackHttpServer::Failure::Status500);
    // finishUpdateTo left an UpdateFinished in the list, which would end the next wait before
    // anything has happened.
    events.clear();
    makeManager(storage() + "project.manifest")->update();
    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(events.back().code, Code::UpdateFailed);

    // Not a byte of the set in use changed, and the game reads version 2 as a whole.
    EXPECT_EQ(snapshot(root / "storage"), inUse);
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "2.0");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a2");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("b.txt"), "b2");

    // The retry fetches only what failed, then version 3 goes in whole: the unchanged picture
    // comes along, nothing else is left over.
    events.clear();
    manager->downloadFailedAssets();
    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(events.back().code, Code::UpdateFinished);
    EXPECT_EQ(server.hits("/res/a.txt"), 2);  // once for version 2, once for version 3
    // The picture was fetched once, for version 2. Version 3 lists the same content, so the copy
    // in storage is taken over into the new set.
    EXPECT_EQ(server.hits("/res/images/c.txt"), 1);
    const auto now = snapshot(root / "storage");
    EXPECT_EQ(now.at("a.txt"), "a3");
    EXPECT_EQ(now.at("b.txt"), "b3");
    EXPECT_EQ(now.at("images/c.txt"), "c2");
    EXPECT_EQ(now.size(), 4u);
    // Both helper folders are gone after a complete switch; a storage.previous left behind would
    // look like one that was cut short.
    EXPECT_FALSE(fs::exists(root / "storage.staging"));
    EXPECT_FALSE(fs::exists(root / "storage.previous"));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("b.txt"), "b3");
}

TEST_F(AssetsManagerTest, AnUpdateInterruptedWhileDownloadingChangesNothingAndResumes) {
    writeFile(root / "storage/project.manifest", manifestOf("1.0", {}).toJson());
    const std::vector<PublishedFile> two = {{"a.txt", "a2"}, {"b.txt", "b2"}};
    finishUpdateTo("2.0", two);
    const auto inUse = snapshot(root / "storage");

    // The app dies while b is on its way: a is staged, b never arrives.
    const std::vector<PublishedFile> three = {{"a.txt", "a3"}, {"b.txt", "b3"}};
    publish(manifestOf("3.0", three), three);
    // The server takes the request for b.txt but holds back the answer until release, which
    // freezes the update at a known point.
    server.failNext("/res/b.txt", 1, LoopbackHttpServer::Failure::Hold);
    events.clear();
    makeManager(storage() + "project.manifest")->update();
    ASSERT_TRUE(testing::stepUntil(host, [&] { return server.hits("/res/b.txt") == 1; }));
    // Stands in for the app ending. The answer is let go only afterwards, and the frames that
    // follow give it time to arrive where nobody waits for it any more.
    manager.reset();
    server.release();
    host.step(5);
    EXPECT_EQ(snapshot(root / "storage"), inUse);

    // The next start uses version 2 and picks up where the download stopped.
    FileUtils::getInstance()->reset();
    EXPECT_TRUE(AssetsManager::useStoredUpdate(storage(), bundleManifest()));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), "a2");
    finishUpdateTo("3.0", three);
    // Once for version 2 and once for version 3 before the interruption. The resumed update finds
    // the staged a.txt and does not ask for it a third time.
    EXPECT_EQ(server.hits("/res/a.txt"), 2);
    EXPECT_EQ(snapshot(root / "storage").at("a.txt"), "a3");
    EXPECT_EQ(snapshot(root / "storage").at("b.txt"), "b3");
}

// Going by the cases, a switch moves storage to storage.previous, moves storage.staging into its
// place and then deletes the old set. A manifest in staging marks that set as complete. At the
// next start a complete staged set goes in, an incomplete one gives way to the old set, and with
// the new set already in place only the old one is removed.
TEST_F(AssetsManagerTest, ASwitchCutShortIsCompletedOrUndoneAtTheNextStart) {
    const std::string oldManifest = manifestOf("1.0", {{"a.txt", "a1"}}).toJson();
    const std::string newManifest = manifestOf("2.0", {{"a.txt", "a2"}}).toJson();
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // below root
        // The manifest and a.txt are both checked, so that a set pieced together from two versions
        // cannot pass.
        const char* expectedVersion;
        const char* expectedA;
    };
    const std::vector<Case> cases = {
        {"died after moving the old set out: the complete staged set goes in",
         {{"storage.previous/project.manifest", oldManifest},
          {"storage.previous/a.txt", "a1"},
          {"storage.staging/project.manifest", newManifest},
          {"storage.staging/a.txt", "a2"}},
         "2.0",
         "a2"},
        {"died before the staged manifest was written: the old set comes back",
         {{"storage.previous/project.manifest", oldManifest},
          {"storage.previous/a.txt", "a1"},
          {"storage.staging/a.txt", "a2"}},
         "1.0",
         "a1"},
        {"died before removing the old set: it goes",
         {{"storage/project.manifest", newManifest},
          {"storage/a.txt", "a2"},
          {"storage.previous/project.manifest", oldManifest},
          {"storage.previous/a.txt", "a1"}},
         "2.0",
         "a2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"storage", "storage.staging", "storage.previous"})
            fs::remove_all(root / folder);
        // Each case writes only the folders it names, so a folder it leaves out does not exist
        // when the start-up code looks.
        for (const auto& [path, content] : c.files) writeFile(root / path, content);
        FileUtils::getInstance()->reset();

        // No bundled manifest is written in this test, so the stored set has nothing to be
        // compared with.
        EXPECT_TRUE(AssetsManager::useStoredUpdate(storage(), bundleManifest()));
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.txt"), c.expectedA);
        std::string error;
        const auto stored = Manifest::parse(readFile(root / "storage/project.manifest"), error);
        ASSERT_TRUE(stored) << error;
        EXPECT_EQ(stored->getVersion(), c.expectedVersion);
        // Whichever way the recovery went, the old copy must be gone, or the next start would take
        // it for another unfinished switch.
        EXPECT_FALSE(fs::exists(root / "storage.previous"));
    }
}

TEST_F(AssetsManagerTest, TheLaunchUsesAStoredSetOnlyWhenItsManifestIsValidAndCurrent) {
    struct Case {
        const char* name;
        // The raw text of the stored manifest; empty when the storage folder has none.
        std::optional<std::string> stored;
        bool used;
        // A stored set that cannot be used moves as a whole to storage.set-aside. Having no
        // manifest is not a reason for that: the folder stays where it is and is merely not used.
        bool setAside;
    };
    const std::vector<Case> cases = {
        {"a finished update", manifestOf("2.0", {}).toJson(), true, false},
        {"as new as the app's", manifestOf("1.5", {}).toJson(), true, false},
        {"no update yet", std::nullopt, false, false},
        {"a torn manifest", std::string("{\"version\": \"2."), false, true},
        {"a version with a NUL", std::string(R"({"version": "2\u0000", "assets": {}})"), false, true},
        {"nested too deep", std::string(100'000, '['), false, true},
        {"older than the app's own", manifestOf("1.0", {}).toJson(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"storage", "storage.set-aside"}) fs::remove_all(root / folder);
        FileUtils::getInstance()->reset();
        writeLocal(manifestOf("1.5", {}));
        fs::create_directories(root / "storage");
        // Marks where the folder ends up: it is found either in storage or in storage.set-aside,
        // not in both.
        writeFile(root / "storage/a.txt", "from the update");
        if (c.stored) writeFile(root / "storage/project.manifest", *c.stored);

        EXPECT_EQ(AssetsManager::useStoredUpdate(storage(), bundleManifest()), c.used);
        const auto paths = FileUtils::getInstance()->getSearchPaths();
        EXPECT_EQ(!paths.empty() && paths.front() == storage(), c.used);
        EXPECT_EQ(fs::exists(root / "storage.set-aside/a.txt"), c.setAside);
        EXPECT_EQ(fs::exists(root / "storage/a.txt"), !c.setAside);
        // Even after its contents were set aside there is a storage folder again, ready for the
        // next update.
        EXPECT_TRUE(fs::is_directory(root / "storage"));
    }
}

TEST_F(AssetsManagerTest, AnUnreadableStoredManifestIsSetAsideAndUpdatesStartAfresh) {
    writeLocal(manifestOf("1.0", {}));
    writeFile(root / "storage/project.manifest", std::string("{\"version\": \"\u0000\"}"));
    // Nothing tells which version this file belongs to, so it has to leave together with the
    // manifest and must not mix with the files of 2.0.
    writeFile(root / "storage/stale.txt", "of an unknown version");
    const std::vector<PublishedFile> two = {{"a.txt", "a2"}};
    publish(manifestOf("2.0", two), two);

    // Creating the manager is enough for the bad set to be dealt with; useStoredUpdate is not
    // called here. The update then starts from the bundled 1.0.
    makeManager()->update();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events.back().code, Code::UpdateFinished);
    EXPECT_EQ(readFile(root / "storage.set-aside/stale.txt"), "of an unknown version");
    EXPECT_EQ(snapshot(root / "storage").size(), 2u);  // a.txt and the manifest
}

TEST_F(AssetsManagerTest, AListenerMayReleaseTheManagerWhenItFinishes) {
    writeLocal(manifestOf("1.0", {}));
    const std::vector<PublishedFile> two = {{"a.txt", "a"}};
    publish(manifestOf("2.0", two), two);
    onEvent = [&](EventAssetsManager& event) {
        // Drops the test's reference while the manager is still in the middle of reporting, so the
        // manager has to stay alive until that call has returned.
        if (event.getEventCode() == Code::UpdateFinished) manager.reset();
    };

    makeManager()->update();
    ASSERT_TRUE(runToEnd());
    // A few more frames, so that work still queued for the released manager would run and show
    // itself.
    host.step(3);
    EXPECT_FALSE(manager);
    // The file is already in place, because UpdateFinished is sent only once the new set is in
    // use.
    EXPECT_EQ(readFile(root / "storage/a.txt"), "a");
}

TEST_F(AssetsManagerTest, AManagerReleasedDuringADownloadHearsNothingMore) {
    writeLocal(manifestOf("1.0", {}));
    const std::vector<PublishedFile> two = {{"a.txt", "a"}};
    publish(manifestOf("2.0", two), two);
    server.failNext("/res/a.txt", 1, LoopbackHttpServer::Failure::Hold);

    makeManager()->update();
    ASSERT_TRUE(testing::stepUntil(host, [&] { return server.hits("/res/a.txt") == 1; }));
    // Counted while the download hangs; what was reported up to here is legitimate.
    const std::size_t heard = events.size();
    manager.reset();
    host.step(2);
    // The answer arrives after the manager is gone. The 20 frames give it ample time to be
    // handled, and it must neither cause an event nor put a file into storage.
    server.release();
    host.step(20);
    EXPECT_EQ(events.size(), heard);
    EXPECT_FALSE(fs::exists(root / "storage/a.txt"));
}

}  // namespace
}  // namespace engine
