// quarrow: the desktop game. Opens a portrait window, puts the desktop platform services behind
// the native bridge, and launches the game through its application delegate.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DesktopGame.h"
#include "QuarrowOptions.h"
#include "RecorderAnalytics.h"
#include "SdlDesktopUi.h"
#include "engine/backends/sdl/SdlHost.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "game/app/AppDelegate.h"
#include "game/app/DebugMenu.h"
#include "game/app/SdkBridge.h"
#include "game/online/TraceMsgSender.h"
#include "platform/desktop/DesktopServices.h"

namespace {

// The checkout's assets, unless the executable has a folder "assets" beside it.
std::string resourceFolder(const QuarrowOptions& options, const char* argv0) {
    if (!options.resources.empty()) return options.resources;
    std::error_code error;
    const auto beside = std::filesystem::absolute(argv0, error).parent_path() / "assets";
    if (!error && std::filesystem::is_directory(beside / "configs", error)) return beside.string();
    return QUARROW_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    const QuarrowOptions options = parseQuarrowOptions(argc, argv);
    if (options.help) {
        std::fputs(quarrowUsage(), stdout);
        return 0;
    }
    // The game reads the device language from the locale, as the phone's settings.
    if (!options.language.empty()) setenv("LC_ALL", options.language.c_str(), 1);

    engine::SdlHost::Options window;
    window.title = AppDelegate::kViewName;
    window = engine::SdlHost::parseArguments(argc, argv, window);
    engine::SdlHost host(window);
    if (!host.isOpen()) return 1;

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAppName("Quarrow");
    files->setResourceRoot(resourceFolder(options, argv[0]));
    if (!options.writable.empty()) {
        files->createDirectory(options.writable);
        files->setWritablePath(options.writable);
    }

    platform::DesktopSettings settings;
    settings.arguments.assign(argv, argv + argc);
    auto services = std::make_shared<platform::DesktopServices>(std::move(settings), std::make_shared<SdlDesktopUi>(),
                                                                [](const std::string& name, const std::string& data) {
                                                                    javaCallBack(name, data);
                                                                });
    sdk::bindEngineThread();
    sdk::setBackend([services](const std::string& command, const std::string& argument) {
        return services->call(command, argument);
    });
    TraceMsgSender::setAnalyticsSdk(std::make_shared<RecorderAnalytics>(*services));

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    DebugMenu::installDesktopShortcut(options.debugMenu);
    const int code = runDesktopGame(host, delegate);

    TraceMsgSender::setAnalyticsSdk(nullptr);
    sdk::setBackend({});
    return code;
}
