/*
 * Builds leaderboard requests and hands them to NetWorkHelper. A caller takes the object from
 * newRequest, adds its own members and passes it to send; urlFor then reads the settings, has the
 * platform side encipher the JSON and puts the encoded result into the query. Unusable settings
 * stop this before anything is enciphered or sent.
 */
#include "game/online/RankRequest.h"

#include "engine/core/Log.h"
#include "game/base/SdkBridge.h"
#include "game/data/JsonManager.h"
#include "game/data/SimpleJsonObject.h"
#include "game/data/UserData.h"
#include "game/online/NetWorkHelper.h"

namespace rank_request {
namespace {

constexpr std::size_t kCipherKeyLength = 8;
constexpr const char* kPath = "/activity/info?info=";

// A root that is not an object gives nothing, so a settings document of another shape is treated
// like one without the member.
std::optional<std::string> stringMember(const rapidjson::Value& root, const char* key) {
    if (!root.IsObject()) return std::nullopt;
    const auto found = root.FindMember(key);
    if (found == root.MemberEnd() || !found->value.IsString()) return std::nullopt;
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

}  // namespace

std::optional<RankServerSettings> settings() {
    JsonManager* store = JsonManager::getInstance();
    store->loadJson(kSettingsFile, true);
    const rapidjson::Document& document = store->getRootNode(kSettingsFile);
    auto baseUrl = stringMember(document, kBaseUrlKey);
    auto cipherKey = stringMember(document, kCipherKeyKey);
    if (!baseUrl || baseUrl->empty()) {
        engine::logWarning("\"%s\" has no string \"%s\"; the leaderboards ask no server", kSettingsFile,
                           kBaseUrlKey);
        return std::nullopt;
    }
    // An absent key and one of the wrong length end alike; the absent one is logged as length 0.
    if (!cipherKey || cipherKey->size() != kCipherKeyLength) {
        // Only the length: the key itself never goes to the log.
        engine::logWarning(
            "\"%s\" needs a \"%s\" of %zu characters (it has %zu); the leaderboards ask no server",
            kSettingsFile, kCipherKeyKey, kCipherKeyLength, cipherKey ? cipherKey->size() : 0);
        return std::nullopt;
    }
    while (!baseUrl->empty() && baseUrl->back() == '/') baseUrl->pop_back();
    return RankServerSettings{std::move(*baseUrl), std::move(*cipherKey)};
}

SimpleJsonObject newRequest() {
    SimpleJsonObject request;
    request.addKeyValue("regionId", SDK_Call("gameID", ""));
    request.addKeyValue("uid", UserData::getInstance()->getStringByTag("UID", ""));
    return request;
}

std::optional<std::string> urlFor(const std::string& json) {
    const std::optional<RankServerSettings> server = settings();
    if (!server) return std::nullopt;
    engine::logDebug("-- -- %s", json.c_str());
    // An empty answer (no platform side) still goes out as an empty "info".
    const std::string cipherText = SDK_Call("encryptDES&Base64", server->cipherKey + "#" + json);
    // Base64 text can hold "+", "/" and "="; unencoded, a "+" in a query would be read as a space.
    // It goes out as "%2B".
    return server->baseUrl + kPath + NetWorkHelper::urlEncode(cipherText);
}

bool send(const SimpleJsonObject& request, const std::string& tag) {
    const std::optional<std::string> url = urlFor(request.getString());
    if (!url) return false;
    // True means only that the request was handed over; a transfer that fails later is reported
    // through the failure event.
    NetWorkHelper::sendHttpRequest(*url, tag);
    return true;
}

}  // namespace rank_request
