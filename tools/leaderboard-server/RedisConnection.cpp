/*
 * Carries queued Redis commands over one non-blocking socket and hands each reply to the callback
 * that has waited longest. Sending only appends to the output buffer and the waiting queue;
 * flushing opens the socket when needed, checks deadlines and writes, and readiness events then
 * finish the connect, read replies and write what is left. Replies are matched purely by order, so
 * every queued command needs its own queue entry, even with an empty callback. All failures end in
 * one path that closes the socket and answers the whole queue; the next flush with something
 * waiting connects again.
 */
#include "tools/leaderboard-server/RedisConnection.h"

#include <hiredis/read.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace leaderboard {

RedisConnection::RedisConnection(EventLoop& loop, std::string host, int port, const RedisOptions& options)
    : _loop(loop), _host(std::move(host)), _port(port), _options(options) {}

RedisConnection::~RedisConnection() { close(); }

void RedisConnection::send(std::string_view command, Done done) {
    _output.append(command);
    _waiting.push_back({std::move(done), EventLoop::Clock::now() + _options.commandTimeout});
}

// With nothing waiting no socket is opened. While a connect is under way only its own deadline
// counts.
void RedisConnection::flush(EventLoop::Clock::time_point now) {
    if (_waiting.empty()) return;
    if (_fd < 0 && !connect(now)) return;
    if (_connecting) {
        if (now >= _connectDeadline)
            fail("no connection within " + std::to_string(_options.connectTimeout.count()) + " ms");
        return;
    }
    // The same timeout is added to each command as it is queued, so the front entry has the
    // earliest deadline and checking it alone is enough.
    if (now >= _waiting.front().deadline) {
        fail("no reply within " + std::to_string(_options.commandTimeout.count()) + " ms");
        return;
    }
    // When writes are already watched the socket was full, and onReady() continues once it drains.
    if (_written < _output.size() && !_watchingWrites) write();
}

bool RedisConnection::connect(EventLoop::Clock::time_point now) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(_port);
    if (const int failure = getaddrinfo(_host.c_str(), service.c_str(), &hints, &found); failure != 0) {
        fail(std::string("cannot resolve: ") + gai_strerror(failure));
        return false;
    }
    std::string why = "no address";
    for (addrinfo* candidate = found; candidate && _fd < 0; candidate = candidate->ai_next) {
        _fd = socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (_fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        // EINPROGRESS is the normal start of a non-blocking connect; its outcome arrives later in
        // onReady().
        if (::connect(_fd, candidate->ai_addr, candidate->ai_addrlen) != 0 && errno != EINPROGRESS) {
            why = std::strerror(errno);
            ::close(_fd);
            _fd = -1;
        }
    }
    freeaddrinfo(found);
    if (_fd < 0) {
        fail(why);
        return false;
    }
    // Commands are small and waited for: Nagle's delay would only add to every request's time.
    const int on = 1;
    setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    _reader = redisReaderCreate();
    _connecting = true;
    // Matches the EPOLLOUT registered below: it signals the end of the connect and keeps flush()
    // from writing before that.
    _watchingWrites = true;
    _connectDeadline = now + _options.connectTimeout;
    _loop.watch(_fd, EPOLLIN | EPOLLOUT, *this);
    return true;
}

void RedisConnection::onReady(int, std::uint32_t events) {
    if (_connecting && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
        int error = 0;
        socklen_t length = sizeof error;
        // Writability alone does not mean success: SO_ERROR holds the result of the connect.
        getsockopt(_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0 || (events & (EPOLLERR | EPOLLHUP))) {
            fail(error ? std::strerror(error) : "connection refused");
            return;
        }
        _connecting = false;
    }
    // Reading comes before the hangup check, so replies that arrived just before the peer left
    // still reach their callbacks. read() may itself fail and close, hence the tests of `_fd`
    // after it.
    if (events & EPOLLIN) read();
    if (_fd >= 0 && (events & (EPOLLERR | EPOLLHUP))) {
        fail("connection lost");
        return;
    }
    if (_fd >= 0 && (events & EPOLLOUT)) write();
}

void RedisConnection::write() {
    while (_written < _output.size()) {
        const ssize_t sent = ::send(_fd, _output.data() + _written, _output.size() - _written, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!_watchingWrites) _loop.change(_fd, EPOLLIN | EPOLLOUT);
                _watchingWrites = true;
                return;
            }
            fail(std::strerror(errno));
            return;
        }
        // The kernel may take only part: of 1000 bytes with 600 sent, `_written` is 600 and the
        // next round starts there.
        _written += static_cast<std::size_t>(sent);
    }
    _output.clear();
    _written = 0;
    // An empty buffer leaves the socket writable all the time, so EPOLLOUT is dropped to avoid
    // needless wakeups.
    if (_watchingWrites) _loop.change(_fd, EPOLLIN);
    _watchingWrites = false;
}

void RedisConnection::read() {
    char chunk[16384];
    for (;;) {
        const ssize_t received = ::recv(_fd, chunk, sizeof chunk, 0);
        if (received == 0) {
            fail("the server closed the connection");
            return;
        }
        if (received < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            fail(std::strerror(errno));
            return;
        }
        // The reader keeps incomplete replies between calls, so one split over several chunks is
        // finished by a later feed.
        redisReaderFeed(_reader, chunk, static_cast<std::size_t>(received));
        for (;;) {
            void* parsed = nullptr;
            if (redisReaderGetReply(_reader, &parsed) != REDIS_OK) {
                fail("a reply in an unexpected form");
                return;
            }
            // Null means that no complete reply is buffered yet; a Redis nil is a reply object of
            // its own.
            if (!parsed) break;
            RedisReply reply(static_cast<redisReply*>(parsed));
            if (_waiting.empty()) {
                fail("a reply nobody asked for");
                return;
            }
            // Taken off the queue before it runs: the callback may queue more on this connection.
            Done done = std::move(_waiting.front().done);
            _waiting.pop_front();
            if (done) done(std::move(reply), {});
            // Closing frees `_reader`, so parsing must not go on after it.
            if (_fd < 0) return;
        }
        // A chunk that was not filled means the socket had no more to give, which saves a recv
        // that would end in EAGAIN.
        if (static_cast<std::size_t>(received) < sizeof chunk) return;
    }
}

void RedisConnection::fail(const std::string& why) {
    // Everything is reset before the first callback runs. A callback may queue a retry here, which
    // then lands in the fresh queue and buffer and stays for the next flush() instead of being
    // failed or cleared too.
    close();
    std::deque<Waiting> failed;
    failed.swap(_waiting);
    _output.clear();
    _written = 0;
    const std::string error = _host + ":" + std::to_string(_port) + ": " + why;
    for (Waiting& waiting : failed)
        if (waiting.done) waiting.done(nullptr, error);
}

void RedisConnection::close() {
    if (_fd >= 0) {
        // The loop lets go of the descriptor before it is closed, since the system may give the
        // same number to the next socket.
        _loop.forget(_fd);
        ::close(_fd);
        _fd = -1;
    }
    if (_reader) redisReaderFree(_reader);
    _reader = nullptr;
    _connecting = false;
    _watchingWrites = false;
}

}  // namespace leaderboard
