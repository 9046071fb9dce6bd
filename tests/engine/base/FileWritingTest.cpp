// The writing side of FileUtils that savers build on: writes that report instead of logging,
// the counted and slowable fsyncs, and the clearing of temporary files that writes cut short left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/FileSync.h"
#include "engine/base/FileUtils.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own on disk and undoes the process-wide sync delay
// afterwards, so tests neither see each other's files nor inherit a slowed fsync.
class FileWritingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name
        // separates the tests within one program.
        folder =
            fs::temp_directory_path() / ("file-writing-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that died before its teardown may have left a folder of
        // the same name.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        file_sync::setSyncDelay({});
        // With an error code the removal reports failure instead of throwing out of the teardown.
        std::error_code error;
        fs::remove_all(folder, error);
    }
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    void touch(const std::string& name) const { std::ofstream(folder / name) << "half"; }

    FileUtils& files = *FileUtils::getInstance();
    fs::path folder;
};

TEST_F(FileWritingTest, AQuietWriteSaysWhyItFailedAndLogsNothing) {
    testsupport::LogCapture log;
    std::string reason;
    // The parent folder does not exist, so the write already fails at its temporary file, before
    // the target is touched.
    EXPECT_FALSE(files.writeDataToFile(toData("x"), (folder / "missing" / "f.txt").string(), reason));
    EXPECT_NE(reason.find("temporary file"), std::string::npos) << reason;
    // Emptied so that the next check cannot pass on the text of the first failure.
    reason.clear();
    EXPECT_FALSE(files.writeDataToFile(toData("x"), "", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(log.lines().empty());

    EXPECT_TRUE(files.writeDataToFile(toData("kept"), (folder / "f.txt").string(), reason));
    EXPECT_EQ(files.getStringFromFile((folder / "f.txt").string()), "kept");
}

TEST_F(FileWritingTest, EveryDurableWriteIsCountedAndWaitsOutTheInjectedSyncDelay) {
    const std::string target = (folder / "f.txt").string();
    // The counters run for the whole process, so only the difference between two readings says
    // what one write did.
    const file_sync::Counts before = file_sync::counts();
    ASSERT_TRUE(files.writeStringToFile("one", target));
    const file_sync::Counts after = file_sync::counts();
    EXPECT_EQ(after.replacements - before.replacements, 1u);
    EXPECT_EQ(after.syncs - before.syncs, 2u) << "the file and its folder";

    file_sync::setSyncDelay(std::chrono::milliseconds(25));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(files.writeStringToFile("two", target));
    // Two syncs of 25 ms each make 50 ms the least the write can take.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(files.getStringFromFile(target), "two");
    file_sync::setSyncDelay(std::chrono::milliseconds(-5));
    EXPECT_EQ(file_sync::syncDelay().count(), 0) << "no negative delay";
}

TEST_F(FileWritingTest, LeftoversOfWritesCutShortAreRemovedAndThoseStillBeingWrittenKept) {
    // A child that exits at once supplies a process id known to have ended. It has to be reaped
    // before the id is used, since an unreaped child still exists as a process. _Exit skips exit
    // handlers and stream flushing, so the child does not repeat the test program's output.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) std::_Exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string alive = std::to_string(::getpid());

    struct Case {
        std::string name;
        bool removed;
    };
    // A removable name is a dot, a file name, ".tmp-", the id of an ended process, a dash and a
    // number. Each false row breaks one or more of these parts.
    const std::vector<Case> cases = {
        {".save.json.tmp-" + dead + "-0", true},
        {".manifest.tmp-" + dead + "-17", true},
        {".save.json.tmp-" + alive + "-3", false},  // this process may be writing it now
        {"save.json.tmp-" + dead + "-0", false},    // not a name the writer makes
        {".save.json.tmp-" + dead, false},
        {".save.json.tmp-" + dead + "-x", false},
        {".tmp-" + dead + "-0", false},
        {"save.json", false},
    };
    for (const Case& c : cases) touch(c.name);
    // The name fits and its process has ended, but it is a folder, so it must survive and stay out
    // of the count of 2.
    fs::create_directories(folder / (".folder.tmp-" + dead + "-0"));

    testsupport::LogCapture log;
    EXPECT_EQ(files.removeLeftoverTemporaries(folder.string()), 2);
    for (const Case& c : cases) {
        EXPECT_EQ(!fs::exists(folder / c.name), c.removed) << c.name;
        if (c.removed) {
            EXPECT_TRUE(log.contains(c.name)) << c.name;
        }
    }
    EXPECT_TRUE(fs::is_directory(folder / (".folder.tmp-" + dead + "-0")));
    EXPECT_EQ(files.removeLeftoverTemporaries((folder / "no such folder").string()), 0);
}

}  // namespace
}  // namespace engine
