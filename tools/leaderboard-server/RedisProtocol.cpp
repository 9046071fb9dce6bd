/*
 * Writes commands in the Redis wire format, reads redirects out of error replies and computes the
 * cluster slot of a key. The functions keep no state. Formatting appends to the caller's buffer,
 * so several commands can be built up in one string.
 */
#include "tools/leaderboard-server/RedisProtocol.h"

#include <charconv>
#include <cstdint>

namespace leaderboard {
namespace {

constexpr int kSlots = 16384;

std::uint16_t crc16(std::string_view bytes) {
    // CRC-16/XMODEM (polynomial 0x1021), as the cluster's key slots are defined.
    std::uint16_t crc = 0;
    for (unsigned char byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

void appendLine(std::string& out, char kind, std::size_t number) {
    // Room for the 20 digits of the largest 64-bit size, so the conversion cannot run out of
    // space.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out += kind;
    out.append(digits, end);
    out += "\r\n";
}

// Lengths go before the bytes, so arguments may hold spaces, line breaks or zeros. GET with key k
// becomes *2, $3, GET, $1, k, each ended by CR LF.
template <typename Arguments>
void appendArguments(std::string& out, const Arguments& arguments) {
    appendLine(out, '*', arguments.size());
    for (const std::string_view argument : arguments) {
        appendLine(out, '$', argument.size());
        out.append(argument);
        out += "\r\n";
    }
}

}  // namespace

void appendRedisCommand(std::string& out, std::span<const std::string_view> arguments) {
    appendArguments(out, arguments);
}

void appendRedisCommand(std::string& out, std::initializer_list<std::string_view> arguments) {
    appendArguments(out, arguments);
}

void appendRedisCommand(std::string& out, const std::vector<std::string>& arguments) {
    appendArguments(out, arguments);
}

bool isRedisError(const redisReply& reply, std::string_view prefix) {
    // The type is tested first because other kinds of reply need not carry a string. The prefix
    // must stand at the very start.
    return reply.type == REDIS_REPLY_ERROR && std::string_view(reply.str, reply.len).rfind(prefix, 0) == 0;
}

std::optional<RedisRedirect> redirectOf(const redisReply& reply) {
    RedisRedirect redirect;
    redirect.ask = isRedisError(reply, "ASK ");
    if (!redirect.ask && !isRedisError(reply, "MOVED ")) return std::nullopt;
    const std::string_view text(reply.str, reply.len);
    const std::size_t slotAt = text.find(' ') + 1;
    const auto space = text.find(' ', slotAt);
    const auto colon = text.rfind(':');
    if (space == std::string_view::npos || colon == std::string_view::npos || colon < space)
        return std::nullopt;
    const std::string_view slotText = text.substr(slotAt, space - slotAt);
    const std::string_view portText = text.substr(colon + 1);
    if (std::from_chars(slotText.data(), slotText.data() + slotText.size(), redirect.slot).ec !=
            std::errc() ||
        std::from_chars(portText.data(), portText.data() + portText.size(), redirect.port).ec !=
            std::errc() ||
        redirect.slot < 0 || redirect.slot >= kSlots)
        return std::nullopt;
    redirect.host = std::string(text.substr(space + 1, colon - space - 1));
    // Redis leaves the address out when it does not know its own (a node bound to loopback).
    if (redirect.host.empty()) redirect.host = "127.0.0.1";
    return redirect;
}

// Only the part between the first { and the next } is hashed, so "{user1}.a" and "{user1}.b" share
// a slot. With empty or unclosed braces the whole key counts.
int redisSlotOf(std::string_view key) {
    const auto open = key.find('{');
    if (open != std::string_view::npos) {
        const auto close = key.find('}', open + 1);
        if (close != std::string_view::npos && close > open + 1) key = key.substr(open + 1, close - open - 1);
    }
    return crc16(key) % kSlots;
}

}  // namespace leaderboard
