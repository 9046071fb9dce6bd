// One game per save folder, and no lock left behind by a copy that is gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/desktop/SaveFolderLock.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SaveFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("quarrow-lock-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(SaveFolderLockTest, ASecondCopyIsToldTheGameRuns) {
    const SaveFolderLock first(folder.string());
    ASSERT_TRUE(first.isHeld()) << first.error();
    const SaveFolderLock second(folder.string() + "/");
    EXPECT_FALSE(second.isHeld());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_NE(second.error().find("another copy"), std::string::npos) << second.error();
}

TEST_F(SaveFolderLockTest, TheLockGoesWithItsHolder) {
    { const SaveFolderLock gone(folder.string()); }
    EXPECT_TRUE(SaveFolderLock(folder.string()).isHeld()) << "a closed game left its folder locked";

    // A copy killed outright never cleans up; the kernel drops its lock all the same.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const SaveFolderLock held(folder.string());
        ::_exit(held.isHeld() ? 9 : 1);  // exits without running any destructor
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 9);
    EXPECT_TRUE(SaveFolderLock(folder.string()).isHeld()) << "a crashed copy left its folder locked";
}

TEST_F(SaveFolderLockTest, AFolderThatCannotHoldTheFileIsNotMistakenForARunningGame) {
    const SaveFolderLock lock((folder / "missing" / "deeper").string());
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_NE(lock.error().find("cannot open"), std::string::npos) << lock.error();
}

}  // namespace
}  // namespace platform
