// Saves against the frame: a minute of steady digging in the running game, with the writable
// folder on this machine's disk and every fsync made 30 ms slower, as on a phone's flash storage.
// The frames must stay within 16.7 ms however slow the disk is, and the saves must be as few as
// the data's real changes need. For comparison, the same minute with every save waited for in
// the frame that asked for it (what a save on the main thread costs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/GameInPlay.h"
#include "engine/base/FileSync.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Image.h"
#include "game/data/UserData.h"
#include "game/ui/DialogStack.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerMinute = 60 * 60;
constexpr int kFramesPerSecond = 60;
constexpr int kTapsPerSecond = 6;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The game in play at `depth` metres, its save written before the measured frames start.
class DiggingGame {
public:
    explicit DiggingGame(float depth) : _game("save", depth) {
        if (_game.ready()) UserData::getInstance()->flush();
    }

    bool ready() const { return _game.ready(); }

    // One frame of play: a tap every tenth frame, a dialog closed with the back key after a
    // second. Returns how long the frame took.
    std::chrono::nanoseconds frame(bool waitForEverySave) {
        const auto start = Clock::now();
        if (!DialogStack::getInstance()->empty()) {
            if (++_dialogFrames >= kFramesPerSecond) {
                _game.host().pressKey(engine::KeyCode::Back);
                _dialogFrames = 0;
            }
        } else if (_frame % (kFramesPerSecond / kTapsPerSecond) == 0) {
            _game.tapCentre();
        }
        _game.host().step(1);
        if (waitForEverySave && UserData::getInstance()->getDirty()) UserData::getInstance()->flush();
        ++_frame;
        return Clock::now() - start;
    }

private:
    bench::GameInPlay _game;
    long _frame = 0;
    int _dialogFrames = 0;
};

// The frame times of the minutes with the slow disk: on the save thread, and waited for.
std::map<bool, std::vector<double>>& minutes() {
    static std::map<bool, std::vector<double>> byWaiting;
    return byWaiting;
}

// With QUARROW_BENCH_PICTURE set, the two slow-disk minutes as a picture: frame time upwards
// (0 to 90 ms, a grey line every 10 ms, red at 16.7 ms), the minute from left to right, each
// column the longest frame of its stretch; blue the save thread, orange the saves waited for.
void drawMinutes(const char* path) {
    constexpr int kWidth = 960;
    constexpr int kHeight = 360;
    constexpr double kTopMs = 90.0;
    engine::Image picture(kWidth, kHeight, {255, 255, 255, 255});
    const auto rowOf = [](double ms) {
        return std::clamp(kHeight - 1 - static_cast<int>(ms / kTopMs * (kHeight - 1)), 0, kHeight - 1);
    };
    for (int ms = 10; ms < kTopMs; ms += 10) {
        for (int x = 0; x < kWidth; ++x) picture.setPixel(x, rowOf(ms), {225, 225, 225, 255});
    }
    const std::vector<std::pair<bool, engine::Color4B>> series = {{true, {240, 140, 20, 255}},
                                                                  {false, {30, 90, 220, 255}}};
    for (const auto& [waited, colour] : series) {
        const std::vector<double>& frames = minutes()[waited];
        for (int x = 0; x < kWidth && !frames.empty(); ++x) {
            const std::size_t from = frames.size() * static_cast<std::size_t>(x) / kWidth;
            const std::size_t to =
                std::max(from + 1, frames.size() * static_cast<std::size_t>(x + 1) / kWidth);
            const double longest = *std::max_element(frames.begin() + static_cast<std::ptrdiff_t>(from),
                                                     frames.begin() + static_cast<std::ptrdiff_t>(to));
            for (int y = rowOf(longest); y < kHeight; ++y) picture.setPixel(x, y, colour);
        }
    }
    for (int x = 0; x < kWidth; ++x) picture.setPixel(x, rowOf(kFrameBudgetMs), {220, 30, 30, 255});
    if (!engine::FileUtils::getInstance()->writeDataToFile(picture.encodePng(), path)) {
        std::fprintf(stderr, "bench_saves: cannot write %s\n", path);
    }
}

// Argument 0: the added fsync delay in milliseconds; argument 1: 1 to wait for every save in
// its frame.
void BM_MinuteOfDiggingWithSaves(benchmark::State& state) {
    const auto delay = std::chrono::milliseconds(state.range(0));
    const bool waitInFrame = state.range(1) != 0;
    // One game for every case: the game's singletons are made for one launch per process.
    static DiggingGame game(14000.0f);
    if (!game.ready()) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    engine::file_sync::setSyncDelay(delay);
    double longestMs = 0.0;
    long overBudget = 0;
    const auto before = engine::file_sync::counts();
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerMinute; ++i) {
            const double ms = std::chrono::duration<double, std::milli>(game.frame(waitInFrame)).count();
            if (delay.count() > 0) minutes()[waitInFrame].push_back(ms);
            longestMs = std::max(longestMs, ms);
            if (ms > kFrameBudgetMs) ++overBudget;
        }
    }
    // What the minute handed over is written before counting.
    UserData::getInstance()->flush();
    engine::file_sync::setSyncDelay({});
    const auto after = engine::file_sync::counts();
    state.counters["longest_frame_ms"] = longestMs;
    state.counters["frames_over_16.7ms"] = static_cast<double>(overBudget);
    state.counters["saves_per_minute"] = static_cast<double>(after.replacements - before.replacements);
    state.counters["fsyncs_per_minute"] = static_cast<double>(after.syncs - before.syncs);
    if (const char* picture = std::getenv("QUARROW_BENCH_PICTURE"); picture && minutes().size() == 2) {
        drawMinutes(picture);
    }
}

}  // namespace

BENCHMARK(BM_MinuteOfDiggingWithSaves)
    ->ArgNames({"fsync_delay_ms", "wait_in_frame"})
    ->Args({0, 0})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
