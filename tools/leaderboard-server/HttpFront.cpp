#include "tools/leaderboard-server/HttpFront.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace leaderboard {

namespace {

using Clock = std::chrono::steady_clock;

// How often deadlines are checked; a timeout may be late by this much.
constexpr int kSweepMilliseconds = 50;
// While accept() fails for want of descriptors, new connections wait in the backlog this long.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

std::string addressOf(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        // An IPv4 client on a dual-stack socket counts as its IPv4 address.
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
        else
            inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
    return text;
}

void setNoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

class HttpFront::Loop {
public:
    Loop(HttpHandler handler, const HttpLimits& limits) : _handler(std::move(handler)), _limits(limits) {}
    ~Loop() {
        requestStop();
        join();
        for (int fd : {_listener, _epoll, _wake})
            if (fd >= 0) ::close(fd);
    }

    int start(const std::string& address, int port, std::string& error) {
        _listener = listenOn(address, port, error);
        if (_listener < 0) return -1;
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        getsockname(_listener, reinterpret_cast<sockaddr*>(&bound), &length);
        const int boundPort =
            ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                              : reinterpret_cast<sockaddr_in&>(bound).sin_port);
        _epoll = epoll_create1(EPOLL_CLOEXEC);
        _wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (_epoll < 0 || _wake < 0) {
            error = std::string("cannot create the event loop: ") + std::strerror(errno);
            return -1;
        }
        watch(_listener, EPOLLIN, EPOLL_CTL_ADD);
        watch(_wake, EPOLLIN, EPOLL_CTL_ADD);
        for (int i = 0; i < std::max(1, _limits.workers); ++i) _workers.emplace_back([this] { work(); });
        _events = std::thread([this] { run(); });
        return boundPort;
    }

    void requestStop() {
        _stopping.store(true);
        if (_wake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(_wake, &one, sizeof one);
        }
    }

    void join() {
        if (_events.joinable()) _events.join();
        {
            std::lock_guard lock(_jobsMutex);
            _jobs.clear();
        }
        _jobsReady.notify_all();
        for (auto& worker : _workers)
            if (worker.joinable()) worker.join();
        _workers.clear();
    }

private:
    enum class Phase { Reading, Handling, Writing };

    struct Connection {
        std::uint64_t serial = 0;
        std::string peer;
        std::string input;
        std::string output;
        std::size_t written = 0;
        Phase phase = Phase::Reading;
        Clock::time_point deadline;
        int served = 0;
        bool closeAfterWrite = false;
        // The client has sent all it will (shut down its side): answer, then close.
        bool inputEnded = false;
    };
    struct Job {
        int fd;
        std::uint64_t serial;
        HttpRequest request;
    };
    struct Done {
        int fd;
        std::uint64_t serial;
        std::string bytes;
        bool keepAlive;
    };

    int listenOn(const std::string& address, int port, std::string& error) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port);
        if (const int failure = getaddrinfo(address.c_str(), service.c_str(), &hints, &found); failure != 0) {
            error = "cannot resolve \"" + address + "\": " + gai_strerror(failure);
            return -1;
        }
        int fd = -1;
        for (addrinfo* candidate = found; candidate && fd < 0; candidate = candidate->ai_next) {
            fd = socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) continue;
            const int on = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            // Accepted sockets inherit it.
            setNoDelay(fd);
            if (bind(fd, candidate->ai_addr, candidate->ai_addrlen) != 0 ||
                ::listen(fd, _limits.backlog) != 0) {
                error = "cannot listen on " + address + ":" + service + ": " + std::strerror(errno);
                ::close(fd);
                fd = -1;
            }
        }
        freeaddrinfo(found);
        return fd;
    }

    void watch(int fd, std::uint32_t events, int operation) {
        epoll_event event{};
        event.events = events;
        event.data.fd = fd;
        epoll_ctl(_epoll, operation, fd, &event);
    }

    void run() {
        std::vector<epoll_event> events(256);
        auto acceptPausedUntil = Clock::time_point::min();
        while (!_stopping.load()) {
            const int count =
                epoll_wait(_epoll, events.data(), static_cast<int>(events.size()), kSweepMilliseconds);
            const auto now = Clock::now();
            for (int i = 0; i < count; ++i) {
                const int fd = events[i].data.fd;
                if (fd == _wake) {
                    std::uint64_t ignored = 0;
                    [[maybe_unused]] const auto read = ::read(_wake, &ignored, sizeof ignored);
                    finishDone(now);
                } else if (fd == _listener) {
                    if (!acceptAll(now)) {
                        watch(_listener, 0, EPOLL_CTL_MOD);
                        acceptPausedUntil = now + kAcceptPause;
                    }
                } else {
                    onEvent(fd, events[i].events, now);
                }
            }
            if (acceptPausedUntil != Clock::time_point::min() && now >= acceptPausedUntil) {
                acceptPausedUntil = Clock::time_point::min();
                watch(_listener, EPOLLIN, EPOLL_CTL_MOD);
            }
            sweep(now);
        }
        // Stopped means refusing connections at once, not leaving them in the backlog.
        ::close(_listener);
        _listener = -1;
        std::vector<int> open;
        for (const auto& [fd, connection] : _connections) open.push_back(fd);
        for (int fd : open) close(fd);
    }

    // False when the process is out of descriptors and accepting must pause.
    bool acceptAll(Clock::time_point now) {
        for (;;) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int fd = accept4(_listener, reinterpret_cast<sockaddr*>(&address), &length,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    std::fprintf(stderr, "leaderboard: out of descriptors, accepting pauses\n");
                    return false;
                }
                return true;
            }
            setNoDelay(fd);
            std::string peer = addressOf(address);
            int& fromPeer = _perAddress[peer];
            if (static_cast<int>(_connections.size()) >= _limits.maxConnections ||
                fromPeer >= _limits.maxConnectionsPerAddress) {
                if (fromPeer == 0) _perAddress.erase(peer);
                static const std::string busy = serializeResponse(
                    {503, "application/json", "{\"code\":10,\"error\":\"too many connections\"}", {}}, false);
                [[maybe_unused]] const auto sent =
                    ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::close(fd);
                continue;
            }
            ++fromPeer;
            Connection& connection = _connections[fd];
            connection = Connection{};
            connection.serial = ++_nextSerial;
            connection.peer = std::move(peer);
            connection.deadline = now + _limits.requestTimeout;
            watch(fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
        }
    }

    void onEvent(int fd, std::uint32_t events, Clock::time_point now) {
        const auto found = _connections.find(fd);
        if (found == _connections.end()) return;
        Connection& connection = found->second;
        if (events & (EPOLLERR | EPOLLHUP)) {
            close(fd);
            return;
        }
        if (connection.phase == Phase::Writing && (events & EPOLLOUT)) {
            flush(fd, connection, now);
            return;
        }
        if (connection.phase == Phase::Reading && (events & (EPOLLIN | EPOLLRDHUP))) {
            read(fd, connection, now);
        } else if (connection.phase == Phase::Handling && (events & EPOLLRDHUP)) {
            connection.inputEnded = true;
            watch(fd, 0, EPOLL_CTL_MOD);
        }
    }

    void read(int fd, Connection& connection, Clock::time_point now) {
        char chunk[4096];
        for (;;) {
            const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
            if (received == 0) {
                connection.inputEnded = true;
                break;
            }
            if (received < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) break;
                close(fd);
                return;
            }
            // An idle kept-alive connection gets the request time from its first new byte on.
            if (connection.input.empty())
                connection.deadline = std::min(connection.deadline, now + _limits.requestTimeout);
            connection.input.append(chunk, static_cast<std::size_t>(received));
            if (connection.input.size() > _limits.head.maxHeadBytes) break;
        }
        parse(fd, connection, now);
    }

    void parse(int fd, Connection& connection, Clock::time_point now) {
        HeadParse head = parseRequestHead(connection.input, _limits.head);
        if (head.result == HeadParse::Result::Incomplete) {
            if (connection.inputEnded) close(fd);
            return;
        }
        if (head.result == HeadParse::Result::Refused) {
            respondNow(fd, connection, {head.refusalStatus, "application/json", "", {}}, false, now);
            return;
        }
        connection.input.erase(0, head.consumed);
        head.request.peer = connection.peer;
        connection.phase = Phase::Handling;
        watch(fd, connection.inputEnded ? 0u : static_cast<std::uint32_t>(EPOLLRDHUP), EPOLL_CTL_MOD);
        {
            std::lock_guard lock(_jobsMutex);
            _jobs.push_back({fd, connection.serial, std::move(head.request)});
        }
        _jobsReady.notify_one();
    }

    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(_jobsMutex);
                _jobsReady.wait(lock, [this] { return _stopping.load() || !_jobs.empty(); });
                if (_stopping.load()) return;
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            HttpResponse response;
            try {
                response = _handler(job.request);
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "leaderboard: request failed: %s\n", failure.what());
                response = {500, "application/json", "{\"code\":9,\"error\":\"the server failed\"}", {}};
            }
            {
                std::lock_guard lock(_doneMutex);
                _done.push_back({job.fd, job.serial, serializeResponse(response, job.request.keepAlive),
                                 job.request.keepAlive});
            }
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(_wake, &one, sizeof one);
        }
    }

    void finishDone(Clock::time_point now) {
        std::deque<Done> done;
        {
            std::lock_guard lock(_doneMutex);
            done.swap(_done);
        }
        for (Done& reply : done) {
            const auto found = _connections.find(reply.fd);
            if (found == _connections.end() || found->second.serial != reply.serial) continue;
            Connection& connection = found->second;
            ++connection.served;
            const bool keepAlive = reply.keepAlive && !connection.inputEnded &&
                                   connection.served < _limits.maxRequestsPerConnection;
            if (keepAlive != reply.keepAlive) {
                // The last request a connection may make: say so in its response.
                const auto marker = reply.bytes.find("Connection: keep-alive\r\n");
                if (marker != std::string::npos) reply.bytes.replace(marker, 24, "Connection: close\r\n");
            }
            write(reply.fd, connection, std::move(reply.bytes), keepAlive, now);
        }
    }

    void respondNow(int fd, Connection& connection, const HttpResponse& response, bool keepAlive,
                    Clock::time_point now) {
        write(fd, connection, serializeResponse(response, keepAlive), keepAlive, now);
    }

    void write(int fd, Connection& connection, std::string bytes, bool keepAlive, Clock::time_point now) {
        connection.output = std::move(bytes);
        connection.written = 0;
        connection.closeAfterWrite = !keepAlive;
        connection.phase = Phase::Writing;
        connection.deadline = now + _limits.writeTimeout;
        flush(fd, connection, now);
    }

    void flush(int fd, Connection& connection, Clock::time_point now) {
        while (connection.written < connection.output.size()) {
            const ssize_t sent = ::send(fd, connection.output.data() + connection.written,
                                        connection.output.size() - connection.written, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    watch(fd, EPOLLOUT, EPOLL_CTL_MOD);
                    return;
                }
                close(fd);
                return;
            }
            connection.written += static_cast<std::size_t>(sent);
        }
        if (connection.closeAfterWrite) {
            close(fd);
            return;
        }
        connection.output.clear();
        connection.phase = Phase::Reading;
        connection.deadline = now + _limits.idleTimeout;
        watch(fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
        // A pipelined request may already be here.
        if (!connection.input.empty()) {
            connection.deadline = now + _limits.requestTimeout;
            parse(fd, connection, now);
        }
    }

    void sweep(Clock::time_point now) {
        std::vector<int> late;
        for (const auto& [fd, connection] : _connections)
            if (connection.phase != Phase::Handling && now >= connection.deadline) late.push_back(fd);
        for (int fd : late) close(fd);
    }

    void close(int fd) {
        const auto found = _connections.find(fd);
        if (found == _connections.end()) return;
        const auto peer = _perAddress.find(found->second.peer);
        if (peer != _perAddress.end() && --peer->second <= 0) _perAddress.erase(peer);
        _connections.erase(found);
        epoll_ctl(_epoll, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
    }

    HttpHandler _handler;
    HttpLimits _limits;
    int _listener = -1;
    int _epoll = -1;
    int _wake = -1;
    std::atomic<bool> _stopping{false};
    std::thread _events;
    std::vector<std::thread> _workers;

    // Owned by the event thread.
    std::unordered_map<int, Connection> _connections;
    std::unordered_map<std::string, int> _perAddress;
    std::uint64_t _nextSerial = 0;

    std::mutex _jobsMutex;
    std::condition_variable _jobsReady;
    std::deque<Job> _jobs;
    std::mutex _doneMutex;
    std::deque<Done> _done;
};

HttpFront::HttpFront(HttpHandler handler, const HttpLimits& limits)
    : _loop(std::make_unique<Loop>(std::move(handler), limits)) {}

HttpFront::~HttpFront() = default;

int HttpFront::start(const std::string& address, int port, std::string& error) {
    return _loop->start(address, port, error);
}

void HttpFront::wait() { _loop->join(); }

void HttpFront::stop() { _loop->requestStop(); }

}  // namespace leaderboard
