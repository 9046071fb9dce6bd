/*
 * Turns the store setting into an open store by its prefix, whose case must match. A Redis setting
 * with a bad host or port falls through to the same StoreError as an unknown prefix.
 */
#include "tools/leaderboard-server/StoreFactory.h"

#include <charconv>

#include "tools/leaderboard-server/RedisScoreStore.h"
#include "tools/leaderboard-server/SqliteScoreStore.h"

namespace leaderboard {

std::unique_ptr<ScoreStore> openScoreStore(const std::string& store) {
    constexpr std::string_view sqlite = "sqlite:";
    constexpr std::string_view redis = "redis://";
    // Everything after the prefix is the path, so "sqlite::memory:" opens ":memory:".
    if (store.rfind(sqlite, 0) == 0) return std::make_unique<SqliteScoreStore>(store.substr(sqlite.size()));
    if (store.rfind(redis, 0) == 0) {
        // HOST:PORT, or [IPV6]:PORT.
        const std::string_view where = std::string_view(store).substr(redis.size());
        // The last colon splits off the port, since an IPv6 host has colons of its own.
        const auto colon = where.rfind(':');
        int port = 0;
        if (colon != std::string_view::npos && colon > 0) {
            const std::string_view portText = where.substr(colon + 1);
            const auto [end, failure] =
                std::from_chars(portText.data(), portText.data() + portText.size(), port);
            // The digits must reach the end of the text: "6379x" is refused, as are 0 and 65536.
            if (failure == std::errc() && end == portText.data() + portText.size() && port > 0 &&
                port < 65536) {
                std::string_view host = where.substr(0, colon);
                if (host.size() > 2 && host.front() == '[' && host.back() == ']')
                    host = host.substr(1, host.size() - 2);
                return std::make_unique<RedisScoreStore>(std::string(host), port);
            }
        }
    }
    throw StoreError("the store \"" + store + "\" is neither \"sqlite:PATH\" nor \"redis://HOST:PORT\"");
}

}  // namespace leaderboard
