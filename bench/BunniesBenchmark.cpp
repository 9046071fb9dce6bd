// The classic "bunnies" test: many sprites from one sheet bouncing around, one frame per
// iteration (world update and drawing), with the null renderer and with the GL renderer.
// GL cases need a display: run under `xvfb-run -a -s "-screen 0 720x1280x24"`.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/backends/sdl/SdlHost.h"
#include "engine/base/Director.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SceneRendering.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {

using namespace engine;

// A sheet of four bunny-sized tiles; every sprite uses one of its frames.
RefPtr<Texture2D> makeSheet() {
    Image image(128, 40);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int tile = x / 32;
            const bool inside = (x % 32 - 16) * (x % 32 - 16) + (y - 24) * (y - 24) < 140 ||
                                (y < 18 && (x % 32 == 9 || x % 32 == 22));
            image.setPixel(x, y,
                           inside ? Color4B{static_cast<std::uint8_t>(200 + tile * 15), 230, 240, 255}
                                  : Color4B{0, 0, 0, 0});
        }
    }
    return RefPtr<Texture2D>(Texture2D::createWithImage(image, PixelFormat::RGBA8888));
}

// Bunnies fall with gravity and bounce off the floor and walls.
class BunnyField {
public:
    BunnyField(Scene* scene, Texture2D* sheet, int count) : _size(Director::getInstance()->getWinSize()) {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            Sprite* sprite = Sprite::createWithSpriteFrame(
                SpriteFrame::createWithTexture(sheet, {float(i % 4) * 32, 0, 32, 40}));
            sprite->setPosition(unit(random) * _size.width, unit(random) * _size.height);
            scene->addChild(sprite);
            _bunnies.push_back({sprite, {unit(random) * 400 - 200, unit(random) * 200}});
        }
    }

    void update(float dt) {
        for (Bunny& b : _bunnies) {
            b.velocity.y -= 980 * dt;
            Vec2 p = b.sprite->getPosition() + b.velocity * dt;
            if (p.x < 0 || p.x > _size.width) b.velocity.x = -b.velocity.x;
            if (p.y < 0) {
                p.y = 0;
                b.velocity.y = 600 + 300 * ((&b - _bunnies.data()) % 7) / 7.0f;
            }
            b.sprite->setPosition(p);
        }
    }

private:
    struct Bunny {
        Sprite* sprite;
        Vec2 velocity;
    };
    Size _size;
    std::vector<Bunny> _bunnies;
};

constexpr float kFrameTime = 1.0f / 60.0f;

// Xvfb on a busy machine now and then refuses a connection (SDL then finds no display): try
// again before giving up, as the peer does.
std::unique_ptr<SdlHost> openHost(const SdlHost::Options& options) {
    constexpr int kOpenAttempts = 5;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        auto host = std::make_unique<SdlHost>(options);
        if (host->isOpen()) return host;
    }
    return nullptr;
}

void BM_BunniesNullRenderer(benchmark::State& state) {
    HeadlessHost host;
    auto renderer = std::make_shared<NullRenderer>(false);
    installRenderer(renderer);
    Scene* scene = Scene::create();
    host.runScene(scene);
    host.step();
    const RefPtr<Texture2D> sheet = makeSheet();
    BunnyField field(scene, sheet.get(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.update(kFrameTime);
        host.step();
    }
    state.counters["batches"] = renderer->lastFrameStats().batches;
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

void BM_BunniesGLRenderer(benchmark::State& state) {
    SdlHost::Options options;
    options.hidden = true;
    options.windowWidth = 360;
    options.windowHeight = 640;
    const std::unique_ptr<SdlHost> host = openHost(options);
    if (!host) {
        state.SkipWithError("no display or GL context (run under xvfb-run)");
        return;
    }
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    host->frame(0);
    const RefPtr<Texture2D> sheet = makeSheet();
    BunnyField field(scene, sheet.get(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.update(kFrameTime);
        host->frame(kFrameTime);
        host->present();
    }
    state.counters["batches"] = host->renderer()->lastFrameStats().batches;
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_BunniesNullRenderer)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
// Real time: the GL driver's own threads (llvmpipe) draw, as SDL2's do in its peer.
BENCHMARK(BM_BunniesGLRenderer)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
