/*
 * Turns a connection's bytes into an HttpRequest and an HttpResponse back into bytes, keeping no
 * state between calls. parseRequestHead looks at whatever has arrived so far; until the blank line
 * is there it reports Incomplete and keeps nothing, so the caller must pass the same bytes again
 * with more behind them. A finished request owns copies of its text and does not depend on the
 * buffer. Its query stays encoded until queryValue looks a name up.
 */
#include "tools/leaderboard-server/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace leaderboard {
namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    // std::tolower is undefined for negative values other than EOF, so each char goes in as
    // unsigned.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Empty text is no token and a space is not in the set, so header lines such as ": x" and "Host :
// x" are both refused.
bool isToken(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) ||
               std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Unknown";
    }
}

// Starts from a fresh HeadParse, so a half-read request is dropped and consumed stays 0.
HeadParse refused(int status) {
    HeadParse parse;
    parse.result = HeadParse::Result::Refused;
    parse.refusalStatus = status;
    return parse;
}

}  // namespace

// Compares exactly, which works because the parser stored the names in lower case; a name asked
// for with capitals finds nothing.
std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return "";
}

std::optional<std::string> HttpRequest::queryValue(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const auto equals = pair.find('=');
        // Decoded before comparing, so "%69nfo=a" matches "info". A name without "=" counts as
        // present with an empty value, unlike the nullopt for a missing one.
        if (urlDecode(pair.substr(0, equals)) != name) continue;
        return equals == std::string_view::npos ? std::string() : urlDecode(pair.substr(equals + 1));
    }
    return std::nullopt;
}

std::string urlDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            result += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, an "A"; adding 2 here and 1 in the loop steps over all
            // three characters. A "%" without two hex digits after it, as in "5%" or "%zz", is
            // kept as it stands.
            result += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

HeadParse parseRequestHead(std::string_view buffer, const HeadLimits& limits) {
    // Blank lines before a request are allowed (a client's stray CRLF after a previous one).
    std::size_t start = 0;
    while (buffer.substr(start, 2) == "\r\n") start += 2;
    const auto end = buffer.find("\r\n\r\n", start);
    // A complete head over the limit also reaches the refusal below, since the buffer holds at
    // least that many bytes. An unfinished one is waited for only while it fits, which bounds what
    // the caller has to buffer.
    if (end == std::string_view::npos || end + 4 - start > limits.maxHeadBytes) {
        if (buffer.size() - start > limits.maxHeadBytes) {
            // A request line alone that long is a long URI; otherwise the headers are too big.
            return refused(buffer.find("\r\n", start) == std::string_view::npos ? 414 : 431);
        }
        return {};
    }
    std::string_view head = buffer.substr(start, end - start);

    HeadParse parse;
    // Counted from the front of the buffer, skipped blank lines included: a stray CRLF, then "GET
    // / HTTP/1.1" and its blank line, give start 2, end 16 and consumed 20.
    parse.consumed = end + 4;
    HttpRequest& request = parse.request;

    const auto lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    // Refuses a line with fewer than two spaces. Cutting at the first and the last space leaves
    // any extra one in the target, where the next check finds it.
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return refused(400);
    request.method = std::string(requestLine.substr(0, firstSpace));
    const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = requestLine.substr(lastSpace + 1);
    if (!isToken(request.method) || target.empty() || target.find(' ') != std::string_view::npos)
        return refused(400);
    if (version == "HTTP/1.1") {
        request.keepAlive = true;
    } else if (version == "HTTP/1.0") {
        request.keepAlive = false;
    } else {
        // "HTTP/2.0" is a version not spoken here and gets 505; text without the "HTTP/" prefix
        // gets 400.
        return refused(version.rfind("HTTP/", 0) == 0 ? 505 : 400);
    }
    const auto question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));

    while (!head.empty()) {
        const auto next = head.find("\r\n");
        const std::string_view line = head.substr(0, next);
        head = next == std::string_view::npos ? std::string_view() : head.substr(next + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return refused(400);
        // Checked before adding, so with a limit of 64 the 65th header is refused.
        if (static_cast<int>(request.headers.size()) >= limits.maxHeaderCount) return refused(431);
        request.headers.emplace_back(lowered(line.substr(0, colon)),
                                     std::string(trimmed(line.substr(colon + 1))));
    }

    // The service takes no bodies; reading one would only let a client hold the connection.
    const std::string length = request.header("content-length");
    if (!request.header("transfer-encoding").empty()) return refused(501);
    if (!length.empty() && length != "0") return refused(413);

    // The header overrides the version's default: an HTTP/1.0 client can ask to be kept, an
    // HTTP/1.1 one to be closed.
    const std::string connection = lowered(request.header("connection"));
    if (connection.find("close") != std::string::npos) request.keepAlive = false;
    if (connection.find("keep-alive") != std::string::npos) request.keepAlive = true;
    parse.result = HeadParse::Result::Complete;
    return parse;
}

std::string serializeResponse(const HttpResponse& response, bool keepAlive) {
    std::string text =
        "HTTP/1.1 " + std::to_string(response.status) + " " + reasonOf(response.status) + "\r\n";
    if (!response.body.empty() || response.status != 204)
        text += "Content-Type: " + response.contentType + "\r\n";
    // A 204 has no body and so carries no length; otherwise the client needs the byte count to
    // find where the next response begins on a kept-alive connection.
    if (response.status != 204) text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    text += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
    text += "\r\n";
    text += response.body;
    return text;
}

}  // namespace leaderboard
