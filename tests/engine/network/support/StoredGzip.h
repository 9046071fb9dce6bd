// Packs bytes as a valid gzip stream without compressing them (deflate "stored" blocks), so
// that tests can make gzip downloads without a compression library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace engine::testing {

// The usual reflected CRC-32, taken one byte at a time through a table that is built once, on the
// first call.
inline std::uint32_t crc32Of(const std::string& bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// The output is a header, then stored blocks, then the checksum and size of the unpacked bytes,
// low byte first.
inline std::string storedGzip(const std::string& bytes) {
    const auto littleEndian = [](std::string& out, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    std::string out = {'\x1f', '\x8b', '\x08', '\0', '\0', '\0', '\0', '\0', '\0', '\x03'};
    std::size_t offset = 0;
    // The body runs at least once, so empty input still gets the final block that a deflate stream
    // must end with.
    do {
        // A stored block has a 16-bit length, so 70,000 bytes become blocks of 65,535 and 4,465.
        const std::size_t length = std::min<std::size_t>(bytes.size() - offset, 65535);
        const bool last = offset + length == bytes.size();
        out += static_cast<char>(last ? 1 : 0);
        littleEndian(out, static_cast<std::uint32_t>(length), 2);
        // The length is repeated with its bits inverted, which readers use to verify it.
        littleEndian(out, static_cast<std::uint32_t>(~length & 0xffff), 2);
        out.append(bytes, offset, length);
        offset += length;
    } while (offset < bytes.size());
    littleEndian(out, crc32Of(bytes), 4);
    littleEndian(out, static_cast<std::uint32_t>(bytes.size()), 4);
    return out;
}

}  // namespace engine::testing
