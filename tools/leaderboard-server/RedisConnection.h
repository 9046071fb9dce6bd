// One non-blocking connection from an event loop to one Redis node. Commands queue up during a
// turn and go out together at its end (flush), so the many requests a loop reads in one turn
// cost Redis one read and the loop one write; replies come back in the order of the commands.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "tools/leaderboard-server/EventLoop.h"
#include "tools/leaderboard-server/RedisCluster.h"

struct redisReader;

namespace leaderboard {

class RedisConnection : private EventLoop::Watcher {
public:
    // The reply, or null with the reason when the connection failed before it came (the
    // command may or may not have run).
    using Done = std::function<void(RedisReply reply, const std::string& error)>;

    RedisConnection(EventLoop& loop, std::string host, int port, const RedisOptions& options);
    // Drops what is still waiting without calling it back.
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // `command`: one whole command in the Redis protocol (appendRedisCommand). Nothing is sent
    // before flush(), so no failure is ever reported from inside send(). An empty `done`
    // ignores the reply.
    void send(std::string_view command, Done done);
    // Connects when needed and writes what was queued; fails the waiting commands once the
    // oldest has waited longer than the command timeout.
    void flush(EventLoop::Clock::time_point now);

    const std::string& host() const { return _host; }
    int port() const { return _port; }

private:
    struct Waiting {
        Done done;
        EventLoop::Clock::time_point deadline;
    };

    void onReady(int fd, std::uint32_t events) override;
    bool connect(EventLoop::Clock::time_point now);
    void write();
    void read();
    // Closes the socket and answers every waiting command with `why`.
    void fail(const std::string& why);
    void close();

    EventLoop& _loop;
    std::string _host;
    int _port;
    RedisOptions _options;
    int _fd = -1;
    bool _connecting = false;
    bool _watchingWrites = false;
    EventLoop::Clock::time_point _connectDeadline;
    redisReader* _reader = nullptr;
    // Queued, not yet written; `_written` bytes of its front are out.
    std::string _output;
    std::size_t _written = 0;
    std::deque<Waiting> _waiting;
};

}  // namespace leaderboard
