/*
 * Pins the stored form of scrambled files byte for byte: a key derived from the base name, a body
 * XORed with it and a trailer made from the key alone. Restoring gives back the text of a file
 * stored under the same base name and passes other bytes through unchanged, so plain and stored
 * files can lie side by side. The last test checks that ordinary file reads do the same once the
 * reader is installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/ScrambledStorage.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

using data_test::StoreTest;

engine::Data bytes(std::initializer_list<int> values) {
    engine::Data data;
    for (int value : values) data.push_back(static_cast<std::uint8_t>(value));
    return data;
}

std::string text(const engine::Data& data) { return engine::toString(data); }

// The keys are pinned: files saved by earlier versions must stay readable.
TEST(ScrambledStorageKey, IsBuiltFromTheBaseNameWithSignedMeans) {
    struct Case {
        const char* name;
        engine::Data key;
    };
    // Worked through for abcd: 100 and 97 give 98, 99 and the new 98 give 98, 98 and 98 give 98,
    // 97 and 98 give 97, halves dropped. Folders do not count, so a file read by another path
    // keeps its key.
    const std::vector<Case> cases = {
        // "dcba" reversed; every byte the mean of itself and the byte three further on, where
        // the last ones wrap around to bytes already replaced.
        {"abcd", bytes({98, 98, 98, 97})},
        {"configs/abcd", bytes({98, 98, 98, 97})},
        {"C:\\saves\\abcd", bytes({98, 98, 98, 97})},
        // Signed bytes, and a negative odd sum truncated toward zero (-159 / 2 is -79, not -80).
        {"\x81\x80\x01\x01", bytes({0xC1, 0xE1, 0xB1, 0x99})},
        {"x", bytes({'x'})},
        {"folder/", bytes({})},
        {"", bytes({})},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ScrambledStorage::makeKey(testCase.name), testCase.key);
    }
}

TEST(ScrambledStorageForm, IsTheKeyedBodyFollowedByTheTrailer) {
    // Key of "abcd" is 98 98 98 97; the trailer is key[i] ^ key[3 - i].
    const engine::Data stored = ScrambledStorage::scramble("abcd", "{}{}{");
    // The fifth byte starts the key over with 98. In the trailer 98 ^ 97 gives 3 at both ends and
    // 98 ^ 98 gives 0 between them.
    const engine::Data expected = bytes({'{' ^ 98, '}' ^ 98, '{' ^ 98, '}' ^ 97, '{' ^ 98, 3, 0, 0, 3});
    EXPECT_EQ(stored, expected);
}

TEST(ScrambledStorageForm, RestoresStoredBytesAndPassesEverythingElseThrough) {
    struct Case {
        const char* title;
        std::string name;
        engine::Data onDisk;
        std::string expected;
    };
    const std::string document = R"({"IntByTag": {"position": 120}})";
    const engine::Data png = bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D});
    // An empty text is stored as the trailer alone. The short plain file has 2 bytes against the
    // 20 of its key, too few to hold a trailer.
    const std::vector<Case> cases = {
        {"a stored document", "QuarrowUserData.json",
         ScrambledStorage::scramble("QuarrowUserData.json", document), document},
        {"a stored document read by its full path", "/data/app/QuarrowUserData.json",
         ScrambledStorage::scramble("QuarrowUserData.json", document), document},
        {"an empty stored file", "map.json", ScrambledStorage::scramble("map.json", ""), ""},
        {"a one-letter name", "a", ScrambledStorage::scramble("a", "[1]"), "[1]"},
        {"a plain document", "map.json", engine::toData(document), document},
        {"a file shorter than its key", "QuarrowUserData.json", engine::toData("{}"), "{}"},
        {"a binary file", "picture.png", png, text(png)},
        {"bytes stored for another base name", "prop.json", ScrambledStorage::scramble("map.json", document),
         text(ScrambledStorage::scramble("map.json", document))},
        {"a name without a base name stores plain bytes", "folder/",
         ScrambledStorage::scramble("folder/", "[]"), "[]"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        EXPECT_EQ(text(ScrambledStorage::restore(testCase.name, testCase.onDisk)), testCase.expected);
    }
}

class FileReaderTest : public StoreTest {};

TEST_F(FileReaderTest, EveryFileReadOfTheAppRestoresStoredFiles) {
    const std::string document = R"({"words": ["dig", "deeper"]})";
    // One file is stored and one is plain, and the reader has to cope with both.
    data_test::writeBytes(resources() / "i18n.json", ScrambledStorage::scramble("i18n.json", document));
    data_test::writeBytes(resources() / "sounds" / "sounds.json", document);
    ScrambledStorage::installFileReader();

    EXPECT_EQ(files().getStringFromFile("i18n.json"), document);
    EXPECT_EQ(files().getStringFromFile("sounds/sounds.json"), document);
    EXPECT_EQ(files().getStringFromFile((resources() / "i18n.json").string()), document);
}

}  // namespace
