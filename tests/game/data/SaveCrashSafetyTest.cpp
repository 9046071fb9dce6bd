#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/data/JsonManager.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/game/data/FileSystemFaults.h"

namespace {

using file_faults::Fault;

constexpr const char* kName = "QuarrowUserData.json";

std::string compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// A document big enough that a torn write leaves a visibly partial file.
std::string documentText(const std::string& marker) {
    std::string text = R"({"stringByTag": {"userName": ")" + marker + R"("}, "IntByTag": {)";
    for (int i = 0; i < 2000; ++i)
        text += (i ? ", " : "") + ("\"key " + std::to_string(i) + "\": ") + std::to_string(i);
    return text + "}}";
}

class SaveCrashSafetyTest : public data_test::StoreTest {
protected:
    const std::string oldText = documentText("old");
    const std::string newText = documentText("new");

    // The writable copy as the next start reads it: absent, or the compact text of its tree
    // (a broken file reads as "null").
    std::optional<std::string> onDisk() const {
        if (!data_test::fs::exists(writable() / kName)) return std::nullopt;
        return compact(data_test::parse(readSaved(kName)));
    }
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        for (const auto& entry : data_test::fs::directory_iterator(writable())) {
            if (entry.path().filename() != kName) stray.push_back(entry.path().filename().string());
        }
        return stray;
    }
    void prepare(bool withOldCopy) {
        for (const auto& entry : data_test::fs::directory_iterator(writable()))
            data_test::fs::remove(entry.path());
        if (withOldCopy) {
            store().parseJson(kName, oldText);
            store().saveJson(kName, true, false);
        }
        store().parseJson(kName, newText);
    }
    // How many file-system calls an undisturbed save makes.
    int countSteps() {
        prepare(true);
        file_faults::arm(Fault::None, 0);
        store().saveJson(kName, true, false);
        file_faults::disarm();
        const auto journal = file_faults::journal();
        return static_cast<int>(journal.size());
    }
};

struct Start {
    const char* title;
    bool withOldCopy;
};
const std::vector<Start> kStarts = {{"replacing a saved copy", true}, {"the first save", false}};

TEST_F(SaveCrashSafetyTest, AFailingStepLeavesTheOldFileAndNoLitter) {
    const int steps = countSteps();
    // Without the interception this test would prove nothing.
    ASSERT_GE(steps, 4) << "the save's file-system calls were not seen";
    const std::string oldTree = compact(data_test::parse(oldText));
    const std::string newTree = compact(data_test::parse(newText));

    for (const auto& start : kStarts) {
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(std::string(start.title) + ", failure at step " + std::to_string(step));
            prepare(start.withOldCopy);
            data_test::LogCapture log;
            file_faults::arm(Fault::Fail, step);
            store().saveJson(kName, true, false);
            file_faults::disarm();
            const std::string failedStep = file_faults::journal()[static_cast<std::size_t>(step) - 1];

            const std::optional<std::string> result = onDisk();
            const std::optional<std::string> old =
                start.withOldCopy ? std::optional<std::string>(oldTree) : std::nullopt;
            EXPECT_TRUE(result == old || result == newTree) << "after a failed " << failedStep;
            if (log.contains("not saved, the previous copy is kept")) {
                EXPECT_EQ(result, old) << "after a failed " << failedStep;
            }
            EXPECT_EQ(strayFiles(), std::vector<std::string>{}) << "after a failed " << failedStep;
        }
    }
}

TEST_F(SaveCrashSafetyTest, ACrashAtAnyStepLeavesTheOldOrTheNewFile) {
    const int steps = countSteps();
    ASSERT_GE(steps, 4) << "the save's file-system calls were not seen";
    const std::string oldTree = compact(data_test::parse(oldText));
    const std::string newTree = compact(data_test::parse(newText));

    for (const auto& start : kStarts) {
        // One more than there are steps: the save that runs to its end.
        for (int step = 1; step <= steps + 1; ++step) {
            SCOPED_TRACE(std::string(start.title) + ", crash at step " + std::to_string(step));
            prepare(start.withOldCopy);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                file_faults::arm(Fault::Crash, step);
                store().saveJson(kName, true, false);
                std::_Exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));

            const std::optional<std::string> result = onDisk();
            const std::optional<std::string> old =
                start.withOldCopy ? std::optional<std::string>(oldTree) : std::nullopt;
            EXPECT_TRUE(result == old || result == newTree);
            if (step > steps) {
                EXPECT_EQ(result, newTree);
            }
        }
    }
}

}  // namespace
