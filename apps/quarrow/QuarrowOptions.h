// The desktop game's flags: where the game keeps the player's progress, which language the
// device speaks, where its resources are, the developer menu, and the window and screenshot
// flags that the SDL host reads. Anything else is refused, so that a mistyped flag never
// starts a game that quietly ignores it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

struct QuarrowOptions {
    // Empty: the per-user data folder (dataFolderName under ~/.local/share).
    std::string writable;
    // Empty: the language of the environment's locale. Else one of the game's language codes.
    std::string language;
    // Holds the search-path folders (dm, ui, configs...). Empty: installed or checkout assets.
    std::string resources;
    // The developer menu (F12) is there at all; a developer build has it without the flag.
    bool developer = false;
    // Opens the developer menu at start (implies `developer`).
    bool debugMenu = false;
    bool help = false;

    // For the SDL host: the first window's size (0: fitted to the screen), OpenGL ES, a hidden
    // window, and a screenshot of the frame at `screenshotAt` seconds instead of a game.
    int windowWidth = 0;
    int windowHeight = 0;
    bool gles = false;
    bool hidden = false;
    // Unset: info, or what $QUARROW_LOG_LEVEL names.
    std::optional<engine::LogLevel> logLevel;
    std::string screenshotFile;
    float screenshotAt = 0.0f;
};

struct ParsedQuarrowOptions {
    QuarrowOptions options;
    // What is wrong with the command line, "" when nothing.
    std::string error;
};

// The folder, below the user's data folder, that keeps the progress and the local scores.
inline constexpr const char* kDataFolderName = "Quarrow";

// Reads the whole command line (program name first); "--flag value" and "--flag=value" alike.
ParsedQuarrowOptions parseQuarrowOptions(const std::vector<std::string>& arguments);
std::string quarrowUsage();
// The locale that makes the platform report `language` as the device's ("tc": Taiwan's Chinese).
std::string localeForLanguage(const std::string& language);
