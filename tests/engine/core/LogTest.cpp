/*
 * Checks the two ways a log line can go: to standard error, filtered by the chosen level and with
 * warnings and errors labelled, or to a sink, which gets the bare text of every line at any level.
 * Sink and level are process-wide, so both are put back after use. Standard error is captured by
 * pointing its descriptor at a temporary file while the log functions run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::LogLevel;

// What the log functions write to standard error while `write` runs, with no sink set.
std::string standardErrorOf(const std::function<void()>& write) {
    const engine::LogSink previousSink = engine::setLogSink({});
    // Text buffered earlier must go to the real standard error, not into the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    // Keeps the real standard error reachable, so that it can be put back afterwards.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    write();
    // Has to happen before the descriptor is switched back, or buffered output would miss the
    // capture.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    engine::setLogSink(previousSink);

    std::string text;
    // The duplicated descriptor shares its file position with the stream, so after the writes it
    // stands at the end.
    std::rewind(capture);
    // An int keeps EOF distinct from every byte value.
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

// Restores the level the test program chose.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override { engine::setLogLevel(_level); }

private:
    // Read when the fixture is constructed, before the test body can change the level.
    LogLevel _level = engine::logLevel();
};

void writeOneOfEach() {
    engine::logDebug("loading %s", "ak47");
    engine::logInfo("wrote %d files", 2);
    engine::logWarning("font %s is missing", "a.ttf");
    engine::logError("no window: %s", "no display");
}

TEST_F(LogTest, StandardErrorShowsTheChosenLevelAndAboveAndNamesWarningsAndErrors) {
    struct Case {
        LogLevel shown;
        std::string expected;
    };
    const Case cases[] = {
        {LogLevel::debug,
         "loading ak47\nwrote 2 files\nwarning: font a.ttf is missing\nerror: no window: no display\n"},
        {LogLevel::info, "wrote 2 files\nwarning: font a.ttf is missing\nerror: no window: no display\n"},
        {LogLevel::warning, "warning: font a.ttf is missing\nerror: no window: no display\n"},
        {LogLevel::error, "error: no window: no display\n"},
    };
    for (const Case& c : cases) {
        engine::setLogLevel(c.shown);
        EXPECT_EQ(standardErrorOf(writeOneOfEach), c.expected) << engine::logLevelName(c.shown);
    }
}

TEST_F(LogTest, ASinkSeesEveryLineWhateverTheLevelShown) {
    // The strictest level, under which standard error would show only one of the five lines.
    engine::setLogLevel(LogLevel::error);
    std::vector<std::string> lines;
    const engine::LogSink previous =
        engine::setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    writeOneOfEach();
    engine::logWarning("%s", std::string(5000, 'x').c_str());
    // The sink refers to the local vector, so it must be gone before the test returns.
    engine::setLogSink(previous);

    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "loading ak47");
    EXPECT_EQ(lines[2], "font a.ttf is missing") << "the level is not part of what a sink gets";
    EXPECT_EQ(lines[4].size(), 5000u) << "long lines are not cut";
}

TEST_F(LogTest, LevelsAreNamedForFlagsAndSettings) {
    for (const LogLevel level : {LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error}) {
        EXPECT_EQ(engine::parseLogLevel(engine::logLevelName(level)), level);
    }
    // Names must match exactly: a capital letter, a shortened form or a trailing space is refused.
    for (const char* wrong : {"", "Debug", "warn", "verbose", "info "}) {
        EXPECT_EQ(engine::parseLogLevel(wrong), std::nullopt) << '"' << wrong << '"';
    }
}

}  // namespace
