/*
 * Checks the MD5 implementation against known digests, both through the one-call hexOf and through
 * update, finish and toHex. The inputs are chosen around the 64-byte block, where buffering and
 * padding take different paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/network/Md5.h"

namespace engine {
namespace {

struct Vector {
    std::string message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const std::vector<Vector> kRfc1321 = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Test, Rfc1321Vectors) {
    for (const auto& [message, digest] : kRfc1321) {
        EXPECT_EQ(Md5::hexOf(message), digest) << '"' << message << '"';
    }
}

// Padding changes shape at 55/56 and 63/64 bytes; a megabyte crosses many blocks.
TEST(Md5Test, LengthsAroundTheBlockEdges) {
    // Padding needs one marker byte and eight length bytes. 55 + 9 = 64 just fits one block, while
    // 56 + 9 = 65 spills into a second. The million bytes are exactly 15,625 blocks, so their
    // padding fills a block of its own.
    const std::vector<Vector> cases = {
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(1'000'000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& [message, digest] : cases) {
        EXPECT_EQ(Md5::hexOf(message), digest) << message.size() << " bytes";
    }
}

TEST(Md5Test, PiecewiseUpdatesEqualOneUpdate) {
    std::string message;
    // The pattern repeats every 90 bytes, not every 64, so the blocks differ and a skipped or
    // repeated one changes the digest.
    for (int i = 0; i < 200; ++i) message += static_cast<char>('!' + i % 90);
    const std::string whole = Md5::hexOf(message);
    // Both ends are included, so the first and last pieces are also tried empty.
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
        for (const std::size_t second : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}}) {
            Md5 md5;
            // Clamped because substr throws when its start lies past the end. With cut 180 and
            // second 64, end is 200 and the middle piece is 20 bytes.
            const std::size_t end = std::min(message.size(), cut + second);
            md5.update(std::string_view(message).substr(0, cut));
            md5.update(std::string_view(message).substr(cut, end - cut));
            md5.update(std::string_view(message).substr(end));
            ASSERT_EQ(Md5::toHex(md5.finish()), whole) << "cut at " << cut << " and " << end;
        }
    }
}

TEST(Md5Test, FinishStartsOver) {
    Md5 md5;
    md5.update("abc");
    // The digest is dropped on purpose: only the reset matters. Leftover state would make the
    // second digest differ from that of "abc".
    md5.finish();
    md5.update("abc");
    EXPECT_EQ(Md5::toHex(md5.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace engine
