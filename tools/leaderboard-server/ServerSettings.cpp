/*
 * Turns the command line and an optional settings file into one checked ServerSettings. Both
 * sources first become plain name and text pairs, with the command line laid over the file; the
 * pairs are then matched against tables that point into the settings, and the rules that concern a
 * whole setting or several are checked last. The first problem ends the parse with its reason in
 * `error`.
 */
#include "tools/leaderboard-server/ServerSettings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace leaderboard {
namespace {

// The "\r" lets files with Windows line ends read like others. Blank text gives "", and "  a b "
// gives "a b": first is 2, the last kept character is at 4, so 3 characters are taken.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The whole text has to be the number: "80x" stops the parser before the end, "" and " 80" do not
// parse, and a value too large for an int is reported as a failure rather than wrapped.
std::optional<int> number(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

bool readFile(const std::string& path, std::map<std::string, std::string>& values, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the settings file \"" + path + "\"";
        return false;
    }
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        // Only whole lines are comments: a key may hold '#'.
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        // The first "=" splits the line, so a value may hold more of them: "key = ab=cdefg" gives
        // "key" and "ab=cdefg".
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            // Names the place but not the line's text, which could contain the key.
            error = path + ":" + std::to_string(lineNumber) + ": expected \"name = value\"";
            return false;
        }
        // emplace keeps the first of two lines with one name; on the command line the last one
        // wins.
        values.emplace(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return true;
}

}  // namespace

std::optional<ServerSettings> parseSettings(const std::vector<std::string>& arguments, std::string& error) {
    std::map<std::string, std::string> given;
    std::string configFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // A name without a value after it is refused here, so the `++i` below stays in range. The
        // value itself is taken as it is, even when it begins with "--".
        if (option.rfind("--", 0) != 0 || i + 1 == arguments.size()) {
            error = "expected \"--name value\" at \"" + option + "\"";
            return std::nullopt;
        }
        const std::string name = option.substr(2);
        if (name == "config")
            configFile = arguments[++i];
        else
            given[name] = arguments[++i];
    }
    std::map<std::string, std::string> values;
    // Read after all arguments are collected, so it does not matter where --config stands among
    // them.
    if (!configFile.empty() && !readFile(configFile, values, error)) return std::nullopt;
    for (auto& [name, value] : given) values[name] = value;

    ServerSettings settings;
#ifdef QUARROW_SHIPPED_MAP
    // Run from a checkout, the server measures the map the game ships.
    settings.map = QUARROW_SHIPPED_MAP;
#endif
    struct Number {
        const char* name;
        int* field;
        int low;
        int high;
    };
    // Both bounds are allowed values. The rates start at 0, which turns their limit off, while the
    // bursts start at 1. maxDepth starts at 1, so a 0 in the settings can mean that it was not
    // given.
    const Number numbers[] = {
        {"port", &settings.port, 0, 65535},
        {"threads", &settings.threads, 1, 1024},
        {"backlog", &settings.backlog, 1, 65535},
        {"maxConnections", &settings.maxConnections, 1, 1'000'000},
        {"maxConnectionsPerAddress", &settings.maxConnectionsPerAddress, 1, 1'000'000},
        {"requestTimeoutMs", &settings.requestTimeoutMs, 10, 600'000},
        {"idleTimeoutMs", &settings.idleTimeoutMs, 10, 600'000},
        {"maxRequestsPerConnection", &settings.maxRequestsPerConnection, 1, 1'000'000'000},
        {"maxHeaderBytes", &settings.maxHeaderBytes, 256, 1'048'576},
        {"maxHeaderCount", &settings.maxHeaderCount, 1, 10'000},
        {"addressRequestsPerSecond", &settings.addressRequestsPerSecond, 0, 1'000'000},
        {"addressBurst", &settings.addressBurst, 1, 1'000'000},
        {"uidUploadsPerMinute", &settings.uidUploadsPerMinute, 0, 1'000'000},
        {"uidUploadBurst", &settings.uidUploadBurst, 1, 1'000'000},
        {"maxDepth", &settings.maxDepth, 1, 2'147'483'647},
        {"maxClickSpeed", &settings.maxClickSpeed, 1, 1'000'000},
    };
    struct Text {
        const char* name;
        std::string* field;
    };
    const Text texts[] = {
        {"address", &settings.address},
        {"store", &settings.store},
        {"key", &settings.key},
        {"corsOrigin", &settings.corsOrigin},
        {"trustedProxies", &settings.trustedProxies},
        {"map", &settings.map},
        {"idSecret", &settings.idSecret},
    };
    // The map is walked in the order of the names, so a "store" given beside "database" comes
    // later and replaces it.
    for (const auto& [name, value] : values) {
        if (name == "database") {
            settings.store = "sqlite:" + value;
            continue;
        }
        const auto text =
            std::find_if(std::begin(texts), std::end(texts), [&](const Text& t) { return name == t.name; });
        if (text != std::end(texts)) {
            *text->field = value;
            continue;
        }
        const auto number = std::find_if(std::begin(numbers), std::end(numbers),
                                         [&](const Number& n) { return name == n.name; });
        // Neither table knows the name: a misspelt setting stops the start instead of silently
        // leaving a default in force.
        if (number == std::end(numbers)) {
            error = "unknown setting \"" + name + "\"";
            return std::nullopt;
        }
        // Qualified because the iterator `number` hides the function of that name.
        const auto parsed = leaderboard::number(value, number->low, number->high);
        if (!parsed) {
            error = "\"" + name + "\" is not a valid number from " + std::to_string(number->low) + " to " +
                    std::to_string(number->high) + ": \"" + value + "\"";
            return std::nullopt;
        }
        *number->field = *parsed;
    }
    // Counts bytes, not letters, and reports the length alone. A key that was not given fails here
    // too, with 0.
    if (settings.key.size() != 8) {
        error = "the key must be 8 characters (it has " + std::to_string(settings.key.size()) + ")";
        return std::nullopt;
    }
    if (settings.store.rfind("sqlite:", 0) != 0 && settings.store.rfind("redis://", 0) != 0) {
        error = "\"store\" is \"sqlite:PATH\" or \"redis://HOST:PORT\", not \"" + settings.store + "\"";
        return std::nullopt;
    }
    // 0 means that no maxDepth was given, so the depth limit has to come from a map.
    if (settings.maxDepth == 0 && settings.map.empty()) {
        error = "an honest depth needs \"map\" (the game's map.json) or \"maxDepth\"";
        return std::nullopt;
    }
    return settings;
}

// The values shown repeat the defaults in ServerSettings (8642, 16, 30 and so on) by hand, so a
// changed default has to be changed here as well.
std::string usage() {
    return "usage: quarrow-leaderboard-server [--config FILE] --key KEY8 (--map map.json | --maxDepth "
           "METRES)\n"
           "         [--address 127.0.0.1] [--port 8642] [--store sqlite:leaderboard.sqlite | "
           "redis://HOST:PORT]\n"
           "         [--threads 16] [--corsOrigin ORIGIN] [--trustedProxies A,B] [--maxClickSpeed 30] "
           "[--idSecret TEXT]\n"
           "         [--backlog N] [--maxConnections N] [--maxConnectionsPerAddress N] [--requestTimeoutMs "
           "N]\n"
           "         [--idleTimeoutMs N] [--maxRequestsPerConnection N] [--maxHeaderBytes N] "
           "[--maxHeaderCount N]\n"
           "         [--addressRequestsPerSecond N] [--addressBurst N] [--uidUploadsPerMinute N] "
           "[--uidUploadBurst N]\n";
}

}  // namespace leaderboard
