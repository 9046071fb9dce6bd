// DES against published known answers, and the ECB/PKCS#5 layer the leaderboard cipher uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Des.h"
#include "platform/crypto/DesBase64.h"

namespace {

using platform::des::Block;
using platform::des::Key;

// Tests the cipher from the bottom up: single blocks against known answers, then ECB with padding,
// then Base64, then the command that joins them. Upper layers are partly checked with the lower
// ones, so when several tests fail, start with the block tests. bytesOf reads 16 hex digits into
// eight bytes that serve as a key or a block, and hexOf writes bytes of any length in lower case
// to match the literals.
std::array<std::uint8_t, 8> bytesOf(const std::string& hex) {
    std::array<std::uint8_t, 8> out{};
    // Takes two digits per byte: for "0123456789abcdef", i = 1 reads "23" and stores 0x23.
    for (std::size_t i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

std::string hexOf(const engine::Data& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

// The source is a label printed on failure. The other three are written as 16 hex digits each, the
// length that bytesOf needs.
struct KnownAnswer {
    const char* source;
    std::string key;
    std::string plain;
    std::string cipher;
};

// Worked examples and the NIST SP 800-17 known-answer tests (which mark parity bits in the key).
const KnownAnswer kKnownAnswers[] = {
    {"FIPS 81 ECB example, block 1", "0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    {"FIPS 81 ECB example, block 2", "0123456789abcdef", "68652074696d6520", "6a271787ab8883f9"},
    {"FIPS 81 ECB example, block 3", "0123456789abcdef", "666f7220616c6c20", "893d51ec4b563b53"},
    {"classic worked example", "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"weak-looking key, text of 0x87", "0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
    {"SP 800-17 variable plaintext, bit 1", "0101010101010101", "95f8a5e5dd31d900", "8000000000000000"},
    {"SP 800-17 variable plaintext, bit 64", "0101010101010101", "166b40b44aba4bd6", "0000000000000001"},
    {"SP 800-17 variable key, bit 1", "8001010101010101", "0000000000000000", "95a8d72813daa94d"},
    {"SP 800-17 permutation test", "1046913489980131", "0000000000000000", "88d55e54f54c97b4"},
    {"SP 800-17 substitution test", "7ca110454a1a6e57", "01a1d6d039776742", "690f5b0d9a26939b"},
};

class DesKnownAnswerTest : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(DesKnownAnswerTest, EncryptsAndDecryptsTheBlock) {
    const KnownAnswer& v = GetParam();
    const Key key = bytesOf(v.key);
    const Block plain = bytesOf(v.plain);
    const Block cipher = bytesOf(v.cipher);
    EXPECT_EQ(platform::des::encryptBlock(key, plain), cipher) << v.source;
    EXPECT_EQ(platform::des::decryptBlock(key, cipher), plain) << v.source;
}

// Makes a separate test of each row, so one wrong answer does not hide the others.
INSTANTIATE_TEST_SUITE_P(Published, DesKnownAnswerTest, ::testing::ValuesIn(kKnownAnswers));

TEST(DesEcbPkcs5, EncryptsEveryBlockOnItsOwnAndPadsAWholeBlockAfterAFullOne) {
    const Key key = bytesOf("0123456789abcdef");
    const engine::Data cipher = platform::des::encryptEcbPkcs5(key, "Now is the time for all ");
    // The text has 24 characters, exactly three blocks, so the padding adds a fourth and the
    // result is 32 bytes.
    ASSERT_EQ(cipher.size(), 32u);
    // These 24 bytes are the cipher texts of the three FIPS 81 rows above joined together, which
    // holds because ECB carries nothing from one block to the next.
    EXPECT_EQ(hexOf(engine::Data(cipher.begin(), cipher.begin() + 24)),
              "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");
    // A text that ends on a block boundary still gets eight bytes of value 8; otherwise its own
    // last bytes could be taken for padding on the way back.
    const Block padding{8, 8, 8, 8, 8, 8, 8, 8};
    const Block last = platform::des::encryptBlock(key, padding);
    EXPECT_EQ(engine::Data(cipher.begin() + 24, cipher.end()), engine::Data(last.begin(), last.end()));
}

TEST(DesEcbPkcs5, RoundTripsEveryLengthAroundTheBlockSize) {
    const Key key = bytesOf("3132333435363738");
    // Crosses the block boundary twice: length 7 gives 8 bytes, 8 gives 16, 15 gives 16 and 16
    // gives 24.
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string plain(length, 'q');
        const engine::Data cipher = platform::des::encryptEcbPkcs5(key, plain);
        EXPECT_EQ(cipher.size(), (length / 8 + 1) * 8) << length;
        const auto back = platform::des::decryptEcbPkcs5(key, cipher);
        ASSERT_TRUE(back.has_value()) << length;
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
}

TEST(DesEcbPkcs5, RefusesCipherTextsThatCannotBeOurs) {
    const Key key = bytesOf("3132333435363738");
    const engine::Data good = platform::des::encryptEcbPkcs5(key, "abc");
    // Made with the single-block call because encryptEcbPkcs5 does not produce such endings. The
    // last byte says how many padding bytes there are, from 1 to 8, so 0 is out of range.
    const Block zeroPadding = platform::des::encryptBlock(key, Block{'a', 'b', 'c', 0, 0, 0, 0, 0});
    // The final 5 claims five padding bytes, but the first of those five is a 4. A decoder that
    // looked at the last byte alone would accept this block.
    const Block mixedPadding = platform::des::encryptBlock(key, Block{'a', 'b', 'c', 4, 5, 5, 5, 5});
    const struct {
        const char* what;
        engine::Data cipher;
    } cases[] = {
        {"empty", {}},
        {"not a whole block", engine::Data(good.begin(), good.begin() + 7)},
        {"padding byte 0", engine::Data(zeroPadding.begin(), zeroPadding.end())},
        {"padding bytes differ", engine::Data(mixedPadding.begin(), mixedPadding.end())},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(platform::des::decryptEcbPkcs5(key, c.cipher).has_value()) << c.what;
}

// RFC 4648 section 10.
TEST(Base64, MatchesTheRfcVectorsBothWays) {
    // The lengths from 0 to 6 cover each padding case. The last row splits into the 6-bit values
    // 62, 63, 62, 63, which brings in both '+' and '/'.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(platform::base64::encode(plain), encoded);
        const auto decoded = platform::base64::decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    engine::Data all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    // Cutting 0 to 3 bytes gives lengths 256, 255, 254 and 253, whose remainders by 3 are 1, 0, 2
    // and 1, so each kind of final group occurs.
    for (std::size_t cut = 0; cut < 4; ++cut) {
        const engine::Data bytes(all.begin(), all.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(platform::base64::decode(platform::base64::encode(bytes)), bytes) << cut;
    }
}

TEST(Base64, RefusesTextOutsideTheFormat) {
    // The cases are lengths that are not a multiple of 4, '=' in the wrong place, the '-' and '_'
    // of the URL alphabet, a trailing newline, and two padded texts joined together.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm-v", "Zm_v", "Z=g=", "Zg==Zg=="}) {
        EXPECT_FALSE(platform::base64::decode(bad).has_value()) << bad;
    }
}

TEST(DesBase64Command, TakesTheEightKeyBytesBeforeTheHashAndEnciphersTheRest) {
    const Key key = bytesOf("0123456789abcdef");
    // The key goes in as raw bytes, not as hex digits, because the command takes the characters
    // before the separator as they are.
    const std::string keyText(key.begin(), key.end());
    // The FIPS 81 example's three cipher blocks, in Base64, then the padding block.
    EXPECT_EQ(platform::encryptDesBase64(keyText + "#Now is the time for all ")->substr(0, 32),
              "P6QOiphNSBVqJxeHq4iD+Yk9UexLVjtT");

    // Computes the answer from the two lower layers, which have tests of their own above. keyBytes
    // must hold at least eight characters, since copy_n does not check.
    const auto expectedFor = [](const std::string& keyBytes, const std::string& plain) {
        Key k{};
        std::copy_n(keyBytes.begin(), 8, k.begin());
        return platform::base64::encode(platform::des::encryptEcbPkcs5(k, plain));
    };

    // The separator is the '#' right after the eighth character, not the first one found:
    // "ab#defgh#text" has the key "ab#defgh". With a key of 7 or 9 characters something else
    // stands there, and the answer is nullopt. An empty text is still valid and gives one block of
    // padding.
    const struct {
        const char* what;
        std::string argument;
        std::optional<std::string> expected;
    } cases[] = {
        {"short text, as OpenSSL enciphers it", "12345678#hello", "uhbGoCVxJa8="},
        {"a '#' inside the key", "ab#defgh#text", expectedFor("ab#defgh", "text")},
        {"'#' inside the text", "abcdefgh#a#b", expectedFor("abcdefgh", "a#b")},
        {"empty text", "abcdefgh#", expectedFor("abcdefgh", "")},
        {"short key", "abcdefg#text", std::nullopt},
        {"long key", "abcdefghi#text", std::nullopt},
        {"no '#'", "abcdefghtext", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::encryptDesBase64(c.argument), c.expected) << c.what;
}

}  // namespace
