// The engine demo: every node kind on screen, in a window or headless.
//   engine-demo [--page NAME] [--screenshot FILE --at SECONDS] [--window WxH] [--gles]
//   engine-demo --headless [--page NAME] [--frames N]   prints the null renderer's counters
//   engine-demo --make-assets DIR                       rebuilds the demo's pictures
//   engine-demo --list                                  names the pages
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "DemoArt.h"
#include "DemoPages.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/backends/sdl/SdlHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SceneRendering.h"
#include "engine/scene/Scene.h"

namespace {

// The first match wins, and the argument after it is taken as the value whatever it looks like.
// The loop stops one short of the end, so a flag in last place yields the fallback.
std::string argumentAfter(int argc, char** argv, const std::string& flag, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == flag) return argv[i + 1];
    }
    return fallback;
}

bool hasFlag(int argc, char** argv, const std::string& flag) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == flag) return true;
    }
    return false;
}

// The renderer is installed before the scene is built and stepped. It is shared so that its
// counters can still be read here afterwards; they describe the last frame only, not a sum over
// all frames.
int runHeadless(const demo::Page& page, int frames) {
    engine::HeadlessHost host;
    auto renderer = std::make_shared<engine::NullRenderer>(false);
    engine::installRenderer(renderer);
    host.runScene(page.build());
    host.step(frames);
    const engine::RenderStats& stats = renderer->lastFrameStats();
    std::printf(
        "{\"page\":\"%s\",\"frames\":%d,\"drawCalls\":%d,\"batches\":%d,\"drawnNodes\":%d,\"vertices\":%d,"
        "\"stencilLayers\":%d}\n",
        page.name.c_str(), frames, stats.drawCalls, stats.batches, stats.drawnNodes, stats.vertices,
        stats.stencilLayers);
    return 0;
}

}  // namespace

// Asset writing and listing return before a resource root or a host is needed. The exit codes are
// 1 for a failed write, 2 for an unknown page and 3 for a window that did not open.
int main(int argc, char** argv) {
    if (hasFlag(argc, argv, "--make-assets")) {
        return demo::writeAssets(argumentAfter(argc, argv, "--make-assets", QUARROW_ENGINE_DEMO_ASSETS)) ? 0
                                                                                                         : 1;
    }
    if (hasFlag(argc, argv, "--list")) {
        for (const demo::Page& page : demo::pages())
            std::printf("%-10s %s\n", page.name.c_str(), page.description.c_str());
        return 0;
    }
    engine::FileUtils::getInstance()->setResourceRoot(
        argumentAfter(argc, argv, "--assets", QUARROW_ENGINE_DEMO_ASSETS));
    const std::string pageName = argumentAfter(argc, argv, "--page", "all");
    const demo::Page* page = demo::findPage(pageName);
    if (page == nullptr) {
        engine::logWarning("engine-demo: no page '%s' (--list names them)", pageName.c_str());
        return 2;
    }
    if (hasFlag(argc, argv, "--headless")) {
        // Text that is not a number becomes 0 frames.
        return runHeadless(*page, std::atoi(argumentAfter(argc, argv, "--frames", "60").c_str()));
    }

    engine::SdlHost::Options options;
    options.title = "Engine demo: " + page->name;
    // The host reads the same arguments for its own options, starting from the title set above. It
    // must exist before the page is built, because page heights come from the Director.
    engine::SdlHost host(engine::SdlHost::parseArguments(argc, argv, options));
    if (!host.isOpen()) return 3;
    return host.run(page->build());
}
