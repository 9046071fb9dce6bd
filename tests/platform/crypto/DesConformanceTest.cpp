// The table-driven DES against the NBS/NIST variable-text and variable-key tables, against the
// bit-by-bit reference over random keys and blocks, and under several threads with several keys.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "crypto/BitwiseDes.h"
#include "platform/crypto/Des.h"

namespace {

using platform::des::Block;
using platform::des::Key;
using platform::des::KeySchedule;

// Checks DES in three ways: against known tables, against the slower bitwise reference on seeded
// random input, and from four threads at once. blockOf turns a 64-bit number into eight bytes,
// most significant first, so that keys and blocks can be written as they are printed; hexOf turns
// a block back into text for readable failures. The per-key functions and a kept KeySchedule are
// run side by side, since both must give the same bytes.
Block blockOf(std::uint64_t bits) {
    Block block{};
    // The shift goes 56, 48, down to 0, and the cast keeps the low eight bits: 0x0123456789ABCDEF
    // gives 0x01 first and 0xEF last.
    for (std::size_t i = 0; i < 8; ++i) block[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    return block;
}

std::string hexOf(const Block& block) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : block) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

// Under the all-parity key 0101...01, the plaintext with only bit i (from the left) set.
constexpr std::uint64_t kVariablePlaintext[64] = {
    0x95F8A5E5DD31D900, 0xDD7F121CA5015619, 0x2E8653104F3834EA, 0x4BD388FF6CD81D4F, 0x20B9E767B2FB1456,
    0x55579380D77138EF, 0x6CC5DEFAAF04512F, 0x0D9F279BA5D87260, 0xD9031B0271BD5A0A, 0x424250B37C3DD951,
    0xB8061B7ECD9A21E5, 0xF15D0F286B65BD28, 0xADD0CC8D6E5DEBA1, 0xE6D5F82752AD63D1, 0xECBFE3BD3F591A5E,
    0xF356834379D165CD, 0x2B9F982F20037FA9, 0x889DE068A16F0BE6, 0xE19E275D846A1298, 0x329A8ED523D71AEC,
    0xE7FCE22557D23C97, 0x12A9F5817FF2D65D, 0xA484C3AD38DC9C19, 0xFBE00A8A1EF8AD72, 0x750D079407521363,
    0x64FEED9C724C2FAF, 0xF02B263B328E2B60, 0x9D64555A9A10B852, 0xD106FF0BED5255D7, 0xE1652C6B138C64A5,
    0xE428581186EC8F46, 0xAEB5F5EDE22D1A36, 0xE943D7568AEC0C5C, 0xDF98C8276F54B04B, 0xB160E4680F6C696F,
    0xFA0752B07D9C4AB8, 0xCA3A2B036DBC8502, 0x5E0905517BB59BCF, 0x814EEB3B91D90726, 0x4D49DB1532919C9F,
    0x25EB5FC3F8CF0621, 0xAB6A20C0620D1C6F, 0x79E90DBC98F92CCA, 0x866ECEDD8072BB0E, 0x8B54536F2F3E64A8,
    0xEA51D3975595B86B, 0xCAFFC6AC4542DE31, 0x8DD45A2DDF90796C, 0x1029D55E880EC2D0, 0x5D86CB23639DBEA9,
    0x1D1CA853AE7C0C5F, 0xCE332329248F3228, 0x8405D1ABE24FB942, 0xE643D78090CA4207, 0x48221B9937748A23,
    0xDD7C0BBD61FAFD54, 0x2FBC291A570DB5C4, 0xE07C30D7E4E26E12, 0x0953E2258E8E90A1, 0x5B711BC4CEEBF2EE,
    0xCC083F1E6D9E85F6, 0xD2FD8867D50D2DFE, 0x06E7EA22CE92708F, 0x166B40B44ABA4BD6};

// The zero plaintext under the key with only key bit i set besides parity: the 56 key bits from
// the left, skipping the lowest bit of every byte.
constexpr std::uint64_t kVariableKey[56] = {
    0x95A8D72813DAA94D, 0x0EEC1487DD8C26D5, 0x7AD16FFB79C45926, 0xD3746294CA6A6CF3, 0x809F5F873C1FD761,
    0xC02FAFFEC989D1FC, 0x4615AA1D33E72F10, 0x2055123350C00858, 0xDF3B99D6577397C8, 0x31FE17369B5288C9,
    0xDFDD3CC64DAE1642, 0x178C83CE2B399D94, 0x50F636324A9B7F80, 0xA8468EE3BC18F06D, 0xA2DC9E92FD3CDE92,
    0xCAC09F797D031287, 0x90BA680B22AEB525, 0xCE7A24F350E280B6, 0x882BFF0AA01A0B87, 0x25610288924511C2,
    0xC71516C29C75D170, 0x5199C29A52C9F059, 0xC22F0A294A71F29F, 0xEE371483714C02EA, 0xA81FBD448F9E522F,
    0x4F644C92E192DFED, 0x1AFA9A66A6DF92AE, 0xB3C1CC715CB879D8, 0x19D032E64AB0BD8B, 0x3CFAA7A7DC8720DC,
    0xB7265F7F447AC6F3, 0x9DB73B3C0D163F54, 0x8181B65BABF4A975, 0x93C9B64042EAA240, 0x5570530829705592,
    0x8638809E878787A0, 0x41B9A79AF79AC208, 0x7A9BE42F2009A892, 0x29038D56BA6D2745, 0x5495C6ABF1E5DF51,
    0xAE13DBD561488933, 0x024D1FFA8904E389, 0xD1399712F99BF02E, 0x14C1D7C1CFFEC79E, 0x1DE5279DAE3BED6F,
    0xE941A33F85501303, 0xDA99DBBC9A03F379, 0xB7FC92F91D8E92E9, 0xAE8E5CAA3CA04E85, 0x9CC62DF43B6EED74,
    0xD863DBB5C59A91A0, 0xA1AB2190545B91D7, 0x0875041E64C570F7, 0x5A594528BEBEF1CC, 0xFCDB3291DE21F0C0,
    0x869EFD7F9F265A09};

// Sets just the lowest bit of each byte, the bit DES ignores, so the 56 bits that count are all
// zero.
constexpr std::uint64_t kParityOnly = 0x0101010101010101;

TEST(DesNbsTables, VariablePlaintext) {
    const Key key = blockOf(kParityOnly);
    const KeySchedule schedule(key);
    for (std::size_t bit = 0; bit < 64; ++bit) {
        // Counts from the left: bit 0 shifts by 63 and gives a first byte of 0x80, bit 63 gives a
        // last byte of 0x01. The failure text adds 1 to match the usual numbering from 1.
        const Block plain = blockOf(std::uint64_t{1} << (63 - bit));
        const Block cipher = blockOf(kVariablePlaintext[bit]);
        EXPECT_EQ(hexOf(platform::des::encryptBlock(key, plain)), hexOf(cipher)) << "bit " << bit + 1;
        EXPECT_EQ(schedule.decrypt(cipher), plain) << "bit " << bit + 1;
    }
}

TEST(DesNbsTables, VariableKey) {
    const Block zero{};
    std::size_t row = 0;
    // Walks all 64 key positions and skips the last of each byte. The row moves on only for a bit
    // that is used, so it falls one behind per byte: bit 8, the first of the second byte, reads
    // row 7.
    for (std::size_t bit = 0; bit < 64; ++bit) {
        if (bit % 8 == 7) continue;  // a parity bit
        // The added bit leaves its byte with two set bits, such as 0x81, so these keys have even
        // parity in one byte and must still be accepted.
        const Key key = blockOf(kParityOnly | (std::uint64_t{1} << (63 - bit)));
        const Block cipher = blockOf(kVariableKey[row++]);
        EXPECT_EQ(hexOf(platform::des::encryptBlock(key, zero)), hexOf(cipher)) << "key bit " << bit + 1;
        EXPECT_EQ(platform::des::decryptBlock(key, cipher), zero) << "key bit " << bit + 1;
    }
    // 64 positions less 8 parity bits make 56 rows, so this shows that the whole table was used.
    EXPECT_EQ(row, std::size(kVariableKey));
}

struct RandomCase {
    Key key;
    Block block;
};

// The standard fixes the output of mt19937_64 for a given seed, so a failing case comes back on
// the next run. Keys use all 64 random bits, which leaves their parity bits random too.
std::vector<RandomCase> randomCases(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 random(seed);
    std::vector<RandomCase> cases(count);
    for (RandomCase& c : cases) {
        c.key = blockOf(random());
        c.block = blockOf(random());
    }
    return cases;
}

TEST(DesAgainstBitwiseReference, EveryRandomKeyAndBlockBothWays) {
    for (const RandomCase& c : randomCases(20261225, 2000)) {
        const KeySchedule schedule(c.key);
        const Block cipher = bitwise_des::encryptBlock(c.key, c.block);
        ASSERT_EQ(schedule.encrypt(c.block), cipher) << hexOf(c.key) << " " << hexOf(c.block);
        ASSERT_EQ(platform::des::encryptBlock(c.key, c.block), cipher)
            << hexOf(c.key) << " " << hexOf(c.block);
        // Decrypts the random block rather than the cipher text: any 64 bits are a valid DES
        // input, so this compares decryption on data that no encryption here produced. The next
        // check does the round trip.
        ASSERT_EQ(schedule.decrypt(c.block), bitwise_des::decryptBlock(c.key, c.block)) << hexOf(c.key);
        ASSERT_EQ(platform::des::decryptBlock(c.key, cipher), c.block) << hexOf(c.key);
    }
}

// The ECB layer under a kept schedule gives the bytes the per-key calls give, block by block
// as the reference does, for texts that end anywhere in a block.
TEST(DesAgainstBitwiseReference, EcbUnderAKeptScheduleMatchesBlockByBlock) {
    const Key key{'k', 'e', 'y', '#', 'b', 'y', 't', 'e'};
    const KeySchedule schedule(key);
    std::string text;
    // The text gains one letter at the end of each pass, so its size equals length here. The range
    // runs from the empty text to five full blocks.
    for (std::size_t length = 0; length <= 40; ++length) {
        const engine::Data cipher = platform::des::encryptEcbPkcs5(schedule, text);
        ASSERT_EQ(cipher, platform::des::encryptEcbPkcs5(key, text)) << length;
        engine::Data padded(text.begin(), text.end());
        // Builds the PKCS#5 padding by hand; resize fills just the added bytes. Length 5 gives 8
        // bytes ending in three 3s, and length 8 gives 16 bytes ending in eight 8s.
        padded.resize((length / 8 + 1) * 8, static_cast<std::uint8_t>(8 - length % 8));
        for (std::size_t offset = 0; offset < padded.size(); offset += 8) {
            Block block{};
            std::copy_n(padded.begin() + static_cast<std::ptrdiff_t>(offset), 8, block.begin());
            const Block expected = bitwise_des::encryptBlock(key, block);
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(),
                                   cipher.begin() + static_cast<std::ptrdiff_t>(offset)))
                << length << " @" << offset;
        }
        const auto back = platform::des::decryptEcbPkcs5(schedule, cipher);
        // Has to end the test when there is no value, because the next line dereferences the
        // optional.
        ASSERT_TRUE(back.has_value()) << length;
        EXPECT_EQ(std::string(back->begin(), back->end()), text);
        text.push_back(static_cast<char>('a' + length % 26));
    }
}

// The per-key calls remember the last key per thread: threads that switch between keys on
// every call, all at once, must still each get their own key's blocks.
TEST(DesAgainstBitwiseReference, ThreadsSwitchingKeysEachGetTheirOwn) {
    const std::vector<RandomCase> cases = randomCases(7, 64);
    std::vector<Block> expected;
    // Filled before the first thread starts and not changed afterwards, so the threads can read it
    // without a lock.
    for (const RandomCase& c : cases) expected.push_back(bitwise_des::encryptBlock(c.key, c.block));

    constexpr int kThreads = 4;
    // One counter per thread. Each thread writes to its own element and the main thread reads them
    // after the joins, so no atomics are needed.
    std::array<int, kThreads> mismatches{};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the thread runs. The rest is captured by
        // reference, which holds because the threads are joined before those locals go away.
        threads.emplace_back([&, t] {
            for (int pass = 0; pass < 50; ++pass) {
                // The starting points are 0, 16, 32 and 48 of the 64 cases; thread 3 wraps round
                // to case 0 at i = 16. Each step moves to another key, so a remembered key has to
                // be replaced each time.
                for (std::size_t i = 0; i < cases.size(); ++i) {
                    // Each thread walks the keys from its own starting point.
                    const std::size_t at = (i + static_cast<std::size_t>(t) * 16) % cases.size();
                    if (platform::des::encryptBlock(cases[at].key, cases[at].block) != expected[at])
                        ++mismatches[t];
                    // Follows an encryption under the same key, so this call meets a key that the
                    // thread has just used, while the encryption above meets a changed one.
                    if (platform::des::decryptBlock(cases[at].key, expected[at]) != cases[at].block)
                        ++mismatches[t];
                }
            }
        });
    }
    // Joining makes the counters complete before they are read; destroying a thread that is still
    // joinable would end the program.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

TEST(DesKeySchedule, IgnoresTheParityBitsLikeThePerKeyCalls) {
    const Key key{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    Key flipped = key;
    // Flips the lowest bit of each byte, so 0x13 becomes 0x12 and 0xF1 becomes 0xF0. The 56 bits
    // that count stay as they were.
    for (std::uint8_t& byte : flipped) byte ^= 1;
    const Block plain = blockOf(0x0123456789ABCDEF);
    // The expected text is the known answer for the unflipped key. The line after it crosses the
    // two interfaces: the per-key call with the flipped key against a schedule made from the
    // original.
    EXPECT_EQ(hexOf(KeySchedule(flipped).encrypt(plain)), "85E813540F0AB405");
    EXPECT_EQ(platform::des::encryptBlock(flipped, plain), KeySchedule(key).encrypt(plain));
}

}  // namespace
