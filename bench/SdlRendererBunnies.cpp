// The peer of the GL bunnies: the same sheet, sprites, motion and window, drawn with SDL2's own
// 2D renderer (its OpenGL driver, batching on), so that the two compare in one run on one
// machine. Needs a display: run under `xvfb-run -a -s "-screen 0 720x1280x24"`.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWindowWidth = 360;
constexpr int kWindowHeight = 640;
// The engine draws a 640-unit-wide design area into the window; the peer draws in the same units.
constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = kDesignWidth * kWindowHeight / kWindowWidth;
constexpr float kFrameTime = 1.0f / 60.0f;

// The same four tiles the engine's bunnies use, as RGBA bytes.
std::vector<std::uint8_t> sheetPixels(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int tile = x / 32;
            const bool inside = (x % 32 - 16) * (x % 32 - 16) + (y - 24) * (y - 24) < 140 ||
                                (y < 18 && (x % 32 == 9 || x % 32 == 22));
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            if (inside) {
                p[0] = static_cast<std::uint8_t>(200 + tile * 15);
                p[1] = 230;
                p[2] = 240;
                p[3] = 255;
            }
        }
    }
    return pixels;
}

struct Bunny {
    float x, y, vx, vy;
    int tile;
};

// Owns the window and renderer for one benchmark run.
class SdlRendererField {
public:
    explicit SdlRendererField(int count) {
        // Xvfb on a busy machine now and then refuses a connection: try again before giving up.
        for (int attempt = 0; attempt < kOpenAttempts && !ready(); ++attempt) {
            if (!open(count)) close();
        }
    }
    ~SdlRendererField() { close(); }
    SdlRendererField(const SdlRendererField&) = delete;
    SdlRendererField& operator=(const SdlRendererField&) = delete;

    bool ready() const { return _sheet != nullptr; }

    // The engine's motion, then one frame: clear, every sprite (anchored at its middle, y up),
    // present.
    void frame(float dt) {
        for (std::size_t i = 0; i < _bunnies.size(); ++i) {
            Bunny& b = _bunnies[i];
            b.vy -= 980 * dt;
            b.x += b.vx * dt;
            b.y += b.vy * dt;
            if (b.x < 0 || b.x > kDesignWidth) b.vx = -b.vx;
            if (b.y < 0) {
                b.y = 0;
                b.vy = 600 + 300 * static_cast<float>(i % 7) / 7.0f;
            }
        }
        SDL_PumpEvents();
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        for (const Bunny& b : _bunnies) {
            const SDL_Rect source{b.tile * 32, 0, 32, 40};
            const SDL_FRect target{b.x - 16.0f, kDesignHeight - b.y - 20.0f, 32.0f, 40.0f};
            SDL_RenderCopyF(_renderer, _sheet, &source, &target);
        }
        SDL_RenderPresent(_renderer);
    }

private:
    static constexpr int kOpenAttempts = 5;

    bool open(int count) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        _videoStarted = true;
        // Without the X server SDL settles for a driver that draws nowhere, as the engine's host
        // refuses to.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") return false;
        _window = SDL_CreateWindow("bunnies (SDL renderer)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   kWindowWidth, kWindowHeight, SDL_WINDOW_HIDDEN);
        if (!_window) return false;
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        if (!_renderer) return false;
        SDL_RenderSetScale(_renderer, kWindowWidth / kDesignWidth, kWindowHeight / kDesignHeight);
        constexpr int kSheetWidth = 128;
        constexpr int kSheetHeight = 40;
        const std::vector<std::uint8_t> pixels = sheetPixels(kSheetWidth, kSheetHeight);
        _sheet = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSheetWidth,
                                   kSheetHeight);
        if (!_sheet) return false;
        SDL_UpdateTexture(_sheet, nullptr, pixels.data(), kSheetWidth * 4);
        SDL_SetTextureBlendMode(_sheet, SDL_BLENDMODE_BLEND);
        // The engine filters its textures linearly; SDL samples the nearest texel unless told.
        SDL_SetTextureScaleMode(_sheet, SDL_ScaleModeLinear);
        std::mt19937 random(42);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            const float x = unit(random) * kDesignWidth;
            const float y = unit(random) * kDesignHeight;
            const float vx = unit(random) * 400 - 200;
            const float vy = unit(random) * 200;
            _bunnies.push_back({x, y, vx, vy, i % 4});
        }
        return true;
    }

    void close() {
        if (_sheet) SDL_DestroyTexture(_sheet);
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_window) SDL_DestroyWindow(_window);
        if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _sheet = nullptr;
        _renderer = nullptr;
        _window = nullptr;
        _videoStarted = false;
        _bunnies.clear();
    }

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _sheet = nullptr;
    bool _videoStarted = false;
    std::vector<Bunny> _bunnies;
};

void BM_BunniesSdlRenderer(benchmark::State& state) {
    SdlRendererField field(static_cast<int>(state.range(0)));
    if (!field.ready()) {
        state.SkipWithError("no display or SDL renderer (run under xvfb-run)");
        return;
    }
    for (auto _ : state) field.frame(kFrameTime);
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_BunniesSdlRenderer)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
