// A whole frame of the running game (controller, map views, HUD, drawing to the null renderer)
// with the shipped content, at the surface and near the bottom of the map: the cost must not grow
// with depth, because only what is near the screen exists as nodes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SceneRendering.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/scene/GameScene.h"
#include "game/world/MapControlor.h"

namespace {

namespace fs = std::filesystem;

GameScene* findGameScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<GameScene*>(child)) return game;
    }
    return nullptr;
}

// Launches the game on the headless host, lets it load, enters play with a tap, then moves the
// map to `depth` metres (silently, as the developer menu's jump does).
class RunningGame {
public:
    explicit RunningGame(float depth)
        : _writable(fs::temp_directory_path() / ("quarrow-scene-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(_writable);
        fs::create_directories(_writable);
        engine::FileUtils& files = *engine::FileUtils::getInstance();
        files.setResourceRoot(QUARROW_ASSETS_DIR);
        files.setWritablePath(_writable.string());
        _delegate.applicationDidFinishLaunching();
        _game = findGameScene();
        if (!_game) return;
        _host.stepUntil([this] { return _game->getLoadedEnough(); }, 60.0);
        const engine::Size size = _host.designSize();
        _host.tap({size.width / 2, size.height / 2});
        _host.stepUntil([this] { return _game->getRunning(); }, 30.0);
        MapControlor::getInstance()->setMapPositionWithDebug(depth, true);
        _host.stepSeconds(2.0f);  // the camera settles and the views of the new window are built
        // Drawn from here on by a renderer whose counters the benchmark reads.
        engine::installRenderer(_renderer);
    }
    ~RunningGame() {
        std::error_code error;
        fs::remove_all(_writable, error);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    bool ready() const { return _game && _game->getRunning(); }
    void frame() { _host.step(1); }
    const engine::RenderStats& lastFrame() const { return _renderer->lastFrameStats(); }
    // Measuring fill costs more than a frame: it is done apart from the timed frames.
    void countFill(bool counts) { _renderer->setCountsFill(counts); }

private:
    fs::path _writable;
    std::shared_ptr<engine::NullRenderer> _renderer = std::make_shared<engine::NullRenderer>(false);
    engine::HeadlessHost _host;
    AppDelegate _delegate;
    GameScene* _game = nullptr;
};

void BM_RunningSceneFrame(benchmark::State& state) {
    RunningGame game(static_cast<float>(state.range(0)));
    if (!game.ready()) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    const engine::FileUtils& files = *engine::FileUtils::getInstance();
    const auto probesBefore = files.probeCounts();
    for (auto _ : state) game.frame();
    const auto frames = static_cast<double>(state.iterations());
    const auto probesAfter = files.probeCounts();

    constexpr int kFillFrames = 120;
    double blended = 0.0;
    double opaque = 0.0;
    game.countFill(true);
    for (int i = 0; i < kFillFrames; ++i) {
        game.frame();
        blended += game.lastFrame().blendedPixels;
        opaque += game.lastFrame().opaquePixels;
    }
    game.countFill(false);
    const engine::Size window = engine::Director::getInstance()->getFrameSize();
    const double screen = std::max(1.0, static_cast<double>(window.width) * window.height);
    state.counters["failed_probes_per_frame"] =
        static_cast<double>(probesAfter.failed - probesBefore.failed) / frames;
    state.counters["probes_per_frame"] =
        static_cast<double>(probesAfter.probes - probesBefore.probes) / frames;
    state.counters["blended_screens"] = blended / kFillFrames / screen;
    state.counters["opaque_screens"] = opaque / kFillFrames / screen;
    state.counters["nodes"] = game.lastFrame().drawnNodes;
}

}  // namespace

BENCHMARK(BM_RunningSceneFrame)
    ->Arg(0)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(14000)
    ->Arg(20000)
    ->Arg(25000)
    ->Arg(28500)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
