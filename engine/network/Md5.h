// MD5 digests (RFC 1321) of downloads and files, to check them against a manifest. MD5 detects
// damage here, not tampering: the manifest itself must come from a trusted place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view text);
    // Ends the message; the object starts over afterwards.
    Digest finish();

    // Lower-case hexadecimal, 32 characters.
    static std::string toHex(const Digest& digest);
    static std::string hexOf(std::span<const std::uint8_t> bytes);
    static std::string hexOf(std::string_view text);

private:
    void reset();
    void transform(const std::uint8_t* block);

    std::array<std::uint32_t, 4> _state{};
    std::uint64_t _length = 0;  // bytes so far
    std::array<std::uint8_t, 64> _block{};
    std::size_t _blockUsed = 0;
};

}  // namespace engine
