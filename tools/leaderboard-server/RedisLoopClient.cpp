#include "tools/leaderboard-server/RedisLoopClient.h"

namespace leaderboard {
namespace {

using namespace std::chrono_literals;

// As the blocking client: a resharding moves a slot once, and a failover answers after a few
// retries.
constexpr int kAttempts = 6;
// After a lost connection the cluster is asked for its slots at most this often: one node going
// away fails every command waiting on it at once.
constexpr auto kRelearnEvery = 100ms;
// Retries wait this much longer each time, from the second on.
constexpr auto kRetryStep = 20ms;

std::string commandOf(std::initializer_list<std::string_view> arguments) {
    std::string command;
    appendRedisCommand(command, arguments);
    return command;
}

}  // namespace

struct RedisLoopClient::Request {
    int slot = 0;
    std::string command;
    Done done;
    const char* scriptBody = nullptr;
    int attempt = 0;
    EventLoop::Clock::time_point started;
};

RedisLoopClient::RedisLoopClient(EventLoop& loop, RedisCluster& cluster) : _loop(loop), _cluster(cluster) {
    // What the turn's requests queued goes out now, one write per node. By index: a flush that
    // fails may lead to a retry that opens another connection.
    _loop.everyTurn(this, [this](EventLoop::Clock::time_point now) {
        for (std::size_t i = 0; i < _connections.size(); ++i) _connections[i]->flush(now);
    });
}

RedisLoopClient::~RedisLoopClient() { _loop.release(this); }

void RedisLoopClient::send(int slot, std::string command, Done done, const char* scriptBody) {
    auto request = std::make_shared<Request>();
    request->slot = slot;
    request->command = std::move(command);
    request->done = std::move(done);
    request->scriptBody = scriptBody;
    request->started = EventLoop::Clock::now();
    dispatch(request, connectionFor(slot), false);
}

void RedisLoopClient::dispatch(const std::shared_ptr<Request>& request, RedisConnection& to, bool asking) {
    static const std::string kAsking = commandOf({"ASKING"});
    if (asking) to.send(kAsking, {});
    // Connections live as long as the client, so the callback may hold on to `to`.
    to.send(request->command, [this, request, &to, asking](RedisReply reply, const std::string& error) {
        onReply(request, to, asking, std::move(reply), error);
    });
}

void RedisLoopClient::onReply(const std::shared_ptr<Request>& request, RedisConnection& from, bool asking,
                              RedisReply reply, const std::string& error) {
    if (!reply) {
        // The node is gone or unreachable: a failover may have made another one the master.
        const auto now = EventLoop::Clock::now();
        if (_cluster.isCluster() && now - _lastRelearn >= kRelearnEvery) {
            _lastRelearn = now;
            _cluster.relearnSlots();
        }
        return retry(request, error);
    }
    if (const auto redirect = redirectOf(*reply)) {
        if (!redirect->ask) _cluster.learnMove(*redirect);
        if (++request->attempt >= kAttempts) return request->done(nullptr, "redirected too often");
        return dispatch(request, connectionTo(redirect->host, redirect->port), redirect->ask);
    }
    if (isRedisError(*reply, "TRYAGAIN") || isRedisError(*reply, "CLUSTERDOWN"))
        return retry(request, std::string(reply->str, reply->len));
    if (request->scriptBody && isRedisError(*reply, "NOSCRIPT") && request->attempt + 1 < kAttempts) {
        // A node that restarted or joined later: it learns the script, then runs the command.
        ++request->attempt;
        from.send(commandOf({"SCRIPT", "LOAD", request->scriptBody}), {});
        return dispatch(request, from, asking);
    }
    request->done(std::move(reply), {});
}

void RedisLoopClient::retry(const std::shared_ptr<Request>& request, const std::string& error) {
    const auto now = EventLoop::Clock::now();
    // A node that did not answer within the command timeout counts as down, as it does for the
    // blocking client: no second wait as long.
    if (++request->attempt >= kAttempts || now - request->started >= _cluster.options().commandTimeout)
        return request->done(nullptr, error);
    // The first retry goes at once (a stale connection, say); later ones give the cluster time.
    const auto wait = request->attempt > 1 ? kRetryStep * request->attempt : 0ms;
    _loop.at(now + wait, this, [this, request] { dispatch(request, connectionFor(request->slot), false); });
}

RedisConnection& RedisLoopClient::connectionFor(int slot) {
    const std::uint64_t version = _cluster.mapVersion();
    if (version != _mapVersion) {
        _bySlot.fill(nullptr);
        _mapVersion = version;
    }
    RedisConnection*& cached = _bySlot[static_cast<std::size_t>(slot)];
    if (!cached) {
        const RedisCluster::Address master = _cluster.masterOf(slot);
        cached = &connectionTo(master.host, master.port);
    }
    return *cached;
}

RedisConnection& RedisLoopClient::connectionTo(const std::string& host, int port) {
    for (const auto& connection : _connections)
        if (connection->port() == port && connection->host() == host) return *connection;
    _connections.push_back(std::make_unique<RedisConnection>(_loop, host, port, _cluster.options()));
    return *_connections.back();
}

}  // namespace leaderboard
