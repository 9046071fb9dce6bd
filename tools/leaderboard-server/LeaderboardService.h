// What the leaderboard server answers, without the HTTP around it: the "info" value of
// "/activity/info" deciphered (Base64, then DES-ECB/PKCS#5 under the key), checked, and turned
// into an upload, a top list or one player's standing.
#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/Des.h"
#include "tools/leaderboard-server/ScoreStore.h"

namespace leaderboard {

struct Answer {
    int status = 200;
    // A JSON object: {"code": 0, "list": [...], "rank": n, "score": n} on success, or
    // {"code": n, "error": "..."} with status 400 for a request that is not understood.
    std::string body;
};

class LeaderboardService {
public:
    static constexpr int kMaxTopNum = 100;
    static constexpr std::size_t kMaxTextLength = 128;

    // `key` must hold 8 bytes; the store outlives the service.
    LeaderboardService(const platform::des::Key& key, ScoreStore& store);

    // `info` is the query value after URL decoding. Never throws for bad input.
    Answer handle(std::string_view info);

private:
    platform::des::Key _key;
    ScoreStore& _store;
};

}  // namespace leaderboard
