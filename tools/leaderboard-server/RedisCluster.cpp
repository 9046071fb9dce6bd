/*
 * Sends commands to the Redis node that serves their slot, over pooled blocking connections. The
 * constructor learns the slot map from a seed node; send() then looks up the node, exchanges the
 * commands with it and follows redirects or failovers, correcting the map on the way. The map and
 * the node table are shared by all threads under _mapMutex, while each node guards its own idle
 * connections. Network calls run with neither lock held. Nodes are not removed here, so a Node
 * pointer stays usable after the map lock is released.
 */
#include "tools/leaderboard-server/RedisCluster.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "tools/leaderboard-server/ScoreStore.h"

namespace leaderboard {
namespace {

// Redirects followed for one command before giving up: a resharding moves a slot once, and a
// failover answers after a few retries.
constexpr int kAttempts = 6;

// 1500 ms becomes 1 s and 500000 us; the microsecond part must stay below one second.
timeval timevalOf(std::chrono::milliseconds duration) {
    return {static_cast<time_t>(duration.count() / 1000),
            static_cast<suseconds_t>(duration.count() % 1000 * 1000)};
}

struct ContextDeleter {
    void operator()(redisContext* context) const { redisFree(context); }
};
using Context = std::unique_ptr<redisContext, ContextDeleter>;

}  // namespace

// One node and its idle connections.
class RedisCluster::Node {
public:
    // Nothing connects yet; the first exchange() opens a connection.
    Node(std::string host, int port, const RedisOptions& options)
        : _host(std::move(host)), _port(port), _options(options) {}

    const std::string& host() const { return _host; }
    int port() const { return _port; }

    // The replies to `commands` (each formatted by appendRedisCommand) in order, or empty (with
    // the reason) when the connection failed.
    std::vector<RedisReply> exchange(const std::vector<std::string>& commands, bool asking,
                                     std::string& error) {
        static const std::string kAsking = [] {
            std::string command;
            appendRedisCommand(command, {"ASKING"});
            return command;
        }();
        // The connection belongs to this call alone until release(), so threads never mix their
        // replies on one socket.
        Context context = acquire(error);
        if (!context) return {};
        std::vector<RedisReply> replies;
        for (const std::string& command : commands) {
            // ASKING holds for the next command only, so each command of the batch gets its own.
            if (asking) redisAppendFormattedCommand(context.get(), kAsking.data(), kAsking.size());
            redisAppendFormattedCommand(context.get(), command.data(), command.size());
        }
        // Everything is queued before the first read, which sends it, so the batch costs one round
        // trip. Replies come in the order of the commands, with an ASKING reply ahead of each when
        // `asking` is set.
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
        // Returned only after every reply has been read; a leftover one would be taken for the
        // answer to the next user's command.
        release(std::move(context));
        return replies;
    }

private:
    // The text is built while the caller's context is still alive, since errstr lies inside it.
    std::vector<RedisReply> failed(const redisContext& context, std::string& error) {
        error = _host + ":" + std::to_string(_port) + ": " +
                (context.errstr[0] ? context.errstr : "connection lost");
        // The context is dropped: a broken connection is never pooled again. Its idle siblings
        // went down with the same server, so they go too, and the next try connects afresh.
        std::lock_guard lock(_mutex);
        _idle.clear();
        return {};
    }

    // Prefers the connection used last. Connecting happens outside the lock, so a slow connect
    // does not hold up threads that return or take idle ones.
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
        // Set once per connection; it stays in force while the connection is pooled.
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
    // Guards _idle only; the address and options do not change after construction.
    std::mutex _mutex;
    std::vector<Context> _idle;
};

RedisCluster::RedisCluster(const std::string& host, int port, const RedisOptions& options)
    : _seedHost(host), _seedPort(port), _options(options) {
    // A seed that cannot be reached makes the constructor throw StoreError.
    learnSlots();
}

// Defined here because destroying the owned nodes needs the complete Node type.
RedisCluster::~RedisCluster() = default;

RedisCluster::Node& RedisCluster::nodeAt(const std::string& host, int port) {
    // Callers hold _mapMutex exclusively.
    const std::string name = host + ":" + std::to_string(port);
    // operator[] inserts an empty pointer for a new address, which the next line fills. Nodes live
    // on the heap, so a growing table does not move them.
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
    std::string clusterSlots;
    appendRedisCommand(clusterSlots, {"CLUSTER", "SLOTS"});
    // Asked without the map lock, so other threads can keep looking up slots while this one waits.
    auto replies = asked->exchange({clusterSlots}, false, error);
    if (replies.empty()) throw StoreError("redis: " + error);
    const redisReply& reply = *replies.front();
    std::unique_lock lock(_mapMutex);
    if (reply.type == REDIS_REPLY_ERROR) {
        // "ERR This instance has cluster support disabled": one server holds every slot.
        _isCluster = false;
        _slots.fill(asked);
        _mapVersion.fetch_add(1, std::memory_order_release);
        return;
    }
    if (reply.type != REDIS_REPLY_ARRAY)
        throw StoreError("redis: CLUSTER SLOTS answered something unexpected");
    _isCluster = true;
    // Slots that no range covers stay null, and nodeFor() sends those to the seed.
    _slots.fill(nullptr);
    for (std::size_t i = 0; i < reply.elements; ++i) {
        const redisReply& range = *reply.element[i];
        // A range holds its first slot, its last slot and then the nodes, master first; both ends
        // are inclusive. Replicas are not used.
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

// Returns a copy of the address, which is the seed's when no node is known for the slot.
RedisCluster::Address RedisCluster::masterOf(int slot) {
    const Node& node = nodeFor(slot);
    return {node.host(), node.port()};
}

// Corrects one slot only; the others are put right by their own redirects or by a full relearn.
void RedisCluster::learnMove(const RedisRedirect& moved) {
    std::unique_lock lock(_mapMutex);
    _slots[static_cast<std::size_t>(moved.slot)] = &nodeAt(moved.host, moved.port);
    _mapVersion.fetch_add(1, std::memory_order_release);
}

// learnSlots() throws before it clears anything, so after a failure the old map is still whole and
// send() can go on retrying with it.
bool RedisCluster::relearnSlots() {
    try {
        learnSlots();
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

// All commands go to one node, so their keys must share the slot of `slotKey`, for example through
// a common hash tag.
std::vector<RedisReply> RedisCluster::pipeline(std::string_view slotKey,
                                               const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::string> formatted(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) appendRedisCommand(formatted[i], commands[i]);
    return send(redisSlotOf(slotKey), formatted);
}

// `commands` must not be empty, since an empty result from exchange() means a failed connection.
// After such a failure the whole batch is sent again, and the node may already have run some of
// it, so the commands must bear repeating.
std::vector<RedisReply> RedisCluster::send(int slot, const std::vector<std::string>& commands) {
    Node* node = &nodeFor(slot);
    bool asking = false;
    std::string error = "no attempt";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The first two attempts run at once, as a redirect needs no wait. The later ones pause
        // 40, 60, 80 and 100 ms, 280 ms in all.
        if (attempt > 1) std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
        std::vector<RedisReply> replies = node->exchange(commands, asking, error);
        if (replies.empty()) {
            // The node is gone or unreachable: a failover may have made another one the master.
            if (_isCluster) relearnSlots();
            // Without a cluster this is the same node again, but its idle connections were
            // dropped, so the retry opens a new one.
            node = &nodeFor(slot);
            asking = false;
            continue;
        }
        const redisReply& first = *replies.front();
        if (const auto redirect = redirectOf(first)) {
            // A lasting move is written to the map. An ASK redirect concerns a slot still being
            // migrated, so it applies to the next attempt only and the map keeps the old owner.
            if (!redirect->ask) learnMove(*redirect);
            // Taken after learnMove() has released the same mutex, which cannot be locked twice by
            // one thread.
            std::unique_lock lock(_mapMutex);
            node = &nodeAt(redirect->host, redirect->port);
            asking = redirect->ask;
            continue;
        }
        // Passing states of a cluster that is changing: the same node is asked again after the
        // pause.
        if (isRedisError(first, "TRYAGAIN") || isRedisError(first, "CLUSTERDOWN")) {
            error = std::string(first.str, first.len);
            continue;
        }
        // Other error replies are returned as they are, and only the first reply was examined, so
        // callers check each one.
        return replies;
    }
    throw StoreError("redis: " + error);
}

RedisReply RedisCluster::run(std::string_view slotKey, const std::vector<std::string>& arguments) {
    auto replies = pipeline(slotKey, {arguments});
    // front() exists because send() either returns replies or throws.
    return std::move(replies.front());
}

// Runs one command on each distinct node in the slot map, which suits work such as loading a
// script. There are no retries or redirects: the first unreachable node throws, after earlier
// nodes have already run the command.
RedisReply RedisCluster::runEverywhere(const std::vector<std::string>& arguments) {
    std::vector<Node*> masters;
    {
        std::shared_lock lock(_mapMutex);
        for (Node* node : _slots)
            if (node && std::find(masters.begin(), masters.end(), node) == masters.end())
                masters.push_back(node);
    }
    std::string command;
    appendRedisCommand(command, arguments);
    RedisReply first;
    for (Node* node : masters) {
        std::string error;
        auto replies = node->exchange({command}, false, error);
        if (replies.empty()) throw StoreError("redis: " + error);
        // The first node's reply stands for all; those of the others are dropped.
        if (!first) first = std::move(replies.front());
    }
    if (!first) throw StoreError("redis: no node serves any slot");
    return first;
}

}  // namespace leaderboard
