/*
 * Exercises FileUtils on real temporary folders: resolving names through search paths and the
 * resource root, remembering answers, filtering reads through a hook, replacing files whole,
 * choosing the writable folder and reporting changes. FileUtils is one shared instance, so the
 * fixture resets it before and after each test and points its root at a fresh TempFolder. Tests
 * change files through TempFolder when FileUtils is not to notice, and through FileUtils when its
 * remembered answers must follow. LogCapture shows which failures are logged, and
 * ScopedEnvironment swaps the variables behind the default writable path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/FileUtils.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    // The folder name joins the test's name, the process id and a counter, so neither several
    // folders in one test nor test processes running side by side collide.
    TempFolder() {
        // Shared by all folders of the process and not atomic, so folders have to be made on one
        // thread.
        static int counter = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // There is no current test outside a running one, hence the fallback name.
        std::string name = test != nullptr ? test->name() : "test";
        for (char& c : name) {
            // Parameterized tests have slashes in their names, which would turn the single folder
            // into nested ones.
            if (c == '/') c = '_';
        }
        _root = fs::temp_directory_path() /
                ("fileutils-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids come round again, so a crashed earlier run may have left a folder with the
        // same name.
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    ~TempFolder() {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor; the folder is then left behind.
        std::error_code error;
        fs::remove_all(_root, error);
    }
    // Two copies would share one folder, and the first to end would delete it under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // How FileUtils spells a path inside this folder.
    std::string path(const std::string& relative = {}) const {
        // Joining an empty name would add a trailing slash, and the result would no longer match
        // the root's spelling.
        if (relative.empty()) return _root.generic_string();
        // Works on the text alone, so a path can be spelled before its file exists; "./b" becomes
        // "b" under the root.
        return (_root / relative).lexically_normal().generic_string();
    }
    // Goes around FileUtils, so neither its remembered answers nor its change listener hear of the
    // file. Missing parent folders are created.
    void write(const std::string& relative, const std::string& text) const {
        const fs::path file = _root / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text can be
        // read as soon as write returns.
        std::ofstream(file, std::ios::binary) << text;
    }
    void makeFolder(const std::string& relative) const { fs::create_directories(_root / relative); }
    // A missing file reads as an empty string, so a test that must tell it from an empty file has
    // to ask exists as well.
    std::string read(const std::string& relative) const {
        std::ifstream in(_root / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& relative) const { return fs::exists(_root / relative); }
    // Names in the folder: shows leftover temporary files.
    std::vector<std::string> names(const std::string& relative = {}) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(_root / relative)) {
            found.push_back(entry.path().filename().string());
        }
        // The iterator gives entries in no fixed order; sorting lets tests compare against a
        // written list.
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    fs::path _root;
};

using testsupport::LogCapture;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before setResourceRoot, because reset moves the root back to the current
        // folder.
        files->reset();
        files->setResourceRoot(temp.path());
    }
    void TearDown() override { files->reset(); }

    FileUtils* files = FileUtils::getInstance();
    // Outlives TearDown, so FileUtils has already let go of this folder when it is deleted.
    TempFolder temp;
};

// ---- Lookup ----------------------------------------------------------------------------------

TEST_F(FileUtilsTest, LookupTriesSearchPathsInOrderThenTheRoot) {
    temp.write("a/same.txt", "from a");
    temp.write("b/same.txt", "from b");
    temp.write("b/only-b.txt", "only b");
    temp.write("sounds/sounds.json", "sounds");
    temp.write("top.txt", "top");
    temp.makeFolder("a/folder");
    // Lies outside the resource root, so it can be reached only through an absolute search path.
    TempFolder elsewhere;
    elsewhere.write("same.txt", "from elsewhere");

    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expectedPath;  // "" when nothing is found.
        std::string expectedContent;
    };
    // One FileUtils for the whole table: every answer must follow the paths of its own row, so
    // a cache that outlives setSearchPaths shows up as a wrong row.
    const std::vector<Case> cases = {
        {{"a", "b"}, "same.txt", temp.path("a/same.txt"), "from a"},
        {{"b", "a"}, "same.txt", temp.path("b/same.txt"), "from b"},
        {{"a", "b"}, "only-b.txt", temp.path("b/only-b.txt"), "only b"},
        {{"a/", "./b"}, "only-b.txt", temp.path("b/only-b.txt"), "only b"},
        {{"a"}, "sounds/sounds.json", temp.path("sounds/sounds.json"), "sounds"},
        {{"a", "b"}, "top.txt", temp.path("top.txt"), "top"},
        {{}, "a/same.txt", temp.path("a/same.txt"), "from a"},
        {{elsewhere.path(), "a"}, "same.txt", elsewhere.path("same.txt"), "from elsewhere"},
        {{"a"}, "missing.txt", "", ""},
        {{"a"}, "", "", ""},
        {{"a"}, "folder", "", ""},  // A folder is not a file.
    };
    // Some rows fall through: with paths a and b, only-b.txt is missing in a and found in b, while
    // sounds/sounds.json is missing under a and found at the root.
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.name + "' expected at '" + c.expectedPath + "'");
        files->setSearchPaths(c.searchPaths);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expectedPath);
        EXPECT_EQ(files->isFileExist(c.name), !c.expectedPath.empty());
        EXPECT_EQ(files->getStringFromFile(c.name), c.expectedContent);
    }
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsIs) {
    TempFolder elsewhere;
    elsewhere.write("x.txt", "outside");
    // The same file name also exists in the search path, so a lookup that kept only the last part
    // of the absolute name would read "inside".
    temp.write("a/x.txt", "inside");
    files->setSearchPaths({"a"});

    EXPECT_EQ(files->fullPathForFilename(elsewhere.path("x.txt")), elsewhere.path("x.txt"));
    EXPECT_EQ(files->getStringFromFile(elsewhere.path("x.txt")), "outside");
    // An absolute name is still checked: a missing file gives an empty string, not the name handed
    // back.
    EXPECT_EQ(files->fullPathForFilename(elsewhere.path("missing.txt")), "");
    EXPECT_TRUE(FileUtils::isAbsolutePath(elsewhere.path("x.txt")));
    EXPECT_FALSE(FileUtils::isAbsolutePath("a/x.txt"));
}

TEST_F(FileUtilsTest, RelativeSearchPathsFollowTheRootWhenItChanges) {
    TempFolder other;
    temp.write("a/f.txt", "first root");
    other.write("a/f.txt", "second root");
    files->setSearchPaths({"a"});
    EXPECT_EQ(files->getStringFromFile("f.txt"), "first root");

    // The first answer was found under the old root. The stored path "a" must be joined to the new
    // root, and the remembered answer must go.
    files->setResourceRoot(other.path());
    EXPECT_EQ(files->getResourceRoot(), other.path());
    EXPECT_EQ(files->fullPathForFilename("f.txt"), other.path("a/f.txt"));
}

// Every change that can alter where a name resolves must reach the next lookup, even though the
// first answer was cached.
TEST_F(FileUtilsTest, ChangesAfterALookupChangeTheAnswer) {
    struct Case {
        const char* description;
        // Makes one change between two lookups of f.txt; the first lookup has already found
        // a/f.txt.
        std::function<void(FileUtils&, const TempFolder&)> change;
        std::string expected;  // Relative to the root the case ends with.
    };
    const std::vector<Case> cases = {
        {"search paths replaced",
         [](FileUtils& f, const TempFolder&) {
             f.setSearchPaths({"b", "a"});
         },
         "b/f.txt"},
        {"search path added in front", [](FileUtils& f, const TempFolder&) { f.addSearchPath("b", true); },
         "b/f.txt"},
        {"found file removed", [](FileUtils& f, const TempFolder& t) { f.removeFile(t.path("a/f.txt")); },
         "b/f.txt"},
        {"found file renamed",
         [](FileUtils& f, const TempFolder& t) { f.renameFile(t.path("a/f.txt"), t.path("a/g.txt")); },
         "b/f.txt"},
        {"file written into an earlier search path",
         [](FileUtils& f, const TempFolder& t) { f.writeStringToFile("new", t.path("c/f.txt")); }, "c/f.txt"},
        {"removed behind its back, then the cache purged",
         [](FileUtils& f, const TempFolder& t) {
             // Deleted through the standard library, so FileUtils cannot know until it is told to
             // purge.
             fs::remove(t.path("a/f.txt"));
             f.purgeCachedEntries();
         },
         "b/f.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        TempFolder folder;
        // Empty at first and first in the search order, so the row that writes c/f.txt can put a
        // new file in front of a/f.txt.
        folder.makeFolder("c");
        folder.write("a/f.txt", "a");
        folder.write("b/f.txt", "b");
        // Drops the previous row's paths and answers, which point into a folder that is already
        // deleted.
        files->reset();
        files->setResourceRoot(folder.path());
        files->setSearchPaths({"c", "a", "b"});
        // Has to succeed first: it puts the old answer into memory, and without that the change
        // below would prove nothing.
        ASSERT_EQ(files->fullPathForFilename("f.txt"), folder.path("a/f.txt"));

        c.change(*files, folder);
        EXPECT_EQ(files->fullPathForFilename("f.txt"), folder.path(c.expected));
    }
}

// Every name is asked of the file system once: misses are remembered too, and a write forgets
// only the names it can change, so that saving the player's progress costs no lookups later.
TEST_F(FileUtilsTest, AnswersAreRememberedUntilAWriteTouchesTheirName) {
    temp.write("b/picture.png", "b");
    temp.write("b/other.png", "other");
    // The first search folder exists but is empty, so picture.png is found in b until something is
    // written here.
    temp.makeFolder("a");
    temp.makeFolder("save");
    files->setSearchPaths({"a", "b"});
    // Runs the lookups and returns how far the two counters, probes and failed, rose meanwhile.
    // The counters are running totals, so only the difference says anything.
    const auto probesAfter = [&](const std::function<void()>& lookups) {
        const auto before = files->probeCounts();
        lookups();
        const auto after = files->probeCounts();
        return std::pair{after.probes - before.probes, after.failed - before.failed};
    };
    // Covers a hit, a miss, a hit under an unusual spelling and a hit through isFileExist.
    // "./b/../picture.png" reduces to picture.png.
    const auto lookEverywhere = [&] {
        files->fullPathForFilename("picture.png");
        files->fullPathForFilename("missing.png");
        files->fullPathForFilename("./b/../picture.png");
        files->isFileExist("other.png");
    };

    EXPECT_NE(probesAfter(lookEverywhere).first, 0u) << "the first answers come from the disk";
    EXPECT_EQ(probesAfter(lookEverywhere), std::pair(std::uint64_t{0}, std::uint64_t{0}));

    // A save outside the search folders changes no answer.
    ASSERT_TRUE(files->writeStringToFile("progress", temp.path("save/user.json")));
    EXPECT_EQ(probesAfter(lookEverywhere), std::pair(std::uint64_t{0}, std::uint64_t{0}));

    // A file written into an earlier folder shadows the later one, and fills a remembered miss.
    ASSERT_TRUE(files->writeStringToFile("a", temp.path("a/picture.png")));
    ASSERT_TRUE(files->writeStringToFile("found", temp.path("a/missing.png")));
    EXPECT_EQ(files->fullPathForFilename("picture.png"), temp.path("a/picture.png"));
    // The write named a/picture.png, yet the answer kept for this other spelling has to be
    // forgotten too.
    EXPECT_EQ(files->fullPathForFilename("./b/../picture.png"), temp.path("a/picture.png"));
    EXPECT_EQ(files->getStringFromFile("missing.png"), "found");
    // Nothing was written under this name, so its answer in b still holds.
    EXPECT_EQ(files->fullPathForFilename("other.png"), temp.path("b/other.png"));

    // Made behind its back: seen once the maker says so.
    temp.write("a/other.png", "behind");
    // The new file in a should win by search order, but the remembered answer is still given,
    // since nothing has told FileUtils about the write.
    EXPECT_EQ(files->fullPathForFilename("other.png"), temp.path("b/other.png"));
    files->invalidate(temp.path("a/other.png"));
    EXPECT_EQ(files->getStringFromFile("other.png"), "behind");

    // Removing and renaming forget both ends; a moved folder forgets everything below it.
    ASSERT_TRUE(files->renameFile(temp.path("a/picture.png"), temp.path("a/moved.png")));
    // With a/picture.png renamed away, the name falls back to the copy in b.
    EXPECT_EQ(files->fullPathForFilename("picture.png"), temp.path("b/picture.png"));
    EXPECT_EQ(files->fullPathForFilename("moved.png"), temp.path("a/moved.png"));
    ASSERT_TRUE(files->removeFile(temp.path("a/moved.png")));
    EXPECT_EQ(files->fullPathForFilename("moved.png"), "");
    // Written around FileUtils, but this name has not been asked for yet, so there is no
    // remembered miss to get in the way.
    temp.write("c/inside.png", "c");
    EXPECT_EQ(files->fullPathForFilename("c/inside.png"), temp.path("c/inside.png")) << "found at the root";
    // Moves the whole folder. The same name now resolves through search path a instead of the
    // root, so the answer for a file inside the folder must be forgotten although only the folder
    // was named.
    ASSERT_TRUE(files->renameFile(temp.path("c"), temp.path("a/c")));
    EXPECT_EQ(files->fullPathForFilename("c/inside.png"), temp.path("a/c/inside.png"));
}

// Absolute names (the writable folder's files, which the platform side may make) are never
// answered from memory.
TEST_F(FileUtilsTest, AbsoluteNamesAreCheckedEveryTime) {
    const std::string path = temp.path("late.txt");
    // Asks while the file is missing; if this miss were remembered, the second question would
    // wrongly give false.
    EXPECT_FALSE(files->isFileExist(path));
    temp.write("late.txt", "late");
    EXPECT_TRUE(files->isFileExist(path));
}

TEST_F(FileUtilsTest, AddSearchPathKeepsEachPathOnce) {
    files->addSearchPath("a");
    files->addSearchPath("b");
    files->addSearchPath("c", true);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"c", "a", "b"}));
    // Adding a known path moves it instead of listing it twice: c, a, b becomes c, b, a. With true
    // it moves to the front.
    files->addSearchPath("a");
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"c", "b", "a"}));
    files->addSearchPath("a", true);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(FileUtilsTest, QueriesResolveThroughSearchPaths) {
    temp.write("a/sub/one.txt", "12345");
    temp.write("a/sub/two.txt", "");
    temp.makeFolder("a/sub/inner");
    files->setSearchPaths({"a"});

    EXPECT_EQ(files->getFileSize("sub/one.txt"), std::optional<std::uintmax_t>(5));
    // An empty file has size 0, while a missing one has no size at all; callers can tell them
    // apart.
    EXPECT_EQ(files->getFileSize("sub/two.txt"), std::optional<std::uintmax_t>(0));
    EXPECT_EQ(files->getFileSize("sub/missing.txt"), std::nullopt);
    EXPECT_TRUE(files->isDirectoryExist("sub"));
    EXPECT_TRUE(files->isDirectoryExist(temp.path("a/sub")));
    EXPECT_FALSE(files->isDirectoryExist("sub/one.txt"));
    EXPECT_FALSE(files->isDirectoryExist("missing"));
    // The listing gives full paths in sorted order, holds subfolders as well as files, and does
    // not go down into them.
    EXPECT_EQ(files->listFiles("sub"),
              (std::vector<std::string>{temp.path("a/sub/inner"), temp.path("a/sub/one.txt"),
                                        temp.path("a/sub/two.txt")}));
    EXPECT_TRUE(files->listFiles("missing").empty());
}

TEST_F(FileUtilsTest, MissingFilesAnswerEmptyWithoutLogging) {
    LogCapture logs;
    temp.makeFolder("a/folder");
    // One search path does not exist; lookups must pass over it without a log line.
    files->setSearchPaths({"a", "no-such-path"});

    EXPECT_EQ(files->fullPathForFilename("missing.png"), "");
    EXPECT_TRUE(files->getDataFromFile("missing.png").empty());
    EXPECT_EQ(files->getStringFromFile("missing.png"), "");
    // The name of a folder reads as empty, the same as a missing file.
    EXPECT_EQ(files->getStringFromFile("folder"), "");
    EXPECT_EQ(files->getStringFromFile("/no/such/absolute/file"), "");
    EXPECT_FALSE(files->isFileExist(""));
    EXPECT_TRUE(logs.lines().empty());
}

// ---- The read hook ---------------------------------------------------------------------------

struct ReadFunction {
    const char* description;
    std::function<std::string(FileUtils&, const std::string&)> read;
};

// Gives the two read functions one signature, so the hook test can put both through the same
// checks. A new read function belongs in this table too.
const std::vector<ReadFunction> kReadFunctions = {
    {"getDataFromFile",
     [](FileUtils& f, const std::string& name) { return toString(f.getDataFromFile(name)); }},
    {"getStringFromFile", [](FileUtils& f, const std::string& name) { return f.getStringFromFile(name); }},
};

TEST_F(FileUtilsTest, EveryReadPassesThroughTheHook) {
    // Stored form: the bytes reversed, followed by the requested name, so the hook can only
    // restore them when it is given both the bytes and the right name.
    temp.write("data/level.json", "}1:a{level.json");
    files->setSearchPaths({"data"});

    for (const ReadFunction& function : kReadFunctions) {
        SCOPED_TRACE(function.description);
        std::vector<std::pair<std::string, std::string>> seen;
        // Receives the name as asked for, the resolved path and the raw bytes, and returns what
        // the reader gets. For level.json it cuts the 10 characters of the name off
        // "}1:a{level.json" and reverses the remaining "}1:a{" into "{a:1}".
        files->setReadHook([&seen](const std::string& requested, const std::string& fullPath, Data bytes) {
            seen.emplace_back(requested, fullPath);
            std::string text = toString(bytes);
            // A wrong name gives empty data, which fails the comparison below instead of yielding
            // half-restored text.
            if (!text.ends_with(requested)) return Data{};
            text.resize(text.size() - requested.size());
            return Data(text.rbegin(), text.rend());
        });

        EXPECT_EQ(function.read(*files, "level.json"), "{a:1}");
        EXPECT_EQ(
            seen,
            (std::vector<std::pair<std::string, std::string>>{{"level.json", temp.path("data/level.json")}}));

        seen.clear();
        EXPECT_EQ(function.read(*files, "missing.json"), "");
        EXPECT_TRUE(seen.empty()) << "the hook must not be asked about a file that is not there";

        // An empty hook turns the filter off, so the stored bytes come through unchanged. It also
        // drops the lambda that refers to seen before that vector goes out of scope.
        files->setReadHook({});
        EXPECT_EQ(function.read(*files, "level.json"), "}1:a{level.json");
    }
}

// ---- Writing ---------------------------------------------------------------------------------

TEST_F(FileUtilsTest, WriteReplacesTheTargetWhole) {
    const std::string target = temp.path("save/state.json");
    // Writing does not create missing folders, so this has to come first.
    ASSERT_TRUE(files->createDirectory(temp.path("save")));
    // Longer than what replaces it, so a write that failed to shorten the file would leave
    // trailing x characters.
    ASSERT_TRUE(files->writeStringToFile(std::string(10000, 'x'), target));
    // A reader that opened the old file keeps seeing it whole: the new one arrives by rename,
    // not by rewriting the old file in place.
    std::ifstream oldReader(target, std::ios::binary);

    ASSERT_TRUE(files->writeDataToFile(toData("short"), target));
    EXPECT_EQ(temp.read("save/state.json"), "short");
    // Reads through the handle opened before the write. On POSIX systems a file replaced by rename
    // stays readable until its last handle closes.
    std::ostringstream oldContent;
    oldContent << oldReader.rdbuf();
    EXPECT_EQ(oldContent.str(), std::string(10000, 'x'));
    EXPECT_EQ(temp.names("save"), std::vector<std::string>{"state.json"}) << "no temporary file is left";

    // Empty text is a valid write that leaves an empty file, not a request to be ignored.
    ASSERT_TRUE(files->writeStringToFile("", target));
    EXPECT_EQ(temp.read("save/state.json"), "");
}

TEST_F(FileUtilsTest, FailedWritesReturnFalseLogAndKeepTheOldFile) {
    struct Case {
        const char* description;
        std::function<std::string(const TempFolder&)> prepare;  // Returns the target.
        std::function<void(const TempFolder&)> expectUntouched;
        // Set for rows that rely on file permissions; left out, it means false.
        bool needsPermissions = false;
    };
    const std::vector<Case> cases = {
        {"folder does not exist", [](const TempFolder& t) { return t.path("missing/f.txt"); },
         [](const TempFolder& t) { EXPECT_FALSE(t.exists("missing")); }},
        {"target is a folder",
         [](const TempFolder& t) {
             t.write("target/inside.txt", "keep");
             return t.path("target");
         },
         [](const TempFolder& t) {
             EXPECT_EQ(t.read("target/inside.txt"), "keep");
             EXPECT_EQ(t.names(), std::vector<std::string>{"target"}) << "no temporary file is left";
         }},
        {"folder is read-only",
         [](const TempFolder& t) {
             t.write("locked/f.txt", "old");
             // Without write permission on the folder no entry can be created or renamed in it,
             // even though f.txt itself could be opened for writing.
             fs::permissions(t.path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
             return t.path("locked/f.txt");
         },
         [](const TempFolder& t) {
             // Gives the permissions back before looking inside, and so that TempFolder can delete
             // the folder afterwards.
             fs::permissions(t.path("locked"), fs::perms::owner_all);
             EXPECT_EQ(t.read("locked/f.txt"), "old");
             EXPECT_EQ(t.names("locked"), std::vector<std::string>{"f.txt"});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        if (c.needsPermissions && ::geteuid() == 0) continue;  // Permissions do not bind root.
        TempFolder folder;
        const std::string target = c.prepare(folder);
        // Starts after prepare, so it holds just the lines from the write being tested.
        LogCapture logs;
        EXPECT_FALSE(files->writeStringToFile("new", target));
        EXPECT_TRUE(logs.contains(target)) << "the log line names the path";
        c.expectUntouched(folder);
    }
    LogCapture logs;
    EXPECT_FALSE(files->writeStringToFile("new", ""));
    EXPECT_FALSE(logs.lines().empty());
}

TEST_F(FileUtilsTest, ConcurrentWritersNeverLeaveAMixedFile) {
    constexpr int kWriters = 4;
    constexpr int kWritesEach = 10;
    constexpr std::size_t kSize = 64 * 1024;
    const std::string target = temp.path("shared.bin");
    // The target must exist at full size before the reader starts, or its first reads would count
    // as bad.
    ASSERT_TRUE(files->writeStringToFile(std::string(kSize, '-'), target));

    std::atomic<bool> writing{true};
    std::atomic<int> badReads{0};
    std::thread reader([&] {
        while (writing) {
            const std::string text = files->getStringFromFile(target);
            // Each valid version is kSize copies of one character, so a second character means two
            // writes were mixed. The size is compared first, which keeps text[0] from being read
            // in an empty string.
            if (text.size() != kSize || text.find_first_not_of(text[0]) != std::string::npos) ++badReads;
        }
    });
    std::vector<std::thread> writers;
    std::atomic<int> failedWrites{0};
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value because the loop changes it while the threads run; the rest may
        // be references, since the threads are joined before those variables end.
        writers.emplace_back([&, w] {
            const std::string text(kSize, static_cast<char>('A' + w));
            for (int i = 0; i < kWritesEach; ++i) {
                if (!files->writeStringToFile(text, target)) ++failedWrites;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    // Cleared after the writers are joined, so the reader keeps checking through all 40 writes.
    writing = false;
    reader.join();

    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(badReads, 0);
    const std::string last = temp.read("shared.bin");
    ASSERT_EQ(last.size(), kSize);
    EXPECT_EQ(last.find_first_not_of(last[0]), std::string::npos);
    // Several writers at once must not leave temporary files behind either.
    EXPECT_EQ(temp.names(), std::vector<std::string>{"shared.bin"});
}

// ---- Files and folders -----------------------------------------------------------------------

TEST_F(FileUtilsTest, CreateAndRemoveFoldersAndFiles) {
    // Creates the missing parents x and x/y along the way.
    EXPECT_TRUE(files->createDirectory(temp.path("x/y/z")));
    EXPECT_TRUE(files->createDirectory(temp.path("x/y/z"))) << "an existing folder is fine";
    temp.write("x/y/z/deep.txt", "deep");
    temp.write("x/top.txt", "top");

    EXPECT_TRUE(files->renameFile(temp.path("x/top.txt"), temp.path("x/y/z/deep.txt")));
    EXPECT_EQ(temp.read("x/y/z/deep.txt"), "top") << "rename replaces the target";
    EXPECT_FALSE(temp.exists("x/top.txt"));

    EXPECT_TRUE(files->removeFile(temp.path("x/y/z/deep.txt")));
    EXPECT_FALSE(temp.exists("x/y/z/deep.txt"));
    // Unlike removeDirectory below, which accepts a folder that is gone, removeFile reports false
    // when there is nothing to remove.
    EXPECT_FALSE(files->removeFile(temp.path("x/y/z/deep.txt"))) << "nothing left to remove";

    temp.write("x/y/again.txt", "again");
    // The folder still holds files and subfolders; they go with it.
    EXPECT_TRUE(files->removeDirectory(temp.path("x")));
    EXPECT_FALSE(temp.exists("x"));
    EXPECT_TRUE(files->removeDirectory(temp.path("x"))) << "a folder that is gone is fine";
}

TEST_F(FileUtilsTest, MisusedFileOperationsLogAndChangeNothing) {
    temp.write("file.txt", "keep");
    temp.write("folder/inside.txt", "keep");
    struct Case {
        const char* description;
        std::function<bool(FileUtils&, const TempFolder&)> operation;
    };
    // All rows run on the same two files, so each must leave them untouched for the next one. In
    // the row that renames a missing file, the existing target has to survive.
    const std::vector<Case> cases = {
        {"createDirectory over a file",
         [](FileUtils& f, const TempFolder& t) { return f.createDirectory(t.path("file.txt")); }},
        {"createDirectory without a path",
         [](FileUtils& f, const TempFolder&) { return f.createDirectory(""); }},
        {"removeDirectory on a file",
         [](FileUtils& f, const TempFolder& t) { return f.removeDirectory(t.path("file.txt")); }},
        {"removeDirectory without a path",
         [](FileUtils& f, const TempFolder&) { return f.removeDirectory(""); }},
        {"removeFile on a folder",
         [](FileUtils& f, const TempFolder& t) { return f.removeFile(t.path("folder")); }},
        {"renameFile of a missing file",
         [](FileUtils& f, const TempFolder& t) {
             return f.renameFile(t.path("missing.txt"), t.path("file.txt"));
         }},
        {"renameFile without a target",
         [](FileUtils& f, const TempFolder& t) { return f.renameFile(t.path("file.txt"), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        LogCapture logs;
        EXPECT_FALSE(c.operation(*files, temp));
        // Each misuse must leave a log line as well as return false, so that a caller who ignores
        // the result can still find the cause.
        EXPECT_FALSE(logs.lines().empty());
        EXPECT_EQ(temp.read("file.txt"), "keep");
        EXPECT_EQ(temp.read("folder/inside.txt"), "keep");
    }
}

// ---- The writable folder ---------------------------------------------------------------------

// Sets an environment variable for one scope; nullptr unsets it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        // Copied before the change below, because setenv may invalidate the pointer getenv
        // returned. No value at all is kept apart from an empty one, so the destructor knows
        // whether to unset.
        if (const char* old = std::getenv(name)) _old = old;
        // The last argument makes setenv replace an existing value. The environment belongs to the
        // whole process, so no other thread should be reading it meanwhile.
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Scopes on the same variable must end in reverse order, as local variables do, or an older
    // value would be put back too early.
    ~ScopedEnvironment() { _old ? ::setenv(_name.c_str(), _old->c_str(), 1) : ::unsetenv(_name.c_str()); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

TEST_F(FileUtilsTest, DefaultWritablePathFollowsTheUsersDataFolder) {
#if defined(__APPLE__)
    GTEST_SKIP() << "the table below describes the XDG folders";
#endif
    struct Case {
        const char* description;
        std::optional<std::string> xdgDataHome;
        std::string expected;  // Inside the temporary folder.
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME wins", temp.path("xdg"), "xdg/test-app/"},
        {"without XDG_DATA_HOME: ~/.local/share", std::nullopt, "home/.local/share/test-app/"},
        {"a relative XDG_DATA_HOME is ignored", "relative/xdg", "home/.local/share/test-app/"},
    };
    files->setAppName("test-app");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Keeps the fallback row away from the real home folder. The temporary string lives until
        // the end of this declaration, which is enough because setenv copies it.
        ScopedEnvironment home("HOME", temp.path("home").c_str());
        ScopedEnvironment data("XDG_DATA_HOME", c.xdgDataHome ? c.xdgDataHome->c_str() : nullptr);
        // Comes after the variables are set, so the path is worked out for this row and not
        // carried over from the one before.
        files->reset();

        EXPECT_EQ(files->getWritablePath(), temp.path(c.expected));
        EXPECT_TRUE(fs::is_directory(temp.path(c.expected))) << "created on first use";
    }
    // reset leaves the app name alone, as the loop above relies on, so it has to be put back by
    // hand for later tests.
    files->setAppName("engine-app");
}

TEST_F(FileUtilsTest, WritablePathOverrideWinsUntilReset) {
    ScopedEnvironment data("XDG_DATA_HOME", temp.path("xdg").c_str());
    files->setAppName("test-app");
    // Kept so that the path after reset can be compared with the one from before the override.
    const std::string byDefault = files->getWritablePath();
    EXPECT_EQ(byDefault, temp.path("xdg/test-app/"));

    files->setWritablePath(temp.path("override/deep"));
    // The override was given without a trailing slash, and the answer adds one so that callers can
    // append a file name directly.
    EXPECT_EQ(files->getWritablePath(), temp.path("override/deep") + "/");
    // Succeeds although the test made no folder: writing does not create folders, so the writable
    // path must have been created already.
    EXPECT_TRUE(files->writeStringToFile("saved", files->getWritablePath() + "save.json"));
    EXPECT_EQ(temp.read("override/deep/save.json"), "saved");

    files->reset();
    EXPECT_EQ(files->getWritablePath(), byDefault);
    files->setAppName("engine-app");
}

TEST_F(FileUtilsTest, AWritableFolderThatCannotBeCreatedIsLogged) {
    temp.write("file.txt", "in the way");
    // A folder cannot be made below a regular file, so creating this path has to fail.
    files->setWritablePath(temp.path("file.txt/saves"));
    LogCapture logs;
    // The path is returned even though the folder could not be made; the log line is the sign of
    // trouble.
    EXPECT_EQ(files->getWritablePath(), temp.path("file.txt/saves") + "/");
    EXPECT_TRUE(logs.contains(temp.path("file.txt/saves")));

    // Clears the obstacle, so the next call can try again and create file.txt as a folder with
    // saves inside.
    fs::remove(temp.path("file.txt"));
    EXPECT_EQ(files->getWritablePath(), temp.path("file.txt/saves") + "/");
    EXPECT_TRUE(fs::is_directory(temp.path("file.txt/saves"))) << "a failed attempt is not remembered";
}

// ---- Shared use ------------------------------------------------------------------------------

TEST_F(FileUtilsTest, ResetRestoresTheStartingState) {
    // Points the default writable folder into the temporary one, since the last check makes
    // FileUtils work it out after reset.
    ScopedEnvironment data("XDG_DATA_HOME", temp.path("xdg").c_str());
    temp.write("a/f.txt", "raw");
    files->setSearchPaths({"a"});
    files->setReadHook([](const std::string&, const std::string&, Data) { return toData("hooked"); });
    files->setWritablePath(temp.path("w"));
    // Confirms that the paths and hook are in force and the name has been looked up, so the checks
    // after reset have something to undo.
    ASSERT_EQ(files->getStringFromFile("f.txt"), "hooked");

    files->reset();
    EXPECT_EQ(files->getResourceRoot(), fs::current_path().generic_string());
    EXPECT_TRUE(files->getSearchPaths().empty());
    EXPECT_EQ(files->fullPathForFilename("f.txt"), "") << "the cached answer went with the paths";
    // An absolute name needs no search path, so "raw" instead of "hooked" shows that the hook is
    // gone.
    EXPECT_EQ(files->getStringFromFile(temp.path("a/f.txt")), "raw");
    EXPECT_NE(files->getWritablePath(), temp.path("w") + "/");
}

TEST_F(FileUtilsTest, WorkerThreadsReadWhileTheMainThreadChangesPaths) {
    temp.write("a/f.txt", "a");
    temp.write("b/f.txt", "b");
    files->setSearchPaths({"a", "b"});

    std::atomic<bool> running{true};
    std::atomic<int> wrongAnswers{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            while (running) {
                const std::string path = files->fullPathForFilename("f.txt");
                const std::string text = files->getStringFromFile("f.txt");
                // The two calls above are separate lookups and the paths may be swapped between
                // them, so path and text are each checked against both folders, not against each
                // other.
                if (path != temp.path("a/f.txt") && path != temp.path("b/f.txt")) ++wrongAnswers;
                if (text != "a" && text != "b") ++wrongAnswers;
            }
        });
    }
    // Keeps swapping the order while the workers read. The last round (i = 1999, odd) leaves a
    // before b, so the switch to b, a further down is a real change.
    for (int i = 0; i < 2000; ++i) {
        files->setSearchPaths(i % 2 == 0 ? std::vector<std::string>{"b", "a"}
                                         : std::vector<std::string>{"a", "b"});
    }
    running = false;
    // The workers use local variables by reference, so they must end before the test returns.
    for (std::thread& worker : workers) worker.join();

    EXPECT_EQ(wrongAnswers, 0);
    files->setSearchPaths({"b", "a"});
    EXPECT_EQ(files->fullPathForFilename("f.txt"), temp.path("b/f.txt")) << "no stale answer was cached";
}

// ---- Change listener -----------------------------------------------------------------------

// A host that keeps files in memory (the browser) copies them out when told: every change that
// happened must be told, and nothing that failed.
TEST_F(FileUtilsTest, TheChangeListenerHearsEverySuccessfulChangeOnly) {
    std::vector<std::string> heard;
    files->setChangeListener([&](const std::string& path) { heard.push_back(path); });
    const std::string saved = temp.path("save.json");
    const std::string moved = temp.path("moved.json");

    EXPECT_TRUE(files->writeStringToFile("{}", saved));
    // A rename is reported once, under its new name; the old name does not appear a second time in
    // the list below.
    EXPECT_TRUE(files->renameFile(saved, moved));
    EXPECT_TRUE(files->removeFile(moved));
    {
        LogCapture log;
        EXPECT_FALSE(files->removeFile(moved));
        EXPECT_FALSE(files->writeStringToFile("{}", temp.path("no/such/folder/file.json")));
        // By now moved.json has been removed, so this rename has no source, and nothing may be
        // reported for it.
        EXPECT_FALSE(files->renameFile(moved, saved));
    }
    EXPECT_EQ(heard, (std::vector<std::string>{saved, moved, moved}));

    // Also drops the listener's reference to heard before that vector goes out of scope. The root
    // has to be set again because reset clears it as well.
    files->reset();
    files->setResourceRoot(temp.path());
    EXPECT_TRUE(files->writeStringToFile("{}", saved));
    EXPECT_EQ(heard.size(), 3u) << "reset forgets the listener";
}

}  // namespace
}  // namespace engine
