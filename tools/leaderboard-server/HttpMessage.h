// The HTTP/1.1 the leaderboard front speaks: a request head read under size and count limits,
// and a response written with its length, so that connections can be kept alive.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace leaderboard {

struct HttpRequest {
    std::string method;
    // Up to the "?", not decoded.
    std::string path;
    // After the "?", not decoded.
    std::string query;
    // Names in lower case, in the order sent.
    std::vector<std::pair<std::string, std::string>> headers;
    bool keepAlive = true;
    // The client's address as text ("127.0.0.1", "::1").
    std::string peer;

    // The first header of that (lower-case) name, or empty.
    std::string header(std::string_view name) const;
    // The first query value of that name, URL-decoded ("+" is a space), or nothing.
    std::optional<std::string> queryValue(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HeadLimits {
    std::size_t maxHeadBytes = 8192;
    int maxHeaderCount = 64;
};

// What reading a request head gave: a request, a need for more bytes, or a refusal with the
// status to answer before closing (400, 413, 414, 431, 501, 505).
struct HeadParse {
    enum class Result { Complete, Incomplete, Refused };
    Result result = Result::Incomplete;
    HttpRequest request;
    // Bytes of the buffer the head took, with its blank line.
    std::size_t consumed = 0;
    int refusalStatus = 0;
};

HeadParse parseRequestHead(std::string_view buffer, const HeadLimits& limits);

// Status line, headers (with Content-Length and Connection) and body.
std::string serializeResponse(const HttpResponse& response, bool keepAlive);

std::string urlDecode(std::string_view text);

}  // namespace leaderboard
