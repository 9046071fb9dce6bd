#include "tools/leaderboard-server/RedisCluster.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <thread>

#include "tools/leaderboard-server/ScoreStore.h"

namespace leaderboard {
namespace {

// Redirects followed for one command before giving up: a resharding moves a slot once, and a
// failover answers after a few retries.
constexpr int kAttempts = 6;

std::uint16_t crc16(std::string_view bytes) {
    // CRC-16/XMODEM (polynomial 0x1021), as the cluster's key slots are defined.
    std::uint16_t crc = 0;
    for (unsigned char byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

timeval timevalOf(std::chrono::milliseconds duration) {
    return {static_cast<time_t>(duration.count() / 1000),
            static_cast<suseconds_t>(duration.count() % 1000 * 1000)};
}

struct ContextDeleter {
    void operator()(redisContext* context) const { redisFree(context); }
};
using Context = std::unique_ptr<redisContext, ContextDeleter>;

bool isError(const redisReply& reply, std::string_view prefix) {
    return reply.type == REDIS_REPLY_ERROR && std::string_view(reply.str, reply.len).rfind(prefix, 0) == 0;
}

}  // namespace

int redisSlotOf(std::string_view key) {
    const auto open = key.find('{');
    if (open != std::string_view::npos) {
        const auto close = key.find('}', open + 1);
        if (close != std::string_view::npos && close > open + 1) key = key.substr(open + 1, close - open - 1);
    }
    return crc16(key) % RedisCluster::kSlots;
}

// One node and its idle connections.
class RedisCluster::Node {
public:
    Node(std::string host, int port, const RedisOptions& options)
        : _host(std::move(host)), _port(port), _options(options) {}

    const std::string& host() const { return _host; }
    int port() const { return _port; }

    // The replies in order, or empty (with the reason) when the connection failed.
    std::vector<RedisReply> exchange(const std::vector<std::vector<std::string>>& commands, bool asking,
                                     std::string& error) {
        Context context = acquire(error);
        if (!context) return {};
        std::vector<RedisReply> replies;
        for (const auto& command : commands) {
            if (asking) append(*context, {"ASKING"});
            append(*context, command);
        }
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (asking) {
                void* ignored = nullptr;
                if (redisGetReply(context.get(), &ignored) != REDIS_OK) return failed(*context, error);
                freeReplyObject(ignored);
            }
            void* reply = nullptr;
            if (redisGetReply(context.get(), &reply) != REDIS_OK) return failed(*context, error);
            replies.emplace_back(static_cast<redisReply*>(reply));
        }
        release(std::move(context));
        return replies;
    }

private:
    static void append(redisContext& context, const std::vector<std::string>& command) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& argument : command) {
            argv.push_back(argument.data());
            lengths.push_back(argument.size());
        }
        redisAppendCommandArgv(&context, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }

    std::vector<RedisReply> failed(const redisContext& context, std::string& error) {
        error = _host + ":" + std::to_string(_port) + ": " +
                (context.errstr[0] ? context.errstr : "connection lost");
        // The context is dropped: a broken connection is never pooled again. Its idle siblings
        // went down with the same server, so they go too, and the next try connects afresh.
        std::lock_guard lock(_mutex);
        _idle.clear();
        return {};
    }

    Context acquire(std::string& error) {
        {
            std::lock_guard lock(_mutex);
            if (!_idle.empty()) {
                Context context = std::move(_idle.back());
                _idle.pop_back();
                return context;
            }
        }
        const timeval connectTimeout = timevalOf(_options.connectTimeout);
        Context context(redisConnectWithTimeout(_host.c_str(), _port, connectTimeout));
        if (!context || context->err) {
            error = _host + ":" + std::to_string(_port) + ": " +
                    (context ? context->errstr : std::string("cannot allocate a connection"));
            return nullptr;
        }
        redisSetTimeout(context.get(), timevalOf(_options.commandTimeout));
        redisEnableKeepAlive(context.get());
        return context;
    }

    void release(Context context) {
        if (context->err) return;
        std::lock_guard lock(_mutex);
        _idle.push_back(std::move(context));
    }

    std::string _host;
    int _port;
    RedisOptions _options;
    std::mutex _mutex;
    std::vector<Context> _idle;
};

RedisCluster::RedisCluster(const std::string& host, int port, const RedisOptions& options)
    : _seedHost(host), _seedPort(port), _options(options) {
    learnSlots();
}

RedisCluster::~RedisCluster() = default;

RedisCluster::Node& RedisCluster::nodeAt(const std::string& host, int port) {
    // Callers hold _mapMutex exclusively.
    const std::string name = host + ":" + std::to_string(port);
    auto& node = _nodes[name];
    if (!node) node = std::make_unique<Node>(host, port, _options);
    return *node;
}

RedisCluster::Node& RedisCluster::nodeFor(int slot) {
    {
        std::shared_lock lock(_mapMutex);
        if (_slots[static_cast<std::size_t>(slot)]) return *_slots[static_cast<std::size_t>(slot)];
    }
    // A slot no node serves (the cluster is changing): ask the seed, which redirects.
    std::unique_lock lock(_mapMutex);
    return nodeAt(_seedHost, _seedPort);
}

void RedisCluster::learnSlots() {
    Node* asked = nullptr;
    {
        std::unique_lock lock(_mapMutex);
        asked = &nodeAt(_seedHost, _seedPort);
    }
    std::string error;
    auto replies = asked->exchange({{"CLUSTER", "SLOTS"}}, false, error);
    if (replies.empty()) throw StoreError("redis: " + error);
    const redisReply& reply = *replies.front();
    std::unique_lock lock(_mapMutex);
    if (reply.type == REDIS_REPLY_ERROR) {
        // "ERR This instance has cluster support disabled": one server holds every slot.
        _isCluster = false;
        _slots.fill(asked);
        return;
    }
    if (reply.type != REDIS_REPLY_ARRAY)
        throw StoreError("redis: CLUSTER SLOTS answered something unexpected");
    _isCluster = true;
    _slots.fill(nullptr);
    for (std::size_t i = 0; i < reply.elements; ++i) {
        const redisReply& range = *reply.element[i];
        if (range.type != REDIS_REPLY_ARRAY || range.elements < 3) continue;
        const redisReply& master = *range.element[2];
        if (master.type != REDIS_REPLY_ARRAY || master.elements < 2) continue;
        // An empty address means "the one you asked".
        std::string host(master.element[0]->str ? master.element[0]->str : "", master.element[0]->len);
        if (host.empty()) host = _seedHost;
        Node& node = nodeAt(host, static_cast<int>(master.element[1]->integer));
        for (long long slot = range.element[0]->integer; slot <= range.element[1]->integer && slot < kSlots;
             ++slot)
            _slots[static_cast<std::size_t>(slot)] = &node;
    }
}

bool RedisCluster::redirectOf(const redisReply& reply, std::string_view kind, int& slot, std::string& host,
                              int& port) {
    if (!isError(reply, kind)) return false;
    // "MOVED 3999 127.0.0.1:6381"
    const std::string_view text(reply.str, reply.len);
    const auto space = text.find(' ', kind.size() + 1);
    const auto colon = text.rfind(':');
    if (space == std::string_view::npos || colon == std::string_view::npos || colon < space) return false;
    const std::string_view slotText = text.substr(kind.size() + 1, space - kind.size() - 1);
    const std::string_view portText = text.substr(colon + 1);
    if (std::from_chars(slotText.data(), slotText.data() + slotText.size(), slot).ec != std::errc() ||
        std::from_chars(portText.data(), portText.data() + portText.size(), port).ec != std::errc())
        return false;
    host = std::string(text.substr(space + 1, colon - space - 1));
    if (host.empty()) host = "127.0.0.1";
    return true;
}

std::vector<RedisReply> RedisCluster::pipeline(std::string_view slotKey,
                                               const std::vector<std::vector<std::string>>& commands) {
    const int slot = redisSlotOf(slotKey);
    Node* node = &nodeFor(slot);
    bool asking = false;
    std::string error = "no attempt";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 1) std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
        std::vector<RedisReply> replies = node->exchange(commands, asking, error);
        if (replies.empty()) {
            // The node is gone or unreachable: a failover may have made another one the master.
            if (_isCluster) {
                try {
                    learnSlots();
                } catch (const StoreError&) {
                }
            }
            node = &nodeFor(slot);
            asking = false;
            continue;
        }
        int movedSlot = 0;
        int port = 0;
        std::string host;
        const redisReply& first = *replies.front();
        if (redirectOf(first, "MOVED", movedSlot, host, port)) {
            {
                std::unique_lock lock(_mapMutex);
                node = &nodeAt(host, port);
                _slots[static_cast<std::size_t>(movedSlot)] = node;
            }
            asking = false;
            continue;
        }
        if (redirectOf(first, "ASK", movedSlot, host, port)) {
            std::unique_lock lock(_mapMutex);
            node = &nodeAt(host, port);
            asking = true;
            continue;
        }
        if (isError(first, "TRYAGAIN") || isError(first, "CLUSTERDOWN")) {
            error = std::string(first.str, first.len);
            continue;
        }
        return replies;
    }
    throw StoreError("redis: " + error);
}

RedisReply RedisCluster::run(std::string_view slotKey, const std::vector<std::string>& arguments) {
    auto replies = pipeline(slotKey, {arguments});
    return std::move(replies.front());
}

RedisReply RedisCluster::runEverywhere(const std::vector<std::string>& arguments) {
    std::vector<Node*> masters;
    {
        std::shared_lock lock(_mapMutex);
        for (Node* node : _slots)
            if (node && std::find(masters.begin(), masters.end(), node) == masters.end())
                masters.push_back(node);
    }
    RedisReply first;
    for (Node* node : masters) {
        std::string error;
        auto replies = node->exchange({arguments}, false, error);
        if (replies.empty()) throw StoreError("redis: " + error);
        if (!first) first = std::move(replies.front());
    }
    if (!first) throw StoreError("redis: no node serves any slot");
    return first;
}

}  // namespace leaderboard
