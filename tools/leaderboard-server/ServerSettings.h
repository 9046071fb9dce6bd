// The leaderboard server's settings, from the command line or from a "name = value" file named
// there: where it listens and how it guards itself, which store holds the scores, and what an
// honest score is.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace leaderboard {

struct ServerSettings {
    std::string address = "127.0.0.1";
    // 0: the system picks a free port.
    int port = 8642;
    // "sqlite:PATH" or "redis://HOST:PORT" (one Redis server or any node of a Redis Cluster).
    std::string store = "sqlite:leaderboard.sqlite";
    // Exactly 8 bytes; required.
    std::string key;
    // Threads that answer requests (connections do not hold threads).
    int threads = 16;

    // Connections and their limits.
    int backlog = 1024;
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 64;
    int requestTimeoutMs = 5000;
    int idleTimeoutMs = 15000;
    int maxRequestsPerConnection = 1000;
    int maxHeaderBytes = 8192;
    int maxHeaderCount = 64;
    // Requests per second per client address, and how many at once; 0: no limit.
    int addressRequestsPerSecond = 50;
    int addressBurst = 200;
    // Uploads per minute per uid, and how many at once; 0: no limit.
    int uidUploadsPerMinute = 60;
    int uidUploadBurst = 10;

    // HTTP proxies in front of the server, separated by commas or spaces: their requests are
    // limited by the client address they forward.
    std::string trustedProxies;
    // The web build's origin, which may call the service from a browser; empty: none.
    std::string corsOrigin = "http://127.0.0.1:8000";

    // Honest scores: depths up to the map's length (`maxDepth`, or else measured from `map`),
    // click speeds up to `maxClickSpeed` taps per second. `map` defaults to the checkout's
    // assets/configs/map.json.
    std::string map;
    int maxDepth = 0;
    int maxClickSpeed = 30;
    // The key of the ids that top lists show; empty: a secret kept in the store.
    std::string idSecret;
};

// Options: --NAME VALUE for every setting above, and --config FILE (its lines "name = value";
// lines starting with "#" are comments; the command line wins over the file). "database = FILE"
// stands for "store = sqlite:FILE". Empty, with the reason in `error`, for bad settings; the key
// is never part of the reason.
std::optional<ServerSettings> parseSettings(const std::vector<std::string>& arguments, std::string& error);

std::string usage();

}  // namespace leaderboard
