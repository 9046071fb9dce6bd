/*
 * Turns finished HTTP transfers into events on the game's bus. sendHttpRequest gives the client a
 * callback that leads straight to onHttpRequestCompleted, which sends a reply out under its
 * request's tag and a failure out as one shared event carrying that tag. Nothing is stored here
 * between calls, so the tag is the sole link from a reply to its request. The URL encoder and
 * decoder work on their own, byte by byte.
 */
#include "game/online/NetWorkHelper.h"

#include "engine/core/Log.h"
#include "engine/network/HttpClient.h"
#include "game/base/RapidEvent.h"
#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"

namespace {

constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The -1 lets urlDecode test a character before using its value; 'b' gives 'b' - 'a' + 10 = 11.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

void NetWorkHelper::sendHttpRequest(const std::string& url, const std::string& tag) {
    engine::HttpRequest request;
    request.url = url;
    request.tag = tag;
    // Board replies are a few kilobytes; anything near this is not one.
    request.maxBodyBytes = kMaxReplyBytes;
    engine::HttpClient* client = engine::HttpClient::getInstance();
    // The callback captures nothing of the caller, so whoever asked may be gone when the reply
    // comes.
    client->send(std::move(request), [client](const engine::HttpResponse& response) {
        onHttpRequestCompleted(client, &response);
    });
}

void NetWorkHelper::onHttpRequestCompleted(engine::HttpClient*, const engine::HttpResponse* response) {
    if (response == nullptr) return;
    if (!response->succeeded) {
        // Playing offline is normal: the leaderboards show that they cannot be reached.
        engine::logInfo("response failed (request \"%s\")", response->tag.c_str());
        engine::logInfo("error buffer: %s", response->errorText.c_str());
        events::send(events::kHttpRequestFailed, response->tag);
        return;
    }
    std::string body(response->body.begin(), response->body.end());
    RapidEventManager::getInstance()->sendEvent(RapidEvent::create(response->tag, std::move(body)));
}

std::string NetWorkHelper::urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char character : text) {
        // Where char is signed, a byte above 0x7F would be negative and byte >> 4 would index
        // outside kHex. As unsigned, 0xC3 gives kHex[12] and kHex[3], so "%C3".
        const auto byte = static_cast<unsigned char>(character);
        if (isUnreserved(byte)) {
            encoded += character;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string NetWorkHelper::urlDecode(std::string_view text) {
    // Without a zero byte find gives npos, and substr then keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: in "%4" i + 2 equals the size 2, so the "%" is
        // copied as it is. "%2F" gives 2 * 16 + 15 = 47, which is "/", and i then skips the two
        // digits.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            decoded += ' ';
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}
