/*
 * Turns command-line arguments into the settings of a simulator run, or into one error message.
 * One table holds the name, value hint, setter and help text of each option; parseOptions() looks
 * names up in it and usage() prints it, so a new entry is both understood and documented. The
 * setters check single values as they are read. Rules that involve several options are tested
 * after the loop, when the order of the arguments no longer matters. The options are meant for use
 * only when the error is empty.
 */
#include "apps/quarrow-sim/SimOptions.h"

#include <functional>
#include <map>

#include "apps/quarrow-sim/BotProfile.h"
#include "apps/quarrow-sim/TextNumbers.h"

namespace sim {
namespace {

// What the steady player taps when --player steady names no --bot RATE.
constexpr float kSteadyRate = 6.0f;

// Applies one value; returns "" or what is wrong with it.
using Setter = std::function<std::string(SimOptions& options, const std::string& value)>;

// valueName does two jobs: it decides whether parseOptions() asks for a value, and it is the hint
// shown in the help text and in the "needs" message.
struct OptionSpec {
    // Null for a flag that takes no value.
    const char* valueName;
    Setter set;
    const char* help;
};

// Writes to out only on success. Callers that pass a local 0 may still store that 0 after an
// error, but parseOptions() returns the error at once.
std::string positiveReal(const std::string& value, const char* what, double& out) {
    const auto number = parseReal(value);
    if (!number || *number <= 0.0)
        return std::string(what) + " must be a number above 0, got \"" + value + "\"";
    out = *number;
    return {};
}

const std::map<std::string, OptionSpec>& optionTable() {
    // Built on the first call. A std::map keeps the names sorted, which is also the order of the
    // help text.
    static const std::map<std::string, OptionSpec> table = {
        {"--resources",
         {"DIR",
          [](SimOptions& o, const std::string& v) {
              o.resources = v;
              return std::string{};
          },
          "folder that holds dm, ui, configs... (default: the checkout's assets)"}},
        {"--writable",
         {"DIR",
          [](SimOptions& o, const std::string& v) {
              o.writable = v;
              return std::string{};
          },
          "the game's writable folder (default: a fresh temporary folder)"}},
        {"--language",
         {"CODE",
          [](SimOptions& o, const std::string& v) {
              // An empty value can come from "--language=". The literal is wrapped in std::string
              // because both returns of the lambda must have the same type.
              if (v.empty()) return std::string("--language needs a language code");
              o.language = v;
              return std::string{};
          },
          "device language, e.g. en, zh, tc, fr (default en)"}},
        {"--seed",
         {"N",
          [](SimOptions& o, const std::string& v) {
              const auto n = parseInteger(v);
              if (!n) return "--seed must be an integer, got \"" + v + "\"";
              o.seed = *n;
              return std::string{};
          },
          "seed of the 48-bit random generator (default 1)"}},
        {"--start-time",
         {"SECONDS",
          [](SimOptions& o, const std::string& v) {
              const auto n = parseReal(v);
              if (!n || *n < 0.0) return "--start-time must be seconds since 1970, got \"" + v + "\"";
              o.startTime = *n;
              return std::string{};
          },
          "wall clock at the start, seconds since 1970 (default 1700000000)"}},
        {"--frame-time",
         {"SECONDS",
          [](SimOptions& o, const std::string& v) {
              double seconds = 0.0;
              auto error = positiveReal(v, "--frame-time", seconds);
              // The limit is tested only if the number was valid, so the first message is not
              // overwritten. Exactly 1 second is accepted.
              if (error.empty() && seconds > 1.0) error = "--frame-time above 1 s makes no game";
              o.frameTime = seconds;
              return error;
          },
          "seconds per frame (default 1/60)"}},
        {"--http-latency",
         {"FRAMES",
          [](SimOptions& o, const std::string& v) {
              const auto n = parseInteger(v);
              // Accepts 1 to 1,000,000 frames; 0 is refused, so an answer takes at least one
              // frame.
              if (!n || *n < 1 || *n > 1'000'000)
                  return "--http-latency must be a whole number of frames from 1, got \"" + v + "\"";
              o.httpLatencyFrames = *n;
              return std::string{};
          },
          "frames every HTTP answer takes, waited for if the network is slower (default 1)"}},
        {"--answer",
         {"COMMAND=ANSWER",
          [](SimOptions& o, const std::string& v) {
              // Splits at the first '=', so the answer may contain more of them: "pay=a=b" answers
              // pay with "a=b". "pay=" gives an empty answer, while "=a" is refused for want of a
              // command.
              const auto equals = v.find('=');
              if (equals == std::string::npos || equals == 0)
                  return "--answer takes COMMAND=ANSWER, got \"" + v + "\"";
              o.answers.emplace_back(v.substr(0, equals), v.substr(equals + 1));
              return std::string{};
          },
          "the platform side answers COMMAND with ANSWER (repeatable)"}},
        {"--video",
         {"completed|skipped|none",
          [](SimOptions& o, const std::string& v) {
              if (v == "none") {
                  // The result set earlier is left alone, as it has no use while no video is
                  // available.
                  o.videoAvailable = false;
              } else if (v == "completed" || v == "skipped") {
                  o.videoAvailable = true;
                  o.videoResult = v;
              } else {
                  return "--video is completed, skipped or none, got \"" + v + "\"";
              }
              return std::string{};
          },
          "rewarded videos are watched, closed early, or never available (default completed)"}},
        {"--confirm",
         {"yes|no",
          [](SimOptions& o, const std::string& v) {
              if (v != "yes" && v != "no") return "--confirm is yes or no, got \"" + v + "\"";
              o.confirmAnswer = v == "yes";
              return std::string{};
          },
          "the answer to confirmation dialogs (default yes)"}},
        {"--script",
         {"FILE",
          [](SimOptions& o, const std::string& v) {
              o.script = v;
              return std::string{};
          },
          "read the script from FILE (default: standard input)"}},
        {"--bot",
         {"RATE",
          [](SimOptions& o, const std::string& v) {
              double rate = 0.0;
              auto error = positiveReal(v, "--bot", rate);
              // The rate also marks that the bot plays: the checks in parseOptions() test botRate
              // to tell a bot run from a script run.
              o.botRate = static_cast<float>(rate);
              return error;
          },
          "let the bot play, tapping RATE times a second (the steady player)"}},
        {"--player",
         {"steady|casual|idle",
          [](SimOptions& o, const std::string& v) {
              // The lookup serves as a check here; the name itself is stored, and parseOptions()
              // compares it with "steady" later.
              if (!playerKindNamed(v)) return "--player is steady, casual or idle, got \"" + v + "\"";
              o.player = v;
              return std::string{};
          },
          "let the bot play as this kind of player (default steady, 6 taps a second)"}},
        {"--until",
         {"DEPTH",
          [](SimOptions& o, const std::string& v) {
              double depth = 0.0;
              auto error = positiveReal(v, "--until", depth);
              o.untilDepth = static_cast<float>(depth);
              return error;
          },
          "the bot stops at this depth in metres"}},
        {"--until-end",
         {nullptr,
          [](SimOptions& o, const std::string&) {
              o.untilEnd = true;
              return std::string{};
          },
          "the bot stops at the final scene (the default)"}},
        {"--max-time",
         {"SECONDS",
          [](SimOptions& o, const std::string& v) { return positiveReal(v, "--max-time", o.maxSeconds); },
          "the bot gives up after this much simulated time (default 4 hours)"}},
        {"--events",
         {nullptr,
          [](SimOptions& o, const std::string&) {
              // Shares its field with --no-events, so the later of the two on the command line
              // wins.
              o.events = true;
              return std::string{};
          },
          "print event, command and dialog lines (default for scripts)"}},
        {"--no-events",
         {nullptr,
          [](SimOptions& o, const std::string&) {
              o.events = false;
              return std::string{};
          },
          "print no event, command and dialog lines (default for the bot)"}},
        {"--mute",
         {"EVENT",
          [](SimOptions& o, const std::string& v) {
              // Adds to the list, so repeated options build up and do not replace one another.
              o.mutedEvents.push_back(v);
              return std::string{};
          },
          "do not print events of this name (repeatable)"}},
        {"--log",
         {nullptr,
          [](SimOptions& o, const std::string&) {
              o.logLines = true;
              return std::string{};
          },
          "print the engine's log lines as JSON lines too"}},
        {"--counts",
         {nullptr,
          [](SimOptions& o, const std::string&) {
              o.liveCounts = true;
              return std::string{};
          },
          "add nodes, live objects, listeners, actions and memory to the bot's progress lines"}},
        {"--window",
         {nullptr,
          [](SimOptions& o, const std::string&) {
              o.window = true;
              return std::string{};
          },
          "draw every frame in a hidden GL window, for screenshots (needs a display)"}},
        {"--frame-times",
         {"FILE",
          [](SimOptions& o, const std::string& v) {
              if (v.empty()) return std::string("--frame-times needs a file name");
              o.frameTimesFile = v;
              return std::string{};
          },
          "write the milliseconds of each frame's game step to FILE, one a line"}},
        {"--sessions",
         {"N",
          [](SimOptions& o, const std::string& v) {
              const auto n = parseInteger(v);
              if (!n || *n < 1) return "--sessions must be a whole number above 0, got \"" + v + "\"";
              o.sessions = *n;
              return std::string{};
          },
          "play the run N times in this process, each from a fresh game (default 1)"}},
        {"--help",
         {nullptr,
          [](SimOptions& o, const std::string&) {
              o.help = true;
              return std::string{};
          },
          "this text"}},
    };
    return table;
}

// Other spellings the player may know from the game's own flags.
const std::map<std::string, std::string>& aliasTable() {
    static const std::map<std::string, std::string> table = {{"--lang", "--language"}};
    return table;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    bool scriptGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        // Optional, so that a missing value differs from an empty one: "--script=" carries an
        // empty value, while a bare "--script" takes the next argument.
        std::optional<std::string> value;
        if (name == "-h") name = "--help";
        // Whatever does not start with two dashes is the script, "-" included; that one is turned
        // into standard input after the loop.
        if (name.rfind("--", 0) != 0 || name == "-") {
            // A lone word is the script file.
            if (scriptGiven || !parsed.options.script.empty()) {
                parsed.error = "only one script, got \"" + name + "\" as well";
                return parsed;
            }
            parsed.options.script = name;
            scriptGiven = true;
            continue;
        }
        // Only the first '=' separates name and value, so "--answer=pay=ok" hands "pay=ok" to the
        // setter. The value is copied before the name is cut short.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // Replaced before the lookup, so the table and the error messages from here on know one
        // spelling.
        if (const auto alias = aliasTable().find(name); alias != aliasTable().end()) name = alias->second;
        const auto& table = optionTable();
        const auto option = table.find(name);
        if (option == table.end()) {
            parsed.error = "unknown option \"" + name + "\"";
            return parsed;
        }
        // Tests that a value is present, not that it has text, so "--events=" is refused too.
        if (option->second.valueName == nullptr && value) {
            parsed.error = name + " takes no value";
            return parsed;
        }
        if (option->second.valueName != nullptr && !value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = name + " needs " + option->second.valueName;
                return parsed;
            }
            // Takes the next argument as it stands and moves the loop past it. A leading dash does
            // not matter, so "--seed -5" passes "-5" to the setter.
            value = arguments[++i];
        }
        // Flags get an empty string, which their setters ignore. The first bad value ends the
        // parsing.
        if (auto error = option->second.set(parsed.options, value.value_or("")); !error.empty()) {
            parsed.error = std::move(error);
            return parsed;
        }
        // Recorded separately from the file name, because "--script=" leaves the name empty and
        // still counts as a script beside the bot.
        if (name == "--script") scriptGiven = true;
    }
    SimOptions& o = parsed.options;
    // Must run before the default rate is filled in below; afterwards a casual or idle player
    // would look as if --bot had been given.
    if (o.player && o.botRate && *o.player != "steady") {
        parsed.error = "--bot RATE is the steady player's rate; the " + *o.player + " player keeps its own";
        return parsed;
    }
    // From here on a set botRate means that the bot plays, whichever option asked for it. That is
    // why "--player idle --until 50" passes the next check.
    if (o.player && !o.botRate) o.botRate = kSteadyRate;
    // These last checks do not return, so if several fail the message of the latest one is kept.
    if ((o.untilDepth || o.untilEnd) && !o.botRate)
        parsed.error = "--until and --until-end are for --bot or --player";
    if (o.botRate && scriptGiven) parsed.error = "either a script or the bot (--bot or --player), not both";
    if (o.untilDepth && o.untilEnd) parsed.error = "either --until or --until-end";
    // An empty name stands for standard input. This comes after the check against the bot, so "-"
    // still counts as a script there, and before the check on sessions, so "--sessions 2 -" is
    // refused like a run without a file.
    if (parsed.options.script == "-") parsed.options.script.clear();
    // Standard input is read to its end by the first session.
    if (o.sessions > 1 && !o.botRate && o.script.empty())
        parsed.error = "--sessions needs the bot or a script file";
    return parsed;
}

std::string usage() {
    std::string text =
        "quarrow-sim [options] [SCRIPT]\n"
        "Runs the game headless and prints what happens as JSON lines.\n\n";
    for (const auto& [name, option] : optionTable()) {
        std::string left = "  " + name;
        if (option.valueName != nullptr) left += std::string(" ") + option.valueName;
        // Pads the left column to 34 characters so that the help texts line up: "  --seed N" has
        // 10 and gets 24 spaces. A longer entry is not cut; it pushes its help text to the right.
        if (left.size() < 34) left.resize(34, ' ');
        text += left + " " + option.help + "\n";
    }
    // Aliases are not in the option table, so they get lines of their own, such as "--lang is
    // --language".
    for (const auto& [alias, name] : aliasTable()) text += "  " + alias + " is " + name + "\n";
    text += "\nScript commands, one a line (# starts a comment): see docs/simulator.md\n";
    return text;
}

}  // namespace sim
