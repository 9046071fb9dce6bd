// What the game sends to the leaderboard service, for tests: the JSON requests enciphered under
// the key as the platform side does it, and the parsed replies.
#pragma once

#include <rapidjson/document.h>

#include <cstring>
#include <string>

#include "platform/crypto/DesBase64.h"
#include "tools/leaderboard-server/LeaderboardService.h"

namespace leaderboard::testing {

// Eight characters, the length of a DES key.
inline constexpr const char* kTestKey = "k3y#Ab12";

// Copies exactly key.size() bytes, so the text must be at least that long; anything after them is
// ignored.
inline platform::des::Key keyOf(const std::string& text) {
    platform::des::Key key{};
    std::memcpy(key.data(), text.data(), key.size());
    return key;
}

// The plain text is "key#json": the key goes in front of the request and is enciphered with it.
inline std::string info(const std::string& json, const std::string& key = kTestKey) {
    return *platform::encryptDesBase64(key + "#" + json);
}

// The texts are inserted without escaping, so a quote or backslash in them would break the JSON.
// The score is a long long so that tests can also send values beyond int.
inline std::string uploadJson(const std::string& region, const std::string& uid, const std::string& name,
                              long long score, int type) {
    return "{\"regionId\":\"" + region + "\",\"uid\":\"" + uid + "\",\"name\":\"" + name +
           "\",\"score\":" + std::to_string(score) + ",\"type\":" + std::to_string(type) + "}";
}

inline std::string topJson(const std::string& region, const std::string& uid, int topNum, int type) {
    return "{\"regionId\":\"" + region + "\",\"uid\":\"" + uid + "\",\"topNum\":" + std::to_string(topNum) +
           ",\"type\":" + std::to_string(type) + "}";
}

inline std::string standingJson(const std::string& region, const std::string& uid, int type) {
    return "{\"regionId\":\"" + region + "\",\"uid\":\"" + uid +
           "\",\"num\":1,\"type\":" + std::to_string(type) + "}";
}

// Parse copies the strings, so the document may outlive `body`. Parse errors are not reported
// here.
inline rapidjson::Document parsed(const std::string& body) {
    rapidjson::Document document;
    document.Parse(body.c_str());
    return document;
}

}  // namespace leaderboard::testing
