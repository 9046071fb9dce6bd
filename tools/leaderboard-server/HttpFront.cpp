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
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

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

int listenOn(const std::string& address, int port, int backlog, std::string& error) {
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
        if (bind(fd, candidate->ai_addr, candidate->ai_addrlen) != 0 || ::listen(fd, backlog) != 0) {
            error = "cannot listen on " + address + ":" + service + ": " + std::strerror(errno);
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace

// What the loops share: the handler, the limits, the listening socket and the count of
// connections per client address (a client's connections may land on different loops).
struct HttpFront::Shared {
    HttpHandler handler;
    HttpLimits limits;
    int listener = -1;
    std::atomic<bool> stopping{false};

    std::mutex admissionMutex;
    int connections = 0;
    std::unordered_map<std::string, int> perAddress;

    bool admit(const std::string& peer) {
        std::lock_guard lock(admissionMutex);
        int& fromPeer = perAddress[peer];
        if (connections >= limits.maxConnections || fromPeer >= limits.maxConnectionsPerAddress) {
            if (fromPeer == 0) perAddress.erase(peer);
            return false;
        }
        ++fromPeer;
        ++connections;
        return true;
    }
    void leave(const std::string& peer) {
        std::lock_guard lock(admissionMutex);
        --connections;
        const auto found = perAddress.find(peer);
        if (found != perAddress.end() && --found->second <= 0) perAddress.erase(found);
    }
};

class HttpFront::Loop {
public:
    explicit Loop(Shared& shared) : _shared(shared) {}
    ~Loop() {
        stop();
        join();
        for (int fd : {_epoll, _wake})
            if (fd >= 0) ::close(fd);
    }

    bool start(std::string& error) {
        _epoll = epoll_create1(EPOLL_CLOEXEC);
        _wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (_epoll < 0 || _wake < 0) {
            error = std::string("cannot create an event loop: ") + std::strerror(errno);
            return false;
        }
        watchListener();
        watch(_wake, EPOLLIN, EPOLL_CTL_ADD);
        _thread = std::thread([this] { run(); });
        return true;
    }

    // Only writes to an eventfd: safe from a signal handler.
    void stop() {
        if (_wake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(_wake, &one, sizeof one);
        }
    }

    void join() {
        if (_thread.joinable()) _thread.join();
    }

private:
    enum class Phase { Reading, Writing };

    struct Connection {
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
        // Waiting for room in the socket's send buffer instead of for input.
        bool waitingToWrite = false;
    };

    void watch(int fd, std::uint32_t events, int operation) {
        epoll_event event{};
        event.events = events;
        event.data.fd = fd;
        epoll_ctl(_epoll, operation, fd, &event);
    }

    // Every loop waits on the one listening socket; EPOLLEXCLUSIVE wakes one of them per
    // connection instead of all.
    void watchListener() { watch(_shared.listener, EPOLLIN | EPOLLEXCLUSIVE, EPOLL_CTL_ADD); }

    void run() {
        epoll_event events[128];
        auto acceptPausedUntil = Clock::time_point::min();
        while (!_shared.stopping.load()) {
            const int count = epoll_wait(_epoll, events, std::size(events), kSweepMilliseconds);
            const auto now = Clock::now();
            for (int i = 0; i < count && !_shared.stopping.load(); ++i) {
                const int fd = events[i].data.fd;
                if (fd == _wake) continue;
                if (fd == _shared.listener) {
                    if (!acceptOne(now)) {
                        epoll_ctl(_epoll, EPOLL_CTL_DEL, _shared.listener, nullptr);
                        acceptPausedUntil = now + kAcceptPause;
                    }
                } else {
                    onEvent(fd, events[i].events, now);
                }
            }
            if (acceptPausedUntil != Clock::time_point::min() && now >= acceptPausedUntil) {
                acceptPausedUntil = Clock::time_point::min();
                watchListener();
            }
            sweep(now);
        }
        std::vector<int> open;
        for (const auto& [fd, connection] : _connections) open.push_back(fd);
        for (int fd : open) close(fd);
    }

    // False when the process is out of descriptors and accepting must pause. Takes one
    // connection per wake-up: the socket stays readable while more wait, and the next wake-up
    // goes to a loop that is idle, which spreads connections over the loops.
    bool acceptOne(Clock::time_point now) {
        for (;;) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int fd = accept4(_shared.listener, reinterpret_cast<sockaddr*>(&address), &length,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    std::fprintf(stderr, "leaderboard: out of descriptors, accepting pauses\n");
                    return false;
                }
                return true;
            }
            // Replies are one write each; Nagle's wait would only delay them.
            setNoDelay(fd);
            std::string peer = addressOf(address);
            if (!_shared.admit(peer)) {
                const std::string busy =
                    serializeResponse({503, "application/json", _shared.limits.busyBody, {}}, false);
                [[maybe_unused]] const auto sent =
                    ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::close(fd);
                continue;
            }
            Connection& connection = _connections[fd];
            connection = Connection{};
            connection.peer = std::move(peer);
            connection.deadline = now + _shared.limits.requestTimeout;
            watch(fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
            return true;
        }
    }

    void onEvent(int fd, std::uint32_t events, Clock::time_point now) {
        const auto found = _connections.find(fd);
        if (found == _connections.end()) return;
        Connection& connection = found->second;
        if (events & (EPOLLERR | EPOLLHUP)) {
            close(fd);
        } else if (connection.phase == Phase::Writing && (events & EPOLLOUT)) {
            flush(fd, connection, now);
        } else if (connection.phase == Phase::Reading && (events & (EPOLLIN | EPOLLRDHUP))) {
            read(fd, connection, now);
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
                connection.deadline = std::min(connection.deadline, now + _shared.limits.requestTimeout);
            connection.input.append(chunk, static_cast<std::size_t>(received));
            if (connection.input.size() > _shared.limits.head.maxHeadBytes) break;
        }
        answer(fd, connection, now);
    }

    void answer(int fd, Connection& connection, Clock::time_point now) {
        HeadParse head = parseRequestHead(connection.input, _shared.limits.head);
        if (head.result == HeadParse::Result::Incomplete) {
            if (connection.inputEnded) close(fd);
            return;
        }
        if (head.result == HeadParse::Result::Refused) {
            write(fd, connection, serializeResponse({head.refusalStatus, "application/json", "", {}}, false),
                  false, now);
            return;
        }
        connection.input.erase(0, head.consumed);
        head.request.peer = connection.peer;
        HttpResponse response;
        try {
            response = _shared.handler(head.request);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "leaderboard: request failed: %s\n", failure.what());
            response = {500, "application/json", _shared.limits.failureBody, {}};
        }
        ++connection.served;
        // The last request a connection may make says so in its response.
        const bool keepAlive = head.request.keepAlive && !connection.inputEnded &&
                               connection.served < _shared.limits.maxRequestsPerConnection;
        write(fd, connection, serializeResponse(response, keepAlive), keepAlive, Clock::now());
    }

    void write(int fd, Connection& connection, std::string bytes, bool keepAlive, Clock::time_point now) {
        connection.output = std::move(bytes);
        connection.written = 0;
        connection.closeAfterWrite = !keepAlive;
        connection.phase = Phase::Writing;
        connection.deadline = now + _shared.limits.writeTimeout;
        flush(fd, connection, now);
    }

    void flush(int fd, Connection& connection, Clock::time_point now) {
        while (connection.written < connection.output.size()) {
            const ssize_t sent = ::send(fd, connection.output.data() + connection.written,
                                        connection.output.size() - connection.written, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    if (!connection.waitingToWrite) watch(fd, EPOLLOUT, EPOLL_CTL_MOD);
                    connection.waitingToWrite = true;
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
        connection.deadline = now + _shared.limits.idleTimeout;
        if (connection.waitingToWrite) watch(fd, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
        connection.waitingToWrite = false;
        // A pipelined request may already be here.
        if (!connection.input.empty()) {
            connection.deadline = now + _shared.limits.requestTimeout;
            answer(fd, connection, now);
        }
    }

    void sweep(Clock::time_point now) {
        std::vector<int> late;
        for (const auto& [fd, connection] : _connections)
            if (now >= connection.deadline) late.push_back(fd);
        for (int fd : late) close(fd);
    }

    void close(int fd) {
        const auto found = _connections.find(fd);
        if (found == _connections.end()) return;
        _shared.leave(found->second.peer);
        _connections.erase(found);
        epoll_ctl(_epoll, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
    }

    Shared& _shared;
    int _epoll = -1;
    int _wake = -1;
    std::thread _thread;
    std::unordered_map<int, Connection> _connections;
};

HttpFront::HttpFront(HttpHandler handler, const HttpLimits& limits) : _shared(std::make_unique<Shared>()) {
    _shared->handler = std::move(handler);
    _shared->limits = limits;
}

HttpFront::~HttpFront() {
    stop();
    wait();
    _loops.clear();
    if (_shared->listener >= 0) ::close(_shared->listener);
}

int HttpFront::start(const std::string& address, int port, std::string& error) {
    _shared->listener = listenOn(address, port, _shared->limits.backlog, error);
    if (_shared->listener < 0) return -1;
    for (int i = 0; i < std::max(1, _shared->limits.workers); ++i) {
        _loops.push_back(std::make_unique<Loop>(*_shared));
        if (!_loops.back()->start(error)) {
            stop();
            return -1;
        }
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(_shared->listener, reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

void HttpFront::wait() {
    for (auto& loop : _loops) loop->join();
}

void HttpFront::stop() {
    _shared->stopping.store(true);
    // Stopped means refusing new connections at once, not leaving them in the backlog; the
    // socket itself is closed when the loops are gone.
    if (_shared->listener >= 0) shutdown(_shared->listener, SHUT_RDWR);
    for (auto& loop : _loops) loop->stop();
}

}  // namespace leaderboard
