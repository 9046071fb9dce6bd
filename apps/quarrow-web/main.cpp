// quarrow-web: the game in a browser page. The page mounts the resources and the writable
// folder, then calls main; main launches the game and returns, and the browser's animation
// frames run it from then on.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "WebGame.h"

namespace {

std::unique_ptr<WebGame>& game() {
    static std::unique_ptr<WebGame> instance;
    return instance;
}

}  // namespace

extern "C" {

// window.quarrow.state(): the simulator's state object as JSON text; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* quarrow_state_json() {
    static std::string text;
    text = game() ? game()->stateJson() : std::string("{\"type\":\"state\",\"playState\":\"starting\"}");
    return text.c_str();
}

// window.quarrow.saved() and the page going away: the dig position is written first.
EMSCRIPTEN_KEEPALIVE void quarrow_save_now() {
    if (game()) game()->saveNow();
}

// The browser's Back button (history popstate).
EMSCRIPTEN_KEEPALIVE void quarrow_back() {
    if (game()) game()->pressBack();
}
}

int main() {
    game() = std::make_unique<WebGame>();
    if (!game()->launch()) return 1;
    return 0;
}
