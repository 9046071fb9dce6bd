// A two-button question asked through the platform's native confirmation dialog. The answer comes
// back later as the event named `key`, its datum "confirm" when the player confirmed.
#pragma once

#include <string>

namespace native_confirm {

struct TextKeys {
    std::string title;
    std::string message;
    std::string cancel;
    std::string confirm;
};

// The texts are localisation keys, sent translated into the player's language.
void ask(const std::string& key, const TextKeys& texts);

}  // namespace native_confirm
