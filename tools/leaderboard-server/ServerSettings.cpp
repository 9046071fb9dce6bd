#include "tools/leaderboard-server/ServerSettings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace leaderboard {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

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
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            error = path + ":" + std::to_string(lineNumber) + ": expected \"name = value\"";
            return false;
        }
        values.emplace(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return true;
}

std::vector<std::string> originList(const std::string& text) {
    std::vector<std::string> origins;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string origin = trimmed(text.substr(start, comma - start));
        // "https://a.org/" and "https://a.org" are one origin; browsers send the latter.
        while (origin.size() > 1 && origin.back() == '/') origin.pop_back();
        if (!origin.empty()) origins.push_back(std::move(origin));
        start = comma + 1;
    }
    return origins;
}

}  // namespace

std::optional<ServerSettings> parseSettings(const std::vector<std::string>& arguments, std::string& error) {
    std::map<std::string, std::string> given;
    std::string configFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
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
    if (!configFile.empty() && !readFile(configFile, values, error)) return std::nullopt;
    for (auto& [name, value] : given) values[name] = value;

    ServerSettings settings;
    for (const auto& [name, value] : values) {
        if (name == "address") {
            settings.address = value;
        } else if (name == "database") {
            settings.database = value;
        } else if (name == "key") {
            settings.key = value;
        } else if (name == "allow-origin") {
            settings.allowedOrigins = originList(value);
        } else if (name == "port" || name == "threads") {
            const auto parsed = name == "port" ? number(value, 0, 65535) : number(value, 1, 1024);
            if (!parsed) {
                error = "\"" + name + "\" is not a valid number: \"" + value + "\"";
                return std::nullopt;
            }
            (name == "port" ? settings.port : settings.threads) = *parsed;
        } else {
            error = "unknown setting \"" + name + "\"";
            return std::nullopt;
        }
    }
    if (settings.key.size() != 8) {
        error = "the key must be 8 characters (it has " + std::to_string(settings.key.size()) + ")";
        return std::nullopt;
    }
    return settings;
}

std::string usage() {
    return "usage: quarrow-leaderboard-server [--config FILE] [--address 127.0.0.1] [--port 8642]\n"
           "                                  [--database leaderboard.sqlite] [--threads 64]\n"
           "                                  [--allow-origin https://page.example,...|*] --key KEY8\n";
}

}  // namespace leaderboard
