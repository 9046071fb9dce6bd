/*
 * Checks inflateGzip from both sides. Streams built by storedGzip have to unpack to the bytes they
 * were made from, while damaged or oversized ones have to give no result and leave a reason in
 * error. Both tests draw their text from contentOf.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/network/GzipInflate.h"
#include "support/StoredGzip.h"

namespace engine {
namespace {

using testing::storedGzip;

// Each letter lies 31 % 26 = 5 places after the last, so the text runs a, f, k, p, u, z, e and
// repeats after 26.
std::string contentOf(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i * 31 % 26);
    return text;
}

TEST(GzipInflateTest, UnpacksWholeStreams) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{70'000}, std::size_t{300'000}}) {
        const std::string original = contentOf(size);
        std::string error;
        // The limit equals the unpacked size, so a result that exactly fills it must pass, even 0
        // bytes under a limit of 0.
        const auto unpacked = inflateGzip(toData(storedGzip(original)), size, error);
        ASSERT_TRUE(unpacked) << size << ": " << error;
        EXPECT_EQ(toString(*unpacked), original);
    }
}

TEST(GzipInflateTest, RefusesDamagedOrOversizedStreams) {
    const std::string original = contentOf(5'000);
    const std::string packed = storedGzip(original);
    std::string badCrc = packed;
    // A gzip stream ends with four CRC bytes and four length bytes, so size() - 6 lands inside the
    // CRC.
    badCrc[badCrc.size() - 6] ^= 0x55;
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t maxBytes;
    };
    const std::vector<Case> cases = {
        {"not gzip at all", "plain text, not packed", 100'000},
        {"cut in the middle", packed.substr(0, packed.size() / 2), 100'000},
        {"checksum does not match", badCrc, 100'000},
        {"bytes after the stream", packed + "extra", 100'000},
        {"larger than allowed", packed, 4'999},
        {"empty", "", 100'000},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(inflateGzip(toData(c.bytes), c.maxBytes, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
}  // namespace engine
