// The simulator's command line: where the game's files are, what the platform side answers,
// how time runs, and whether a script or the bot plays.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct SimOptions {
    // Holds the search-path folders (dm, ui, configs...). Empty: the assets of the checkout.
    std::string resources;
    // Empty: a fresh temporary folder, removed at the end of the run.
    std::string writable;
    // The device language the game sees; "tc" is traditional Chinese.
    std::string language = "en";
    // Seeds the C library's 48-bit generator before the game starts.
    long seed = 1;
    // Seconds since 1970 at the first frame; the wall clock then moves with the frames.
    double startTime = 1700000000.0;
    double frameTime = 1.0 / 60.0;
    // Every HTTP answer (the leaderboard's, a failed connection's) arrives this many frames after
    // its request, waited for if the network is slower: how fast the machine or the network
    // is never shows in the output.
    long httpLatencyFrames = 1;

    // Answers of the platform side. `answers` replace the service of a command outright
    // ("uid" has one by default, so that the player's identity does not vary between runs).
    std::vector<std::pair<std::string, std::string>> answers;
    // Whether a rewarded video can be shown, and how the player closes it.
    bool videoAvailable = true;
    std::string videoResult = "completed";
    // The player's answer to a confirmation dialog.
    bool confirmAnswer = true;

    // "" reads the script from standard input ("-" too).
    std::string script;
    // Taps per second of the steady player; set means the bot plays instead of a script.
    std::optional<float> botRate;
    // The kind of player the bot is: "steady" (at botRate), "casual" or "idle". Naming one lets
    // the bot play; unset is the steady player.
    std::optional<std::string> player;
    // The bot stops at this dig depth, or at the final scene with `untilEnd` (the default).
    std::optional<float> untilDepth;
    bool untilEnd = false;
    // A bot that gets stuck stops after this much simulated time.
    double maxSeconds = 4.0 * 3600.0;

    // Event lines: on for scripts, off for the bot unless asked for.
    std::optional<bool> events;
    // Events not to print (the per-frame "update view" floods a long log).
    std::vector<std::string> mutedEvents;
    // Engine log lines go to standard error; with this they are JSON lines too.
    bool logLines = false;
    // The bot's progress lines carry the live counts a long run must keep bounded; memory
    // figures differ from run to run, so they are left out unless asked for.
    bool liveCounts = false;
    // A hidden window with a GL context draws every frame, for the "screenshot" command.
    bool window = false;
    // Where to write how long each frame's game step took (update and drawing, in milliseconds,
    // one a line), for comparing the hosts' frame work; "" writes nothing.
    std::string frameTimesFile;
    // The run is played this many times in one process, one after another, each from a fresh
    // game (and a fresh writable folder unless `writable` names one, which each then carries
    // on), as that many runs of the program would.
    long sessions = 1;

    bool help = false;
};

struct ParsedOptions {
    SimOptions options;
    // Empty when the command line was understood.
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);
std::string usage();

}  // namespace sim
