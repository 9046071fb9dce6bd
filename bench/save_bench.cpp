// Saves against the frame: a minute of steady digging in the running game, with the writable
// folder on this machine's disk and every fsync made 30 ms slower, as on a phone's flash storage.
// The frames must stay within 16.7 ms however slow the disk is, and the saves must be as few as
// the data's real changes need. For comparison, the same minute with every save waited for in
// the frame that asked for it (what a save on the main thread costs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileSync.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/data/UserData.h"
#include "game/scene/GameScene.h"
#include "game/ui/DialogStack.h"
#include "game/world/MapControlor.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 60;
constexpr int kTapsPerSecond = 6;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

GameScene* findGameScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<GameScene*>(child)) return game;
    }
    return nullptr;
}

// The game launched on the headless host with its writable folder under /tmp (on disk here, not
// in memory), in play at `depth` metres.
class DiggingGame {
public:
    explicit DiggingGame(float depth)
        : _writable(fs::temp_directory_path() / ("quarrow-save-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(_writable);
        fs::create_directories(_writable);
        engine::FileUtils& files = *engine::FileUtils::getInstance();
        files.setResourceRoot(QUARROW_ASSETS_DIR);
        files.setWritablePath(_writable.string());
        _delegate.applicationDidFinishLaunching();
        _game = findGameScene();
        if (!_game) return;
        _host.stepUntil([this] { return _game->getLoadedEnough(); }, 60.0);
        tap();
        _host.stepUntil([this] { return _game->getRunning(); }, 30.0);
        MapControlor::getInstance()->setMapPositionWithDebug(depth, true);
        _host.stepSeconds(2.0f);
        UserData::getInstance()->flush();
    }
    ~DiggingGame() {
        std::error_code error;
        fs::remove_all(_writable, error);
    }
    DiggingGame(const DiggingGame&) = delete;
    DiggingGame& operator=(const DiggingGame&) = delete;

    bool ready() const { return _game && _game->getRunning(); }

    // One frame of play: a tap every tenth frame, a dialog closed with the back key after a
    // second. Returns how long the frame took.
    std::chrono::nanoseconds frame(bool waitForEverySave) {
        const auto start = Clock::now();
        if (!DialogStack::getInstance()->empty()) {
            if (++_dialogFrames >= kFramesPerSecond) {
                _host.pressKey(engine::KeyCode::Back);
                _dialogFrames = 0;
            }
        } else if (_frame % (kFramesPerSecond / kTapsPerSecond) == 0) {
            tap();
        }
        _host.step(1);
        if (waitForEverySave && UserData::getInstance()->getDirty()) UserData::getInstance()->flush();
        ++_frame;
        return Clock::now() - start;
    }

private:
    void tap() { _host.tap({_host.designSize().width / 2, _host.designSize().height / 2}); }

    fs::path _writable;
    engine::HeadlessHost _host;
    AppDelegate _delegate;
    GameScene* _game = nullptr;
    long _frame = 0;
    int _dialogFrames = 0;
};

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
        for (int i = 0; i < 60 * kFramesPerSecond; ++i) {
            const double ms = std::chrono::duration<double, std::milli>(game.frame(waitInFrame)).count();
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
