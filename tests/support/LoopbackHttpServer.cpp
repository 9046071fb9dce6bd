/*
 * Answers HTTP requests from scripted replies and failures. One thread accepts connections and
 * gives each its own thread, which reads the request path, counts the hit, picks the reply and
 * failure under _mutex, then sends with the mutex free. Tests change the script through the same
 * mutex, so they may do so while requests run. Held requests wait on a condition variable until
 * release. The destructor stops the accept thread first and then joins the connection threads.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace engine::testing {
namespace {

// Every wait of the server is bounded, so that a broken test ends instead of hanging.
constexpr int kPollMilliseconds = 20;
constexpr auto kMaxHold = std::chrono::seconds(20);
// Checked before each read, so a request can pass it by almost one 4096-byte buffer.
constexpr std::size_t kMaxRequestBytes = 64 * 1024;
constexpr int kMaxConnections = 1000;

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a client that hung up
// into an error return; without it SIGPIPE could end the whole test process.
void sendAll(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// The status line, headers and closing blank line; the caller appends the body. contentLength is
// passed separately so that a truncated answer can announce more than it sends.
std::string header(int status, std::size_t contentLength, const std::vector<std::string>& extra = {}) {
    std::string lines;
    for (const std::string& line : extra) lines += line + "\r\n";
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
           "\r\nContent-Length: " + std::to_string(contentLength) + "\r\nConnection: close\r\n" + lines +
           "\r\n";
}

// The path of a "GET /path HTTP/1.1" request, or "" when none came in time.
std::string readRequestPath(int connection, const std::atomic<bool>& stopping) {
    std::string request;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        // Polling in short steps lets this check run about every 20 ms, so a silent client does
        // not hold up the destructor for the full ten seconds.
        if (stopping || std::chrono::steady_clock::now() > deadline) return {};
        pollfd poller{connection, POLLIN, 0};
        if (::poll(&poller, 1, kPollMilliseconds) <= 0) continue;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // The path lies between the first two spaces: in "GET /a HTTP/1.1" start is 3 and end is 6,
    // which gives "/a".
    const std::size_t start = request.find(' ');
    const std::size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    if (end == std::string::npos) return {};
    return request.substr(start + 1, end - start - 1);
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listener < 0) throw std::runtime_error("LoopbackHttpServer: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 64) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(_listener);
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    }
    _port = ntohs(address.sin_port);
    // Started last, once the socket listens and _port is set. Clients that connect before the
    // first accept wait in the listen backlog.
    _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    _stopping = true;
    // Wakes held requests so that their threads can be joined below.
    release();
    // Joined before the loop over _connections, because the accept thread is what adds to that
    // list. _mutex is not held here: connection threads need it to finish.
    _acceptThread.join();
    for (auto& connection : _connections) connection.join();
    ::close(_listener);
}

void LoopbackHttpServer::serve(const std::string& path, Reply reply) {
    std::lock_guard lock(_mutex);
    _replies[path] = std::move(reply);
}

void LoopbackHttpServer::failNext(const std::string& path, int times, Failure failure) {
    std::lock_guard lock(_mutex);
    // Failures queue up behind those already set for the path, so calls with different kinds play
    // out in call order.
    for (int i = 0; i < times; ++i) _failures[path].push_back(failure);
}

void LoopbackHttpServer::serveEveryOtherPath(Reply reply) {
    std::lock_guard lock(_mutex);
    _otherPaths = std::move(reply);
}

void LoopbackHttpServer::failEveryRequest(std::optional<Failure> failure) {
    std::lock_guard lock(_mutex);
    _everyRequest = failure;
}

void LoopbackHttpServer::release() {
    {
        std::lock_guard lock(_mutex);
        // Stays set: a Hold that comes after the first release gets its normal reply without
        // waiting.
        _releasedFlag = true;
    }
    _released.notify_all();
}

int LoopbackHttpServer::hits(const std::string& path) const {
    std::lock_guard lock(_mutex);
    const auto found = _hits.find(path);
    return found == _hits.end() ? 0 : found->second;
}

int LoopbackHttpServer::totalHits() const {
    std::lock_guard lock(_mutex);
    int total = 0;
    for (const auto& [path, count] : _hits) total += count;
    return total;
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::string LoopbackHttpServer::unreachableUrl() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/nothing-listens";
}

void LoopbackHttpServer::acceptLoop() {
    int accepted = 0;
    while (!_stopping && accepted < kMaxConnections) {
        pollfd poller{_listener, POLLIN, 0};
        if (::poll(&poller, 1, kPollMilliseconds) <= 0) continue;
        const int connection = ::accept(_listener, nullptr, nullptr);
        if (connection < 0) continue;
        ++accepted;
        std::lock_guard lock(_mutex);
        _connections.emplace_back([this, connection] {
            handle(connection);
            ::close(connection);
        });
    }
}

void LoopbackHttpServer::handle(int connection) {
    const std::string path = readRequestPath(connection, _stopping);
    if (path.empty()) return;

    Reply reply{404, {}};
    std::optional<Failure> failure;
    {
        std::lock_guard lock(_mutex);
        // Counted before any failure is chosen, so failed requests count too. A request whose path
        // could not be read never gets here.
        ++_hits[path];
        if (const auto found = _replies.find(path); found != _replies.end()) {
            reply = found->second;
        } else if (_otherPaths) {
            reply = *_otherPaths;
        }
        // A failure queued for the path takes precedence over the one for every request, and each
        // request uses up one entry. After failNext(path, 2, ...) the third request falls back to
        // _everyRequest.
        failure = _everyRequest;
        if (auto found = _failures.find(path); found != _failures.end() && !found->second.empty()) {
            failure = found->second.front();
            found->second.erase(found->second.begin());
        }
    }
    if (failure == Failure::Status500) {
        const std::string body = "failing on purpose";
        sendAll(connection, header(500, body.size()) + body);
        return;
    }
    if (failure == Failure::Truncated) {
        // Announces the full length but sends half, rounded down: a 5-byte body goes out as 2
        // bytes under Content-Length 5.
        sendAll(connection,
                header(200, reply.body.size(), reply.headers) + reply.body.substr(0, reply.body.size() / 2));
        return;
    }
    if (failure == Failure::Garbage) {
        std::string noise(2048, '\0');
        // A fixed formula, so the noise is the same on every run: it starts with 7, then 138.
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 251);
        sendAll(connection, "\x16\x03\x01 not HTTP \r\n\r\n" + noise);
        return;
    }
    if (failure == Failure::Hold) {
        // Waits for release, the end of the server, or the client hanging up.
        const auto deadline = std::chrono::steady_clock::now() + kMaxHold;
        std::unique_lock lock(_mutex);
        while (!_releasedFlag && !_stopping && std::chrono::steady_clock::now() < deadline) {
            _released.wait_for(lock, std::chrono::milliseconds(kPollMilliseconds));
            // Unlocked while looking at the socket, so that other requests and the test can take
            // _mutex meanwhile.
            lock.unlock();
            pollfd poller{connection, POLLIN, 0};
            char byte;
            // Zero from recv means the client closed. MSG_PEEK leaves any real data unread, and
            // the zero poll timeout keeps the check from blocking.
            const bool hungUp = ::poll(&poller, 1, 0) > 0 && ::recv(connection, &byte, 1, MSG_PEEK) <= 0;
            lock.lock();
            if (hungUp) return;
        }
        // Hold time ran out without a release: the connection closes with no answer.
        if (!_releasedFlag) return;
    }
    sendAll(connection, header(reply.status, reply.body.size(), reply.headers) + reply.body);
}

}  // namespace engine::testing
