// The small HTTP layer of the leaderboards: GET requests whose replies come back as events on the
// game's bus, named by the request's tag, and the URL encoding of query values.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

class NetWorkHelper {
public:
    NetWorkHelper() = delete;

    // The reply arrives on the main thread as the event `tag` with the body as its one string
    // datum; a failed transfer writes log lines and sends kRequestFailedEvent instead.
    static void sendHttpRequest(const std::string& url, const std::string& tag);
    // Null response: nothing.
    static void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);

    // Letters, digits and "-._~" stay; a space becomes "+"; every other byte becomes "%XX".
    static std::string urlEncode(std::string_view text);
    // Up to the first zero byte; "%" without two hex digits after it stays as it is.
    static std::string urlDecode(std::string_view text);
};
