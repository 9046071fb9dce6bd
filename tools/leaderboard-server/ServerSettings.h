// The leaderboard server's settings: address and port, database file and cipher key, from the
// command line or from a "name = value" file named there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace leaderboard {

struct ServerSettings {
    std::string address = "127.0.0.1";
    // 0: the system picks a free port.
    int port = 8642;
    std::string database = "leaderboard.sqlite";
    // Exactly 8 bytes; required.
    std::string key;
    // Worker threads for connections.
    int threads = 64;
    // Web pages (origins such as "https://play.example.org") whose scripts may read the answers;
    // "*" allows every page. Empty: no page may (a browser then refuses the web build's requests).
    std::vector<std::string> allowedOrigins;
};

// Options: --address A, --port N, --database FILE, --key K, --threads N, --allow-origin LIST
// (comma-separated origins, or *), --config FILE (its
// lines "address = A" etc.; lines starting with "#" are comments; the command line wins over the file).
// Empty, with the reason in `error`, for bad settings; the key is never part of the reason.
std::optional<ServerSettings> parseSettings(const std::vector<std::string>& arguments, std::string& error);

std::string usage();

}  // namespace leaderboard
