#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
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

// Where the save's file-system calls run: in the caller's thread (a foreground save) or in the
// store's save thread (a background save, as the user data make them).
struct Writer {
    const char* title;
    bool inBackground;
};
const std::vector<Writer> kWriters = {{"in the foreground", false}, {"on the save thread", true}};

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
    // A fresh store, as a new process has: no save thread yet (a forked child would inherit
    // one that does not run there).
    void freshStore() {
        JsonManager::deleteInstance();
        JsonManager::getInstance();
    }
    void prepare(bool withOldCopy) {
        freshStore();
        for (const auto& entry : data_test::fs::directory_iterator(writable()))
            data_test::fs::remove(entry.path());
        if (withOldCopy) {
            store().parseJson(kName, oldText);
            store().saveJson(kName, true, false);
        }
        store().parseJson(kName, newText);
    }
    // Saves the new text with call number `at` of the writing thread meeting `fault`; the calls
    // that thread made.
    std::vector<std::string> save(const Writer& writer, Fault fault, int at) {
        if (!writer.inBackground) {
            file_faults::arm(fault, at);
            store().saveJson(kName, true, false);
            file_faults::disarm();
            return file_faults::journal();
        }
        auto journal = std::make_shared<std::vector<std::string>>();
        store().setFileWriter(
            [fault, at, journal](const engine::Data& bytes, const std::string& path, std::string& reason) {
                file_faults::arm(fault, at);
                const bool written = files().writeDataToFile(bytes, path, reason);
                file_faults::disarm();
                *journal = file_faults::journal();
                return written;
            });
        store().saveJson(kName, true, true);
        store().waitForSaves();
        store().setFileWriter({});
        return *journal;
    }
    // How many file-system calls an undisturbed save makes.
    int countSteps(const Writer& writer) {
        prepare(true);
        return static_cast<int>(save(writer, Fault::None, 0).size());
    }
};

struct Start {
    const char* title;
    bool withOldCopy;
};
const std::vector<Start> kStarts = {{"replacing a saved copy", true}, {"the first save", false}};

TEST_F(SaveCrashSafetyTest, AFailingStepLeavesTheOldFileAndNoLitter) {
    const std::string oldTree = compact(data_test::parse(oldText));
    const std::string newTree = compact(data_test::parse(newText));
    for (const auto& writer : kWriters) {
        const int steps = countSteps(writer);
        // Without the interception this test would prove nothing.
        ASSERT_GE(steps, 4) << writer.title << ": the save's file-system calls were not seen";
        for (const auto& start : kStarts) {
            for (int step = 1; step <= steps; ++step) {
                SCOPED_TRACE(std::string(writer.title) + ", " + start.title + ", failure at step " +
                             std::to_string(step));
                prepare(start.withOldCopy);
                data_test::LogCapture log;
                const auto journal = save(writer, Fault::Fail, step);
                ASSERT_GE(journal.size(), static_cast<std::size_t>(step));
                const std::string failedStep = journal[static_cast<std::size_t>(step) - 1];

                const std::optional<std::string> result = onDisk();
                const std::optional<std::string> old =
                    start.withOldCopy ? std::optional<std::string>(oldTree) : std::nullopt;
                EXPECT_TRUE(result == old || result == newTree) << "after a failed " << failedStep;
                if (log.contains("not saved, the previous copy is kept")) {
                    EXPECT_EQ(result, old) << "after a failed " << failedStep;
                    EXPECT_EQ(store().lastSaveOutcome(kName), false);
                }
                EXPECT_EQ(strayFiles(), std::vector<std::string>{}) << "after a failed " << failedStep;
            }
        }
    }
}

TEST_F(SaveCrashSafetyTest, ACrashAtAnyStepLeavesTheOldOrTheNewFile) {
    const std::string oldTree = compact(data_test::parse(oldText));
    const std::string newTree = compact(data_test::parse(newText));
    for (const auto& writer : kWriters) {
        const int steps = countSteps(writer);
        ASSERT_GE(steps, 4) << writer.title << ": the save's file-system calls were not seen";
        for (const auto& start : kStarts) {
            // One more than there are steps: the save that runs to its end.
            for (int step = 1; step <= steps + 1; ++step) {
                SCOPED_TRACE(std::string(writer.title) + ", " + start.title + ", crash at step " +
                             std::to_string(step));
                prepare(start.withOldCopy);
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    save(writer, Fault::Crash, step);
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
}

// The process is killed while its save thread writes one version after another, as fast as it
// can: whatever the moment, the file holds one whole version, and what the cut write left
// behind is cleared away at the next start.
TEST_F(SaveCrashSafetyTest, AKillAtARandomMomentOfBackgroundSavingLeavesAWholeVersion) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> microseconds(0, 30000);
    std::vector<std::string> versions;
    for (int v = 0; v < 4; ++v)
        versions.push_back(compact(data_test::parse(documentText("v" + std::to_string(v)))));
    const std::string oldTree = compact(data_test::parse(oldText));
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        prepare(true);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned v = 0;; v = (v + 1) % 4) {
                store().parseJson(kName, documentText("v" + std::to_string(v)));
                store().saveJson(kName, true, true);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::optional<std::string> result = onDisk();
        ASSERT_TRUE(result.has_value());
        const bool whole =
            *result == oldTree || std::find(versions.begin(), versions.end(), *result) != versions.end();
        EXPECT_TRUE(whole) << result->substr(0, 80);
        files().removeLeftoverTemporaries(writable().string());
        EXPECT_EQ(strayFiles(), std::vector<std::string>{});
    }
}

}  // namespace
