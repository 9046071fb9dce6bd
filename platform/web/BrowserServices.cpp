#include "platform/web/BrowserServices.h"

#include "platform/web/BrowserCalls.h"
#include "platform/web/BrowserUi.h"

namespace platform {

std::unique_ptr<DesktopServices> makeBrowserServices(DesktopServices::CallbackSink callbacks) {
    DesktopSettings settings;
    settings.gameId = "quarrow-web";
    // The replay removes the user data just before: that removal must reach IndexedDB before
    // the page goes.
    settings.restart = [](const std::vector<std::string>&) { quarrow_web_reload_after_sync(); };
    return std::make_unique<DesktopServices>(std::move(settings), std::make_shared<BrowserUi>(),
                                             std::move(callbacks));
}

}  // namespace platform
