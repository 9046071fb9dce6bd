// The platform side of the bridge in a browser: the desktop's services (identity in the
// writable folder, which the page keeps in IndexedDB; the leaderboard cipher; scores) with the
// browser's own ways of asking, sharing and restarting.
#pragma once

#include <memory>

#include "platform/desktop/DesktopServices.h"

namespace platform {

// "reboot" copies the writable folder to IndexedDB and reloads the page.
std::unique_ptr<DesktopServices> makeBrowserServices(DesktopServices::CallbackSink callbacks);

}  // namespace platform
