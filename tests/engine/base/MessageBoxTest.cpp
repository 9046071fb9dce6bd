/*
 * Checks where showMessageBox() sends a box: to the installed backend, or, when there is none, to
 * a record and the log. Backend and record are shared by the whole process, so the fixture clears
 * the record before each test and resets both after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/MessageBox.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    MessageBoxTest() { clearRecordedMessageBoxes(); }
    ~MessageBoxTest() override {
        // A test's backend may capture local variables of the test body, which are gone by now, so
        // it must not stay installed.
        setMessageBoxBackend(nullptr);
        clearRecordedMessageBoxes();
    }
};

TEST_F(MessageBoxTest, WithoutABackendBoxesAreRecordedAndLogged) {
    const testsupport::LogCapture log;
    showMessageBox("Update Success", "Update Success");
    showMessageBox("", "The bomb is cooling down");
    const std::vector<std::string> lines = log.lines();

    const std::vector<MessageBoxRecord> expected = {{"Update Success", "Update Success"},
                                                    {"", "The bomb is cooling down"}};
    EXPECT_EQ(recordedMessageBoxes(), expected);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("The bomb is cooling down"), std::string::npos);
}

TEST_F(MessageBoxTest, AnInstalledBackendShowsThemInstead) {
    std::vector<MessageBoxRecord> shown;
    setMessageBoxBackend([&](const std::string& title, const std::string& text) {
        // Recorded before the nested call, which is why the outer box comes first in the expected
        // list. The title check ends the recursion after one level.
        shown.push_back({title, text});
        // A backend may show a box of its own without deadlocking.
        if (title != "nested") showMessageBox("nested", text);
    });
    showMessageBox("Update Fail", "Update Fail");
    EXPECT_EQ(shown,
              (std::vector<MessageBoxRecord>{{"Update Fail", "Update Fail"}, {"nested", "Update Fail"}}));
    EXPECT_TRUE(recordedMessageBoxes().empty());

    // A null backend brings recording back.
    setMessageBoxBackend(nullptr);
    showMessageBox("back", "to the recorder");
    EXPECT_EQ(recordedMessageBoxes().size(), 1u);
}

TEST_F(MessageBoxTest, BoxesFromManyThreadsAreAllRecorded) {
    const testsupport::LogCapture quiet;  // two hundred lines nobody needs to read
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) showMessageBox("thread " + std::to_string(t), std::to_string(i));
        });
    }
    // All writers must have finished before the record is counted: 4 threads with 50 boxes each
    // make 200, and a lost entry would show as fewer.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(recordedMessageBoxes().size(), 200u);
}

}  // namespace
}  // namespace engine
