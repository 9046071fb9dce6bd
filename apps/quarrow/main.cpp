// quarrow: the desktop game. Opens a window that holds a phone's screen upright, puts the
// desktop platform services behind the native bridge, and launches the game through its
// application delegate.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DesktopGame.h"
#include "QuarrowOptions.h"
#include "RandomSeed.h"
#include "RecorderAnalytics.h"
#include "SdlDesktopUi.h"
#include "StartupTimeline.h"
#include "engine/backends/sdl/SdlHost.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "game/app/AppDelegate.h"
#include "game/app/DebugMenu.h"
#include "game/app/HelpKey.h"
#include "game/base/SdkBridge.h"
#include "game/online/TraceMsgSender.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/InstallationId.h"
#include "platform/desktop/PicturesFolder.h"
#include "platform/desktop/SaveFolderLock.h"

namespace {

namespace fs = std::filesystem;

// A folder "assets" beside the executable (a build, or a relocated install), then the installed
// share folder, then the checkout's assets.
std::string resourceFolder(const QuarrowOptions& options, const char* argv0) {
    if (!options.resources.empty()) return options.resources;
    std::error_code error;
    const fs::path program = fs::canonical("/proc/self/exe", error);
    const fs::path folder = error ? fs::absolute(argv0, error).parent_path() : program.parent_path();
    for (const fs::path& candidate :
         {folder / "assets", folder.parent_path() / "share" / "quarrow" / "assets"}) {
        if (fs::is_directory(candidate / "configs", error)) return candidate.string();
    }
    return QUARROW_ASSETS_DIR;
}

// The installed icon (beside the installed share folder), else the checkout's.
std::string iconFile(const std::string& resources) {
    std::error_code error;
    const fs::path installed = fs::path(resources).parent_path().parent_path() / "icons" / "hicolor" /
                               "256x256" / "apps" / "quarrow.png";
    return fs::is_regular_file(installed, error) ? installed.string() : QUARROW_ICON_FILE;
}

engine::SdlHost::Options windowOptions(const QuarrowOptions& options, const std::string& resources) {
    engine::SdlHost::Options window;
    window.title = AppDelegate::kViewName;
    if (options.windowWidth > 0) {
        window.windowWidth = options.windowWidth;
        window.windowHeight = options.windowHeight;
        window.windowSizeGiven = true;
    }
    // Screenshots keep the exact size asked for (or the default), so that they compare.
    window.fitToScreen = options.screenshotFile.empty();
    window.gles = options.gles;
    window.hidden = options.hidden;
    window.screenshotFile = options.screenshotFile;
    window.screenshotAt = options.screenshotAt;
    // The dark brown of the panels' outlines: the margins frame the phone's screen like a case.
    window.marginColor = {0x4a / 255.0f, 0x2e / 255.0f, 0x1a / 255.0f, 1.0f};
    window.iconFile = iconFile(resources);
    return window;
}

// The flag, else the environment (for a run started by a tool), else info.
engine::LogLevel shownLogLevel(const QuarrowOptions& options) {
    if (options.logLevel) return *options.logLevel;
    if (const char* named = std::getenv("QUARROW_LOG_LEVEL")) {
        if (const auto level = engine::parseLogLevel(named)) return *level;
        std::fprintf(stderr, "quarrow: QUARROW_LOG_LEVEL \"%s\" is no level; info is shown\n", named);
    }
    return engine::LogLevel::info;
}

}  // namespace

int main(int argc, char** argv) {
    StartupTimeline timeline;
    const ParsedQuarrowOptions parsed = parseQuarrowOptions(std::vector<std::string>(argv, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quarrow: %s\nTry 'quarrow --help'.\n", parsed.error.c_str());
        return 2;
    }
    const QuarrowOptions& options = parsed.options;
    if (options.help) {
        std::fputs(quarrowUsage().c_str(), stdout);
        return 0;
    }
    engine::setLogLevel(shownLogLevel(options));
    // The game reads the device language from the locale, as the phone's settings.
    if (!options.language.empty()) setenv("LC_ALL", localeForLanguage(options.language).c_str(), 1);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAppName(kDataFolderName);
    const std::string resources = resourceFolder(options, argv[0]);
    files->setResourceRoot(resources);
    if (!options.writable.empty()) {
        files->createDirectory(options.writable);
        files->setWritablePath(options.writable);
    }
    const std::string saveFolder = files->getWritablePath();
    const platform::SaveFolderLock lock(saveFolder);
    if (lock.heldElsewhere()) {
        const std::string message = "The game is already running with the progress in " + saveFolder +
                                    ": switch to its window (or start this one with --writable DIR for a "
                                    "separate game).";
        std::fprintf(stderr, "quarrow: %s\n", message.c_str());
        // Started from a desktop's menu nobody reads the terminal: say it in a box as well.
        if (!isatty(STDERR_FILENO))
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quarrow", message.c_str(), nullptr);
        return 1;
    }
    if (!lock.isHeld())
        engine::logWarning("quarrow: playing without the one-game lock: %s", lock.error().c_str());
    seedRandomGenerator(platform::installationId());

    // Opening the window takes a while (the GL driver loads): the first pictures decode meanwhile.
    AppDelegate::prepareResources();
    engine::SdlHost host(windowOptions(options, resources));
    timeline.mark("window");
    if (!host.isOpen()) {
        if (host.noDisplay()) {
            std::fprintf(stderr,
                         "quarrow: %s.\nThe game needs a graphical desktop: run it from one (DISPLAY or "
                         "WAYLAND_DISPLAY set), or under xvfb-run for screenshots.\n",
                         host.openError().c_str());
        } else {
            std::fprintf(stderr, "quarrow: %s\n", host.openError().c_str());
        }
        return 1;
    }

    platform::DesktopSettings settings;
    settings.arguments.assign(argv, argv + argc);
    settings.picturesFolder = platform::picturesFolder();
    auto services = std::make_shared<platform::DesktopServices>(
        std::move(settings), std::make_shared<SdlDesktopUi>(),
        [](const std::string& name, const std::string& data) { javaCallBack(name, data); });
    sdk::bindEngineThread();
    sdk::setBackend([services](const std::string& command, const std::string& argument) {
        return services->call(command, argument);
    });
    TraceMsgSender::setAnalyticsSdk(std::make_shared<RecorderAnalytics>(*services));

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    timeline.mark("game");
    help_key::install();
    if (options.developer) DebugMenu::installDesktopShortcut(options.debugMenu);
    const int code = runDesktopGame(host, delegate, timeline);

    TraceMsgSender::setAnalyticsSdk(nullptr);
    sdk::setBackend({});
    return code;
}
