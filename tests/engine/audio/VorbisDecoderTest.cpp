// The decoder against damaged and hostile files: cut short, bytes flipped, headers that ask for
// absurd sizes. Each must be refused (or give a bounded sound) quickly, never crash or hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/VorbisDecoder.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

Data readFixture(const std::string& name) {
    std::ifstream in(testing::audioDataFolder() + "/" + name, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Ogg pages carry a checksum; a flipped byte alone is caught there and never reaches the Vorbis
// decoder. Making the checksums right again after an edit lets hostile values through.
std::uint32_t oggChecksum(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

struct OggPage {
    std::size_t offset;
    std::size_t size;
    std::size_t body;  // offset of the page's data
};

std::vector<OggPage> pagesOf(const Data& file) {
    std::vector<OggPage> pages;
    std::size_t at = 0;
    while (at + 27 <= file.size() && file[at] == 'O' && file[at + 1] == 'g' && file[at + 2] == 'g' &&
           file[at + 3] == 'S') {
        const std::size_t segments = file[at + 26];
        std::size_t size = 27 + segments;
        if (at + size > file.size()) break;
        for (std::size_t i = 0; i < segments; ++i) size += file[at + 27 + i];
        if (at + size > file.size()) break;
        pages.push_back({at, size, at + 27 + segments});
        at += size;
    }
    return pages;
}

void fixChecksums(Data& file) {
    for (const OggPage& page : pagesOf(file)) {
        for (int i = 0; i < 4; ++i) file[page.offset + 22 + i] = 0;
        const std::uint32_t crc = oggChecksum(file.data() + page.offset, page.size);
        for (int i = 0; i < 4; ++i) file[page.offset + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

void putLittleEndian(Data& file, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The first page holds the identification header: "\x01vorbis", version, channels, rate, three
// bitrates, the two block sizes.
constexpr std::size_t kVersion = 7;
constexpr std::size_t kChannels = 11;
constexpr std::size_t kRate = 12;
constexpr std::size_t kBlockSizes = 28;

// Decodes at both depths; the result must be a sound a device can play, or an error with words.
void expectSafeOutcome(const Data& file, bool mustRefuse) {
    for (const DecodeDepth depth : {DecodeDepth::LengthOnly, DecodeDepth::Samples}) {
        std::string error;
        const auto started = Clock::now();
        const std::optional<PcmSound> sound = decodeVorbis(file, depth, error);
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
        if (!sound) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_FALSE(mustRefuse) << "accepted at depth " << static_cast<int>(depth);
        EXPECT_TRUE(sound->channels == 1 || sound->channels == 2);
        EXPECT_GE(sound->sampleRate, kMinSampleRate);
        EXPECT_LE(sound->sampleRate, kMaxSampleRate);
        EXPECT_LE(sound->frames * static_cast<std::size_t>(sound->channels), kMaxDecodedSamples);
        if (depth == DecodeDepth::Samples) {
            EXPECT_EQ(sound->samples.size(), sound->frames * static_cast<std::size_t>(sound->channels));
        }
    }
}

TEST(VorbisDecoderTest, GoodFilesDecodeWhole) {
    struct Case {
        const char* file;
        int channels;
        int rate;
        double seconds;
    };
    for (const Case& c :
         {Case{"tone-441hz-mono.ogg", 1, 22050, 0.5}, Case{"tone-441hz-stereo.ogg", 2, 44100, 0.25}}) {
        SCOPED_TRACE(c.file);
        for (const DecodeDepth depth : {DecodeDepth::LengthOnly, DecodeDepth::Samples}) {
            std::string error;
            const auto sound = decodeVorbis(readFixture(c.file), depth, error);
            ASSERT_TRUE(sound) << error;
            EXPECT_EQ(sound->channels, c.channels);
            EXPECT_EQ(sound->sampleRate, c.rate);
            EXPECT_NEAR(sound->seconds(), c.seconds, 0.01);
            EXPECT_EQ(sound->samples.empty(), depth == DecodeDepth::LengthOnly);
        }
        // The tone really is in there, not silence.
        std::string error;
        const auto sound = decodeVorbis(readFixture(c.file), DecodeDepth::Samples, error);
        ASSERT_TRUE(sound);
        std::int16_t loudest = 0;
        for (const std::int16_t sample : sound->samples) loudest = std::max<std::int16_t>(loudest, sample);
        EXPECT_GT(loudest, 12000);
    }
}

TEST(VorbisDecoderTest, HeadersAskingForImpossibleSoundsAreRefused) {
    const Data good = readFixture("tone-441hz-mono.ogg");
    const std::size_t packet = pagesOf(good).at(0).body;
    struct Case {
        const char* name;
        std::size_t field;
        std::uint64_t value;
        int bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no channels", kChannels, 0, 1, ""},
        {"three channels", kChannels, 3, 1, "3 channels"},
        {"255 channels", kChannels, 255, 1, "255 channels"},
        {"no sample rate", kRate, 0, 4, ""},
        {"four billion samples a second", kRate, 0xFFFFFFFFu, 4, "sample rate"},
        {"a few samples a second", kRate, 8, 4, "sample rate"},
        {"an unknown version", kVersion, 7, 4, ""},
        {"blocks of 2^15 samples", kBlockSizes, 0xFF, 1, ""},
        {"blocks of one sample", kBlockSizes, 0x00, 1, ""},
        {"long blocks shorter than short ones", kBlockSizes, 0x8B, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data file = good;
        putLittleEndian(file, packet + c.field, c.value, c.bytes);
        fixChecksums(file);
        for (const DecodeDepth depth : {DecodeDepth::LengthOnly, DecodeDepth::Samples}) {
            std::string error;
            EXPECT_FALSE(decodeVorbis(file, depth, error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(VorbisDecoderTest, ALastPageClaimingAnEndlessStreamIsBounded) {
    Data file = readFixture("tone-441hz-mono.ogg");
    const OggPage last = pagesOf(file).back();
    putLittleEndian(file, last.offset + 6, 0x7FFFFFFFFFFFFFF0u, 8);
    fixChecksums(file);
    // Either refused or bounded; never a length the engine would try to hold.
    expectSafeOutcome(file, false);
    std::string error;
    if (const auto sound = decodeVorbis(file, DecodeDepth::Samples, error)) {
        EXPECT_LT(sound->seconds(), 1.0);  // what the pages really hold
    }
}

TEST(VorbisDecoderTest, FilesCutShortAnywhereAreRefusedOrShorter) {
    const Data good = readFixture("tone-441hz-stereo.ogg");
    const std::vector<OggPage> pages = pagesOf(good);
    ASSERT_GE(pages.size(), 3u);
    // The three header packets end with the second page; without them there is no sound at all.
    const std::size_t headersEnd = pages.at(1).offset + pages.at(1).size;
    for (std::size_t size = 0; size < good.size(); size += 7) {
        SCOPED_TRACE(size);
        const Data cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        expectSafeOutcome(cut, size < headersEnd);
    }
}

TEST(VorbisDecoderTest, FlippedBytesAreRefusedOrDecodedSafely) {
    // Every byte of the identification page and every fifth of the setup page, with and without
    // the checksum made right, then a seeded sweep of several flips anywhere.
    const Data good = readFixture("tone-441hz-mono.ogg");
    const std::vector<OggPage> pages = pagesOf(good);
    const std::size_t headersEnd = pages.at(1).offset + pages.at(1).size;
    for (std::size_t at = 0; at < headersEnd; at += at < pages.at(1).offset ? 1 : 5) {
        for (const bool fixed : {false, true}) {
            SCOPED_TRACE(std::to_string(at) + (fixed ? " with checksum" : ""));
            Data file = good;
            file[at] ^= 0xFF;
            if (fixed) fixChecksums(file);
            expectSafeOutcome(file, false);
        }
    }
    std::mt19937 random(18);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        Data file = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) {
            file[random() % file.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        }
        fixChecksums(file);
        expectSafeOutcome(file, false);
    }
}

TEST(VorbisDecoderTest, ForeignBytesAreRefused) {
    const Data good = readFixture("tone-441hz-mono.ogg");
    struct Case {
        const char* name;
        Data bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", readFixture("not-vorbis.ogg")},
        {"the capture pattern alone", toData("OggS")},
        {"the first page alone", Data(good.begin(), good.begin() + 58)},
        {"zeros", Data(64 * 1024, 0)},
        {"the committed damaged file", readFixture("damaged-huge-rate.ogg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSafeOutcome(c.bytes, true);
    }
}

}  // namespace
}  // namespace engine
