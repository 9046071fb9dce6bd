// Shared set-up of the leaderboard tests: a fresh writable folder, store, user data and boards,
// a platform side that records commands and "enciphers" visibly, and the leaderboard settings.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "game/base/GameObjects.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/online/GameTracer.h"
#include "game/online/NetWorkHelper.h"
#include "game/online/RankRequest.h"
#include "game/world/MapControlor.h"
#include "tests/support/LogCapture.h"

namespace rank_test {

namespace fs = std::filesystem;

// Contains '#', so a split at the wrong '#' shows.
inline constexpr const char* kKey = "k3y#Ab12";
inline constexpr const char* kGameId = "quarrow-test";
inline constexpr const char* kUid = "u-07";

// What the fake platform side answers to "encryptDES&Base64": the text after the key, marked,
// so that a test can tell which JSON went into a URL.
inline std::string fakeCipher(const std::string& argument) {
    return argument.size() > 9 ? "enc/" + argument.substr(9) : std::string();
}

// The path and query that carry `json` with the fake cipher.
inline std::string pathFor(const std::string& json) {
    return "/activity/info?info=" + NetWorkHelper::urlEncode(fakeCipher(std::string(kKey) + "#" + json));
}

// Counts the events of the given names.
class EventCounter {
public:
    explicit EventCounter(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            RapidEventManager::getInstance()->addEventListener(
                name, RapidEventListener::create(this, [this, name](RapidEvent*) { ++counts[name]; }));
        }
        RapidEventManager::getInstance()->addWaitListeners();
    }
    ~EventCounter() { RapidEventManager::getInstance()->removeAllEventListenersByOwner(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    std::map<std::string, int> counts;
};

class RankTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        _writable = fs::temp_directory_path() /
                    ("quarrow-rank-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_writable);
        fs::create_directories(_writable);
        forgetSingletons();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setWritablePath(_writable.string() + "/");
        // The map, so that a dig position can be set.
        engine::FileUtils::getInstance()->setSearchPaths(
            {(fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "world").string()});
        sdk::resetForTesting();
        sdk::setBackend([this](const std::string& command, const std::string& argument) {
            commands.emplace_back(command, argument);
            if (command == "gameID") return std::string(kGameId);
            if (command == "encryptDES&Base64") return fakeCipher(argument);
            return std::string();
        });
        UserData::getInstance()->setStringByTag("UID", kUid);
    }

    void TearDown() override {
        engine::HttpClient::getInstance()->cancelAll();
        forgetSingletons();
        sdk::resetForTesting();
        engine::FileUtils::getInstance()->reset();
        std::error_code error;
        fs::remove_all(_writable, error);
    }

    static void forgetSingletons() { GameObjects::resetAll(); }

    // The settings document as the app's configuration would hold it.
    static void configure(const std::string& baseUrl, const std::string& key = kKey) {
        JsonManager::getInstance()->parseJson(
            rank_request::kSettingsFile, "{\"baseUrl\":\"" + baseUrl + "\",\"cipherKey\":\"" + key + "\"}");
    }

    // The arguments of every command of this name, in order.
    std::vector<std::string> argumentsOf(const std::string& command) const {
        std::vector<std::string> arguments;
        for (const auto& [sent, argument] : commands)
            if (sent == command) arguments.push_back(argument);
        return arguments;
    }

    engine::HeadlessHost host;
    std::vector<std::pair<std::string, std::string>> commands;
    testsupport::LogCapture log;

private:
    fs::path _writable;
};

}  // namespace rank_test
