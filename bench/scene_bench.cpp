// A whole frame of the running game (controller, map views, HUD, drawing to the null renderer)
// with the shipped content, at the surface and near the bottom of the map: the cost must not grow
// with depth, because only what is near the screen exists as nodes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/GameInPlay.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SceneRendering.h"

namespace {

// The game in play at `depth` metres, drawn from then on by a renderer whose counters the
// benchmark reads.
class RunningGame {
public:
    explicit RunningGame(float depth) : _game("scene", depth) { engine::installRenderer(_renderer); }

    bool ready() const { return _game.ready(); }
    void frame() { _game.host().step(1); }
    const engine::RenderStats& lastFrame() const { return _renderer->lastFrameStats(); }
    // Measuring fill costs more than a frame: it is done apart from the timed frames.
    void countFill(bool counts) { _renderer->setCountsFill(counts); }

private:
    std::shared_ptr<engine::NullRenderer> _renderer = std::make_shared<engine::NullRenderer>(false);
    bench::GameInPlay _game;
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
