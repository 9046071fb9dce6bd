// The enciphered leaderboard request: a flat JSON object, enciphered by the platform side, sent
// as the "info" query of the configured server's "/activity/info".
#pragma once

#include <optional>
#include <string>

class SimpleJsonObject;

struct RankServerSettings {
    // Scheme, host and port of the leaderboard server, without a trailing path.
    std::string baseUrl;
    // Exactly 8 characters.
    std::string cipherKey;
};

namespace rank_request {

// The settings document among the app's configuration files and its two members.
inline constexpr const char* kSettingsFile = "rankServer.json";
inline constexpr const char* kBaseUrlKey = "baseUrl";
inline constexpr const char* kCipherKeyKey = "cipherKey";

// Empty (logged, without the key itself) when the document lacks either member or the key is
// not 8 characters long.
std::optional<RankServerSettings> settings();

// "regionId" (the platform's game id) and "uid" (the player's), the two members every request
// starts with.
SimpleJsonObject newRequest();

// The URL that carries `json` enciphered with the key, or empty when the settings are missing.
// Logs "-- -- <json>"; the key appears in no log line.
std::optional<std::string> urlFor(const std::string& json);

// urlFor, then the GET with `tag`: the reply comes back as the event `tag`. False when nothing
// could be sent.
bool send(const SimpleJsonObject& request, const std::string& tag);

}  // namespace rank_request
