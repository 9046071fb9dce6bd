// What pictures, particle files and sprite sheets may ask for: pictures past the pixel budget or
// the GPU's side are refused from their header, particle counts are capped, and sheet frames
// must lie inside their texture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <string>

#include "DrawingTestSupport.h"
#include "engine/core/PropertyList.h"
#include "engine/scene/Image.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;

// PNG stores its integers most significant byte first: 0x01020304 becomes the bytes 1, 2, 3, 4.
// The braced list builds exactly four characters, so zero bytes are kept.
std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// IEND, with no data, therefore still gets a length of 0 and a checksum of its type.
std::string chunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc);
}

// A one-bit grey PNG of the given size whose rows are all zero: tiny files for any size.
Data blankPng(std::uint32_t width, std::uint32_t height) {
    // A row is one filter byte followed by its pixels at eight to a byte, rounded up: a width of
    // 17 takes 1 + 3 bytes.
    const std::string row(1 + (width + 7) / 8, '\0');
    std::string raw;
    for (std::uint32_t y = 0; y < height; ++y) raw += row;
    // The buffer starts at zlib's worst-case size; compress2 then overwrites packedSize with the
    // length really used, and the resize below cuts off the rest.
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    packed.resize(packedSize);
    // The explicit length of 5 is needed because the literal contains zero bytes, at the first of
    // which a plain conversion to a string would stop.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x01\x00\x00\x00\x00", 5);
    const std::string file =
        "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
    return Data(file.begin(), file.end());
}

class ReaderLimitsTest : public drawingtest::DrawingTest {
protected:
    void TearDown() override {
        // The limit is static and would outlive the test, so it goes back to 0, no GPU reported,
        // before the next one runs.
        Image::setGpuMaxTextureSide(0);
        DrawingTest::TearDown();
    }
};

TEST_F(ReaderLimitsTest, PicturesPastThePixelBudgetOrTheGpuSideAreRefusedFromTheirHeader) {
    struct Case {
        int gpuSide;  // 0: no GPU reported
        std::uint32_t width, height;
        bool decoded;
    };
    // 4096 x 4096 and 16384 x 1024 are both 16777216 pixels, the budget exactly. 16385 x 1 is far
    // below it and fails on its side alone. With a side of 2048, the 1024 x 4097 picture is past
    // both the side and 2048 x 2048 pixels.
    const Case cases[] = {
        {0, 4096, 4096, true},     // the budget itself
        {0, 4097, 4096, false},    // one column more
        {0, 16384, 1024, true},    // long and thin, within the budget
        {0, 16385, 1, false},      // wider than any texture
        {2048, 2048, 2048, true},  // a smaller GPU sets both limits
        {2048, 2049, 16, false},  {2048, 1024, 4097, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                     std::to_string(c.gpuSide));
        Image::setGpuMaxTextureSide(c.gpuSide);
        std::string error;
        const auto image = Image::decodePng(blankPng(c.width, c.height), error);
        EXPECT_EQ(image.has_value(), c.decoded) << error;
        // The message is checked too, so that a picture refused for some other reason, such as a
        // malformed file, does not pass as a size refusal.
        if (!c.decoded) {
            EXPECT_NE(error.find("unsupported size"), std::string::npos) << error;
        }
    }
}

TEST_F(ReaderLimitsTest, APictureThatWouldTakeAGibibyteIsRefusedAtOnce) {
    // 16384 x 16384 is 268435456 pixels, a gibibyte at four bytes each. The rows are all zero, so
    // the file itself stays under 64 KiB.
    const Data png = blankPng(16384, 16384);
    ASSERT_LT(png.size(), 64u * 1024);
    // The clock starts after the file is built, so that only the decoding call counts towards the
    // 200 ms.
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(Image::decodePng(png, error));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200))
        << "nothing decoded";
}

TEST_F(ReaderLimitsTest, AChunkClaimingMoreBytesThanTheFileHoldsIsRefusedBeforeLibpngAllocatesIt) {
    Data png = blankPng(4, 4);
    // A text chunk after the header that claims 256 MiB and holds five bytes.
    const std::string lying = bigEndian(std::uint32_t{1} << 28) + "zTXtabcde";
    // Offset 33 is the end of the header chunk: 8 bytes of signature, then 4 of length, 4 of type,
    // 13 of data and 4 of checksum. The new chunk thus lands between IHDR and IDAT.
    png.insert(png.begin() + 33, lying.begin(), lying.end());
    std::string error;
    EXPECT_FALSE(Image::decodePng(png, error));
    EXPECT_NE(error.find("the chunk 'zTXt' claims 268435456 bytes, more than the file holds"),
              std::string::npos)
        << error;
    // The same picture without the inserted chunk must decode, which pins the refusal on that
    // chunk.
    EXPECT_TRUE(Image::decodePng(blankPng(4, 4), error)) << "an honest file still reads: " << error;
}

TEST_F(ReaderLimitsTest, ParticleCountsAreCappedAndNonsenseCountsAreNone) {
    struct Case {
        std::string count;
        int kept;
    };
    // Each count is a whole property list element, so its type varies as well as its value. 1e300
    // does not fit an int, and converting it directly would be undefined, yet the result must be
    // the cap.
    const Case cases[] = {
        {"<integer>40</integer>", 40},
        {"<integer>2000000000</integer>", ParticleSystem::kMaxParticles},
        {"<real>1e300</real>", ParticleSystem::kMaxParticles},
        {"<string>nan</string>", 100},  // not a number: the default
        {"<integer>-7</integer>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::string error;
        const auto root =
            parsePropertyList("<plist><dict><key>totalParticles</key>" + c.count + "</dict></plist>", error);
        ASSERT_TRUE(root) << error;
        const auto config = ParticleSystem::Config::fromPropertyList(*root);
        EXPECT_EQ(config.totalParticles, c.kept);
    }
    // A config filled in by hand never passes through fromPropertyList, so the cap has to hold for
    // the system itself. At this rate a 0.1 second step asks for about 1e29 particles, and the
    // count must stop exactly at the maximum.
    ParticleSystem::Config asked;
    asked.totalParticles = 2'000'000'000;
    asked.emissionRate = 1e30f;
    ParticleSystem* system = ParticleSystem::createWithConfig(asked);
    ASSERT_NE(system, nullptr);
    system->update(0.1f);
    EXPECT_EQ(system->getParticleCount(), static_cast<std::size_t>(ParticleSystem::kMaxParticles));
}

TEST_F(ReaderLimitsTest, SheetFramesOutsideTheirTextureAreSkipped) {
    testsupport::LogCapture log;
    Texture2D* texture = Texture2D::createWithImage(Image(64, 32), PixelFormat::RGBA8888);
    // The rotated key is written only for turned frames; the others leave it out and rely on its
    // absence meaning upright.
    const auto frame = [](const char* name, const char* rect, bool rotated) {
        return std::string("<key>") + name + "</key><dict><key>rect</key><array>" + rect + "</array>" +
               (rotated ? "<key>rotated</key><true/>" : "") + "</dict>";
    };
    // Turns numbers separated by single spaces into real elements. After the last number v lands
    // on the terminating zero, which ends the loop.
    const auto real = [](const char* values) {
        std::string out;
        for (const char* v = values; *v;) {
            const char* end = std::strchr(v, ' ');
            const std::string value = end ? std::string(v, end) : std::string(v);
            out += "<real>" + value + "</real>";
            v = end ? end + 1 : v + value.size();
        }
        return out;
    };
    // The texture is 64 x 32. "whole" fills it exactly and "wide" reaches column 65. A rotated
    // rectangle gives the upright size, so 32 x 64 takes up 64 x 32 and fits, while 64 x 32 takes
    // up 32 x 64 and is too tall.
    const std::string sheet = "<plist><dict><key>frames</key><dict>" +
                              frame("whole", real("0 0 64 32").c_str(), false) +
                              frame("wide", real("1 0 64 32").c_str(), false) +
                              frame("onItsSide", real("0 0 32 64").c_str(), true) +
                              frame("tooTallOnItsSide", real("0 0 64 32").c_str(), true) +
                              frame("negative", real("-1 0 4 4").c_str(), false) +
                              frame("huge", real("0 0 1e30 4").c_str(), false) + "</dict></dict></plist>";
    auto* cache = SpriteFrameCache::getInstance();
    // Loading succeeds although four of the six frames are skipped: a bad frame costs only itself
    // and one log message.
    ASSERT_TRUE(cache->addSpriteFramesWithText(sheet, "limits.plist", texture));
    EXPECT_NE(cache->getSpriteFrameByName("whole"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("onItsSide"), nullptr);
    for (const char* outside : {"wide", "tooTallOnItsSide", "negative", "huge"}) {
        EXPECT_EQ(cache->getSpriteFrameByName(outside), nullptr) << outside;
        EXPECT_TRUE(
            log.contains(std::string("frame '") + outside + "' of 'limits.plist' has no 'rect' inside"));
    }
    // The cache is a shared instance, so the frames are taken out again rather than left for later
    // tests.
    cache->removeSpriteFramesFromFile("limits.plist");
}

}  // namespace
