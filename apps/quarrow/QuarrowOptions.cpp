/*
 * Turns the command line into a QuarrowOptions, driven by one table that serves both parsing and
 * the help text. The parser splits off a value, replaces an alias by its main name, looks the flag
 * up and calls its setter, which checks the value and stores it. Setters report failure as a
 * message and success as an empty string; the first message ends the parsing and goes back to the
 * caller. A new flag therefore needs only a table entry and a field to store into.
 */
#include "QuarrowOptions.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "game/data/I18N.h"

namespace {

using Setter = std::function<std::string(QuarrowOptions& options, const std::string& value)>;

struct Flag {
    // Null for a flag without a value.
    const char* valueName;
    // Called for flags without a value too, then with an empty string. Returns the error to show,
    // or an empty string once the option is stored.
    Setter set;
    const char* help;
};

// Refuses the empty value that "--writable=" or a quoted empty argument gives, and leaves the
// target as it was. `flag` only names the culprit in the message.
std::string keep(std::string& target, const std::string& value, const char* flag) {
    if (value.empty()) return std::string(flag) + " needs a value";
    target = value;
    return {};
}

// Puts a space before each code but the first; used by the usage text and by the error for an
// unknown language.
std::string joinedLanguages() {
    std::string text;
    for (const std::string& code : I18N::supportedLanguages()) text += (text.empty() ? "" : " ") + code;
    return text;
}

std::string checkLanguage(QuarrowOptions& options, const std::string& value) {
    const auto& known = I18N::supportedLanguages();
    // The code must match exactly, capitals included.
    if (std::find(known.begin(), known.end(), value) == known.end())
        return "no texts in the language \"" + value + "\"; the game speaks " + joinedLanguages();
    options.language = value;
    return {};
}

std::string readWindowSize(QuarrowOptions& options, const std::string& value) {
    int width = 0, height = 0;
    char rest = 0;
    // The extra %c catches anything after the height: "390x844" fills two fields and passes,
    // "390x844px" fills three and "390" only one, so both fail. Zero and negative sizes are
    // refused as well.
    if (std::sscanf(value.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width <= 0 || height <= 0)
        return "--window needs WIDTHxHEIGHT, got \"" + value + "\"";
    options.windowWidth = width;
    options.windowHeight = height;
    return {};
}

std::string readSeconds(QuarrowOptions& options, const std::string& value) {
    std::size_t used = 0;
    // std::stod throws when the text starts with no number or the number is out of range; both end
    // at the message below.
    try {
        const double seconds = std::stod(value, &used);
        // `used` shows where the number stopped, so "2s" is refused with 1 of 2 characters read.
        // The comparisons also turn away "nan", for which both are false, and "inf".
        if (used == value.size() && seconds >= 0.0 && seconds < 1e6) {
            options.screenshotAt = static_cast<float>(seconds);
            return {};
        }
    } catch (const std::exception&) {
    }
    return "--at needs seconds, got \"" + value + "\"";
}

// Makes the setter for a plain switch: the pointer to member says which bool to set, and the value
// is ignored because the parser has already refused one.
Setter turnOn(bool QuarrowOptions::*field) {
    return [field](QuarrowOptions& options, const std::string&) {
        options.*field = true;
        return std::string{};
    };
}

// Built on the first call and kept. The map sorts by name, so the usage text lists the flags
// alphabetically, whatever their order here.
const std::map<std::string, Flag>& flagTable() {
    static const std::map<std::string, Flag> table = {
        {"--writable",
         {"DIR", [](QuarrowOptions& o, const std::string& v) { return keep(o.writable, v, "--writable"); },
          "keep the progress in DIR instead of ~/.local/share/Quarrow (a fresh folder starts a new game)"}},
        {"--language",
         {"CODE", checkLanguage,
          "the device language, one of the codes below; a language chosen in "
          "the profile dialog still wins"}},
        {"--resources",
         {"DIR", [](QuarrowOptions& o, const std::string& v) { return keep(o.resources, v, "--resources"); },
          "the folder with dm, ui, configs... (default: the installed or the checkout's assets)"}},
        {"--developer",
         {nullptr, turnOn(&QuarrowOptions::developer),
          "let F12 open the developer menu (its commands can wipe the progress)"}},
        {"--debug-menu",
         {nullptr,
          [](QuarrowOptions& o, const std::string&) {
              // Sets both fields, so the menu opened at start never comes without the developer
              // mode it depends on.
              o.developer = o.debugMenu = true;
              return std::string{};
          },
          "open the developer menu at start (implies --developer)"}},
        {"--window",
         {"WxH", readWindowSize,
          "the first window's size in screen points (default: the screen's usable height)"}},
        {"--gles",
         {nullptr, turnOn(&QuarrowOptions::gles), "draw through OpenGL ES 2 instead of desktop OpenGL"}},
        {"--hidden", {nullptr, turnOn(&QuarrowOptions::hidden), "keep the window hidden"}},
        {"--log-level",
         {"LEVEL",
          [](QuarrowOptions& o, const std::string& v) {
              // An unknown level leaves logLevel empty, which the next line turns into the error.
              o.logLevel = engine::parseLogLevel(v);
              return o.logLevel ? std::string{}
                                : "--log-level needs debug, info, warning or error, got \"" + v + "\"";
          },
          "the lowest level of log line shown (default: info, or $QUARROW_LOG_LEVEL)"}},
        {"--screenshot",
         {"FILE",
          [](QuarrowOptions& o, const std::string& v) { return keep(o.screenshotFile, v, "--screenshot"); },
          "run --at SECONDS of game time at a fixed step, save the frame as PNG, quit"}},
        {"--at", {"SECONDS", readSeconds, "see --screenshot"}},
        {"--help", {nullptr, turnOn(&QuarrowOptions::help), "this text"}},
    };
    return table;
}

// Other spellings of the same flags.
const std::map<std::string, std::string>& aliasTable() {
    // The right-hand names must be keys of flagTable(), since the parser looks up the replaced
    // name there and nowhere else.
    static const std::map<std::string, std::string> table = {{"--lang", "--language"}, {"-h", "--help"}};
    return table;
}

}  // namespace

ParsedQuarrowOptions parseQuarrowOptions(const std::vector<std::string>& arguments) {
    ParsedQuarrowOptions parsed;
    // Starts at 1 because the first argument is the program's own name.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only names with two dashes are split, and at the first '=': "--writable=/a=b" gives the
        // value "/a=b", while "-h=1" stays whole and is unknown.
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // Aliases are replaced after the split, so "--lang=en" works, and later messages use the
        // main name.
        if (const auto alias = aliasTable().find(name); alias != aliasTable().end()) name = alias->second;
        const auto flag = flagTable().find(name);
        if (flag == flagTable().end()) {
            parsed.error = "unknown flag \"" + arguments[i] + "\"";
            return parsed;
        }
        if (flag->second.valueName == nullptr && value) {
            parsed.error = name + " takes no value";
            return parsed;
        }
        // Without '=' the next argument is the value, whatever it looks like: in "--writable
        // --hidden" the folder is named "--hidden". The increment keeps the loop from reading it
        // again as a flag.
        if (flag->second.valueName != nullptr && !value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = name + " needs " + flag->second.valueName;
                return parsed;
            }
            value = arguments[++i];
        }
        // Setters run in command-line order, so the last of two equal flags wins. On an error the
        // options set so far stay in `parsed`, so callers must look at `error` first.
        if (std::string error = flag->second.set(parsed.options, value.value_or("")); !error.empty()) {
            parsed.error = std::move(error);
            return parsed;
        }
    }
#ifdef QUARROW_DEVELOPER_BUILD
    // Reached only after a parse without errors; in such a build the developer mode is on without
    // its flag.
    parsed.options.developer = true;
#endif
    return parsed;
}

std::string quarrowUsage() {
    std::string text =
        "usage: quarrow [flags]\nQuarrow, the digging game, in a window that holds a phone's screen "
        "upright.\n\n";
    for (const auto& [name, flag] : flagTable()) {
        std::string left = "  " + name;
        if (flag.valueName != nullptr) left += std::string(" ") + flag.valueName;
        // Pads the left column to 22 characters so that the help texts line up; a longer entry
        // would keep its length and push its own help to the right.
        if (left.size() < 22) left.resize(22, ' ');
        text += left + " " + flag.help + "\n";
    }
    for (const auto& [alias, name] : aliasTable()) text += "  " + alias + " is " + name + "\n";
    text +=
        "\nLanguages: " + joinedLanguages() +
        "\n"
        "Progress: ~/.local/share/Quarrow (or $XDG_DATA_HOME/Quarrow), one running game per folder;\n"
        "`make play` keeps its local leaderboard's scores there too.\n"
        "Keys: click or touch digs, Escape is the back key, F1 opens the help, F11 switches fullscreen.\n";
    return text;
}

// Gives a POSIX locale name: "en" becomes "en.UTF-8". "tc" is the game's own code and no ISO
// language, so it is mapped to Taiwan's Chinese locale by hand.
std::string localeForLanguage(const std::string& language) {
    return language == "tc" ? "zh_TW.UTF-8" : language + ".UTF-8";
}
