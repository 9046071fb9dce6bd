#include "tools/leaderboard-server/HttpFront.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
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
// Connections one loop accepts in one turn before it serves its others again.
constexpr int kAcceptsPerTurn = 64;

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

// What the loops share: the handler factory, the limits, the listening socket, the loops (a
// connection may be handed to another one) and the count of connections per client address (a
// client's connections may land on different loops).
struct HttpFront::Shared {
    HandlerFactory handlers;
    HttpLimits limits;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::vector<Loop*> loops;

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

class HttpFront::Loop : private EventLoop::Watcher {
public:
    explicit Loop(Shared& shared) : _shared(shared) {}
    ~Loop() {
        stop();
        join();
    }

    void start() {
        _handler = _shared.handlers(_events);
        watchListener();
        _events.everyTurn(this, [this](Clock::time_point now) { endTurn(now); });
        _thread = std::thread([this] { run(); });
    }

    // Only writes to an eventfd: safe from a signal handler.
    void stop() { _events.wake(); }

    void join() {
        if (_thread.joinable()) _thread.join();
    }

    // Connections this loop has or has been handed; the accepting loop gives each new one to the
    // loop with the fewest.
    int load() const { return _load.load(std::memory_order_relaxed); }

    // From another loop's thread: a connection accepted there for this loop to serve.
    void adopt(int fd, std::string peer) {
        {
            std::lock_guard lock(_inboxMutex);
            _inbox.emplace_back(fd, std::move(peer));
        }
        _events.wake();
    }

    void respond(int fd, std::uint64_t serial, HttpResponse response) {
        const auto found = _connections.find(fd);
        if (found == _connections.end()) return;
        Connection& connection = found->second;
        if (connection.serial != serial || connection.phase != Phase::Handling) return;
        ++connection.served;
        // The last request a connection may make says so in its response.
        const bool keepAlive = connection.keepAliveAsked && !connection.inputEnded &&
                               connection.served < _shared.limits.maxRequestsPerConnection;
        write(fd, connection, serializeResponse(response, keepAlive), keepAlive, Clock::now());
    }

private:
    // Reading a request head; waiting for the handler's answer; writing it.
    enum class Phase { Reading, Handling, Writing };

    struct Connection {
        std::string peer;
        std::string input;
        std::string output;
        std::size_t written = 0;
        Phase phase = Phase::Reading;
        Clock::time_point deadline;
        int served = 0;
        // Tells the answer to this request from one to an earlier request on the same descriptor.
        std::uint64_t serial = 0;
        bool keepAliveAsked = false;
        bool closeAfterWrite = false;
        // The client has sent all it will (shut down its side): answer, then close.
        bool inputEnded = false;
        // Waiting for room in the socket's send buffer instead of for input.
        bool waitingToWrite = false;
        // Not reading while the handler works: the client sent its end or more than a head.
        bool readingPaused = false;
    };

    // Every loop waits on the one listening socket; EPOLLEXCLUSIVE wakes one of them per
    // connection instead of all.
    void watchListener() { _events.watch(_shared.listener, EPOLLIN | EPOLLEXCLUSIVE, *this); }

    void run() {
        _events.run(_shared.stopping);
        std::vector<int> open;
        for (const auto& [fd, connection] : _connections) open.push_back(fd);
        for (int fd : open) close(fd);
        std::lock_guard lock(_inboxMutex);
        for (const auto& [fd, peer] : _inbox) {
            _shared.leave(peer);
            ::close(fd);
        }
        _inbox.clear();
    }

    void onReady(int fd, std::uint32_t events) override {
        const auto now = Clock::now();
        if (fd == _shared.listener) {
            if (!acceptSome(now)) {
                _events.forget(_shared.listener);
                _events.at(now + kAcceptPause, this, [this] { watchListener(); });
            }
            return;
        }
        const auto found = _connections.find(fd);
        if (found == _connections.end()) return;
        Connection& connection = found->second;
        if (events & (EPOLLERR | EPOLLHUP)) {
            close(fd);
        } else if (connection.phase == Phase::Writing && (events & EPOLLOUT)) {
            flush(fd, connection, now);
        } else if (connection.phase != Phase::Writing && (events & (EPOLLIN | EPOLLRDHUP))) {
            read(fd, connection, now);
        }
    }

    void endTurn(Clock::time_point now) {
        std::vector<std::pair<int, std::string>> handed;
        {
            std::lock_guard lock(_inboxMutex);
            handed.swap(_inbox);
        }
        for (auto& [fd, peer] : handed) serve(fd, std::move(peer), now);
        if (now - _lastSweep >= std::chrono::milliseconds(kSweepMilliseconds)) {
            _lastSweep = now;
            sweep(now);
        }
    }

    // False when the process is out of descriptors and accepting must pause. Takes what waits,
    // a bounded number per turn so that a flood of connections does not stall the others.
    bool acceptSome(Clock::time_point now) {
        for (int accepted = 0; accepted < kAcceptsPerTurn;) {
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
            ++accepted;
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
            Loop* least = this;
            for (Loop* loop : _shared.loops)
                if (loop->load() < least->load()) least = loop;
            least->_load.fetch_add(1, std::memory_order_relaxed);
            if (least == this)
                serve(fd, std::move(peer), now);
            else
                least->adopt(fd, std::move(peer));
        }
        return true;
    }

    void serve(int fd, std::string peer, Clock::time_point now) {
        Connection& connection = _connections[fd];
        connection = Connection{};
        connection.peer = std::move(peer);
        connection.deadline = now + _shared.limits.requestTimeout;
        _events.watch(fd, EPOLLIN | EPOLLRDHUP, *this);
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
            if (connection.input.empty() && connection.phase == Phase::Reading)
                connection.deadline = std::min(connection.deadline, now + _shared.limits.requestTimeout);
            connection.input.append(chunk, static_cast<std::size_t>(received));
            if (connection.input.size() > _shared.limits.head.maxHeadBytes) break;
            // A short read took all there was; asking again would only hear EAGAIN, and the
            // loop wakes again for whatever comes later.
            if (static_cast<std::size_t>(received) < sizeof chunk) break;
        }
        if (connection.phase == Phase::Reading) {
            answer(fd, connection, now);
        } else if (connection.inputEnded || connection.input.size() > _shared.limits.head.maxHeadBytes) {
            // The next request waits for this one's answer; until then the socket would stay
            // readable and wake the loop for nothing.
            _events.change(fd, 0);
            connection.readingPaused = true;
        }
    }

    // Hands a whole request head to the handler. The connection may be gone when this returns
    // (a handler that answers at once may have closed it).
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
        connection.phase = Phase::Handling;
        connection.serial = ++_serials;
        connection.keepAliveAsked = head.request.keepAlive;
        connection.deadline = now + _shared.limits.requestTimeout;
        const std::uint64_t serial = connection.serial;
        try {
            _handler->handle(head.request, Responder(*this, fd, serial));
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "leaderboard: request failed: %s\n", failure.what());
            respond(fd, serial, {500, "application/json", _shared.limits.failureBody, {}});
        }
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
                    if (!connection.waitingToWrite) _events.change(fd, EPOLLOUT);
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
        if (connection.waitingToWrite || connection.readingPaused) _events.change(fd, EPOLLIN | EPOLLRDHUP);
        connection.waitingToWrite = false;
        connection.readingPaused = false;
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
        _load.fetch_sub(1, std::memory_order_relaxed);
        _events.forget(fd);
        ::close(fd);
    }

    Shared& _shared;
    EventLoop _events;
    std::unique_ptr<Handler> _handler;
    std::unordered_map<int, Connection> _connections;
    std::uint64_t _serials = 0;
    Clock::time_point _lastSweep{};
    std::atomic<int> _load{0};
    std::mutex _inboxMutex;
    std::vector<std::pair<int, std::string>> _inbox;
    std::thread _thread;
};

void HttpFront::Responder::operator()(HttpResponse response) const {
    _loop->respond(_fd, _serial, std::move(response));
}

HttpFront::HttpFront(HandlerFactory handlers, const HttpLimits& limits)
    : _shared(std::make_unique<Shared>()) {
    _shared->handlers = std::move(handlers);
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
    try {
        // Every loop exists before any runs: the first accepted connection may go to any of them.
        for (int i = 0; i < std::max(1, _shared->limits.workers); ++i) {
            _loops.push_back(std::make_unique<Loop>(*_shared));
            _shared->loops.push_back(_loops.back().get());
        }
        for (auto& loop : _loops) loop->start();
    } catch (const std::exception& failure) {
        error = failure.what();
        stop();
        return -1;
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
