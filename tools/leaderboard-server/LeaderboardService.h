// What the leaderboard server answers, without the HTTP around it: the "info" value of
// "/activity/info" deciphered (Base64, then DES-ECB/PKCS#5 under the key), checked, and turned
// into an upload, a top list or one player's standing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/crypto/Des.h"
#include "tools/leaderboard-server/OpaqueId.h"
#include "tools/leaderboard-server/RateLimiter.h"
#include "tools/leaderboard-server/ScoreSession.h"

namespace leaderboard {

struct Answer {
    int status = 200;
    // A JSON object: {"code": 0, "list": [...], "rank": n, "score": n} on success, or
    // {"code": n, "error": "..."} for a request that is refused.
    std::string body;
};

// The reply's "code" of a refusal (0 is success).
enum class Refusal {
    NotBase64 = 1,
    NotDeciphered = 2,
    NotJson = 3,
    BadMember = 4,
    UnknownRequest = 5,
    NoQuery = 6,
    // A score no honest game can reach (deeper than the map, faster than a hand).
    ImpossibleScore = 7,
    TooManyRequests = 8,
    StoreFailed = 9,
    TooManyConnections = 10,
};

// {"code": n, "error": why} with its HTTP status.
Answer refusal(Refusal code, const std::string& why);

// What an honest upload can hold, and how often a player may upload.
struct ServiceRules {
    // The game's two boards ("type"); uploads to any other are refused.
    int depthType = 5;
    int clickSpeedType = 6;
    // Metres: the map's length.
    int maxDepth = 2147483647;
    // Taps per second a human hand can keep up.
    int maxClickSpeed = 30;
    // Per uid; 0 lets every upload through.
    double uploadsPerSecond = 0;
    double uploadBurst = 1;
    // The key of the ids the top list shows; empty: the store's shared secret.
    std::string idSecret;
};

class LeaderboardService {
public:
    static constexpr int kMaxTopNum = 100;
    static constexpr std::size_t kMaxTextLength = 128;

    // `key` must hold 8 bytes; the store outlives the service. Throws StoreError when the store
    // cannot give its shared secret.
    LeaderboardService(const platform::des::Key& key, ScoreStore& store, const ServiceRules& rules = {});

    // `info` is the query value after URL decoding. Never throws for bad input. `reply` is
    // called once: at once for a refusal, else when `session` has answered.
    void handle(std::string_view info, ScoreSession& session, std::function<void(Answer)> reply);
    // The same, waiting for the store.
    Answer handle(std::string_view info);

    // What `loop` asks the store through.
    std::unique_ptr<ScoreSession> sessionOn(EventLoop& loop) { return _store.sessionOn(loop); }

private:
    Answer answerOf(const StoreAnswer& stored) const;

    platform::des::Key _key;
    ScoreStore& _store;
    ServiceRules _rules;
    OpaqueId _ids;
    RateLimiter _uploads;
};

}  // namespace leaderboard
