// The desktop game's own flags: where the game writes, which language the device speaks, and
// where its resources are. The window and screenshot flags belong to the SDL host.
#pragma once

#include <string>

struct QuarrowOptions {
    // Empty: the platform's per-user data folder.
    std::string writable;
    // Empty: the language of the environment's locale.
    std::string language;
    // Holds the search-path folders (dm, ui, configs...). Empty: the assets of the checkout.
    std::string resources;
    // Opens the developer menu at start (F1 opens and closes it at any time).
    bool debugMenu = false;
    bool help = false;
};

// Reads --writable DIR, --lang CODE, --resources DIR and --help; other arguments are left to
// the SDL host. A flag without its value is logged and ignored.
QuarrowOptions parseQuarrowOptions(int argc, char** argv);
const char* quarrowUsage();
