/*
 * Takes the JSON store through parsing, key paths, saving, reloading and failures. Documents are
 * kept in memory under a file name: parsing or loading puts them there, saving writes a scrambled
 * copy to the writable folder, and unloading drops them so that the next load reads the disk.
 * Tests unload before they load when they want to see what was written and not what memory still
 * holds. Background saves finish on another thread, so waitForSaves() or a foreground save comes
 * before their results are read. The last tests run over the public JSONTestSuite and skip
 * themselves when it is absent.
 */
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "game/data/JsonManager.h"
#include "game/data/ScrambledStorage.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

using data_test::LogCapture;
using data_test::parse;
using data_test::StoreTest;

// Writes a value without any spaces, so {"x": "y"} becomes {"x":"y"}. Members keep their order,
// and a key that occurs twice stays twice, which makes the result usable where trees cannot be
// compared.
std::string compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

constexpr const char* kWalkDocument = R"({"a": {"b": 1}, "list": [10, {"x": "y"}], "n": 5, "s": "str"})";

class KeyPathTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        store().parseJson("walk.json", kWalkDocument);
    }
};

TEST_F(KeyPathTest, WalksMembersAndIndicesAndLogsEveryFailure) {
    struct Case {
        // Steps are separated by commas. A step that begins with # is an index from 0; any other
        // step is a member name.
        std::string keys;
        const char* found;  // compact JSON of the value found; null when the walk fails
        std::vector<std::string> log;
    };
    // A bad index is logged but does not end the walk, which stays where it is. For "a,#9,b", "a"
    // gives {"b":1}, #9 cannot index an object and is passed over, and "b" gives 1. The list has
    // two elements, so #2 and #-1 are both out of range and the list itself is the result. A
    // missing member, a member asked of something that is no object, or an empty step anywhere in
    // the path ends with null.
    const std::vector<Case> cases = {
        {"a,b", "1", {"keys : a,b"}},
        {"list,#1,x", R"("y")", {"keys : list,#1,x"}},
        {"list,#0", "10", {"keys : list,#0"}},
        {"a,#9,b", "1", {"keys : a,#9,b", "is not array or out of bounce for keys : a,#9,b"}},
        {"list,#2",
         R"([10,{"x":"y"}])",
         {"keys : list,#2", "is not array or out of bounce for keys : list,#2"}},
        {"list,#-1",
         R"([10,{"x":"y"}])",
         {"keys : list,#-1", "is not array or out of bounce for keys : list,#-1"}},
        {"list,#x", "10", {"keys : list,#x"}},  // the index reads like atoi: 0
        {",a", nullptr, {"keys : ,a", "error json key ,a"}},
        {"a,,b", nullptr, {"keys : a,,b", "error json key a,,b"}},
        {"a,", nullptr, {"keys : a,", "error json key a,"}},
        {"", nullptr, {"keys : ", "error json key "}},
        {"zz", nullptr, {"keys : zz", "json node for key zz is Null"}},
        {"a,zz", nullptr, {"keys : a,zz", "json node for key a,zz is Null"}},
        {"n,x", nullptr, {"keys : n,x", "is not object for keys : n,x"}},
        {"list,x", nullptr, {"keys : list,x", "is not object for keys : list,x"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.keys);
        LogCapture log;
        const rapidjson::Value* value = store().seekJsonNodeForKeys("walk.json", testCase.keys);
        if (testCase.found == nullptr) {
            EXPECT_EQ(value, nullptr);
        } else {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(compact(*value), testCase.found);
        }
        // The whole log is compared, in order. The "keys :" line is expected on success too, and a
        // failed walk adds exactly one line to it.
        EXPECT_EQ(log.lines, testCase.log);
    }
}

TEST_F(KeyPathTest, WalkOverADocumentThatIsNotThereFindsNothing) {
    LogCapture log;
    // The missing document is logged and then walked like a null one, so a second line about the
    // key follows.
    EXPECT_EQ(store().seekJsonNodeForKeys("missing.json", "a"), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"keys : a", "missing.json Not Exist",
                                                   "json node for key a is Null"}));
}

TEST_F(KeyPathTest, TypedGettersConvertOrAnswerTheirDefault) {
    store().parseJson(
        "typed.json",
        R"({"i": 7, "d": -2.9, "big": 4294967297, "f": 0.25, "s": "text", "t": true, "z": null})");
    struct Case {
        const char* keys;
        std::int32_t asInt;
        float asFloat;
        const char* asString;
        bool asBool;
    };
    // Numbers lose their fraction towards zero, so -2.9 gives -2. 4294967297 is 2^32 + 1, so its
    // low 32 bits are 1. Types are not converted into each other: the number 7 read as a string
    // gives "". The defaults are -1, -1, "" and false, and a JSON null gets them just like a
    // missing key.
    const std::vector<Case> cases = {
        {"i", 7, 7.0f, "", false},
        {"d", -2, -2.9f, "", false},
        {"big", 1, 4294967297.0f, "", false},  // an integer keeps its low 32 bits
        {"f", 0, 0.25f, "", false},
        {"s", -1, -1.0f, "text", false},
        {"t", -1, -1.0f, "", true},
        {"z", -1, -1.0f, "", false},
        {"nothing", -1, -1.0f, "", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.keys);
        LogCapture quiet;
        EXPECT_EQ(store().getIntValueByKeys("typed.json", testCase.keys), testCase.asInt);
        // A float cannot hold 4294967297 and rounds it to 4294967296; the expected value is
        // rounded in the same way.
        EXPECT_FLOAT_EQ(store().getFloatValueByKeys("typed.json", testCase.keys), testCase.asFloat);
        EXPECT_EQ(store().getStringValueByKeys("typed.json", testCase.keys), testCase.asString);
        EXPECT_EQ(store().getBoolValueByKeys("typed.json", testCase.keys), testCase.asBool);
    }

    // One value of the wrong type for each getter. The two number getters share one wording.
    LogCapture log;
    store().getIntValueByKeys("typed.json", "s");
    store().getFloatValueByKeys("typed.json", "t");
    store().getStringValueByKeys("typed.json", "i");
    store().getBoolValueByKeys("typed.json", "s");
    EXPECT_TRUE(log.contains("json node for key: s is Null or noNumber"));
    EXPECT_TRUE(log.contains("json node for key: t is Null or noNumber"));
    EXPECT_TRUE(log.contains("json node for key: i is Null or String"));
    EXPECT_TRUE(log.contains("json node for key: s is Null or noBool"));
}

class JsonStoreTest : public StoreTest {};

TEST_F(JsonStoreTest, SavedDocumentsAreStoredScrambledAndReadBackAsTheSameTree) {
    struct Case {
        std::string name;
        bool pretty;
    };
    const std::string text =
        R"({"IntByTag": {"position": 120}, "names": ["Ada", "Bo"], "ratio": 0.5, "ok": true})";
    for (const auto& testCase : std::vector<Case>{{"QuarrowUserData.json", true},
                                                  {"QuarrowUserData.json", false},
                                                  {"QuarrowResources/project.manifest", true}}) {
        SCOPED_TRACE(testCase.name + (testCase.pretty ? " pretty" : " compact"));
        store().unloadJson(testCase.name);
        store().parseJson(testCase.name, text);
        // The second argument chooses indented or compact text. The third, false here, makes the
        // call return only after the save, so the file can be read at once.
        store().saveJson(testCase.name, testCase.pretty, false);

        const engine::Data onDisk = data_test::readBytes(writable() / testCase.name);
        // The key is derived from the document's name, and restoring below needs that same name.
        const engine::Data key = ScrambledStorage::makeKey(testCase.name);
        ASSERT_GT(onDisk.size(), key.size());
        // The stored bytes must not parse as JSON as they lie on the disk.
        EXPECT_TRUE(parse(engine::toString(onDisk)).HasParseError());
        const std::string restored = engine::toString(ScrambledStorage::restore(testCase.name, onDisk));
        // Indented text puts the first member on a line of its own after four spaces; compact text
        // has no such line break. That is enough to tell the two forms apart.
        EXPECT_EQ(restored.find("\n    \"IntByTag\"") != std::string::npos, testCase.pretty) << restored;

        // Without this step the load below would keep the document in memory and prove nothing
        // about the file.
        store().unloadJson(testCase.name);
        EXPECT_FALSE(store().isLoaded(testCase.name));
        store().loadJson(testCase.name, true);
        EXPECT_EQ(store().getRootNode(testCase.name), parse(text));
    }
}

TEST_F(JsonStoreTest, LoadingPrefersTheWritableCopyOnlyWhenAsked) {
    // Both folders hold the same name with different content, so the value read tells where it
    // came from.
    data_test::writeBytes(resources() / "map.json", std::string(R"({"from": "resources"})"));
    data_test::writeBytes(writable() / "map.json", std::string(R"({"from": "writable"})"));
    struct Case {
        bool preferWritable;
        const char* from;
    };
    for (const auto& testCase : std::vector<Case>{{true, "writable"}, {false, "resources"}}) {
        // The second row would otherwise still see the document loaded by the first.
        store().unloadJson("map.json");
        store().loadJson("map.json", testCase.preferWritable);
        EXPECT_EQ(store().getStringValueByKeys("map.json", "from"), testCase.from);
    }
    // A loaded name is not read again until it is unloaded.
    data_test::writeBytes(resources() / "map.json", std::string(R"({"from": "changed"})"));
    store().loadJson("map.json", false);
    EXPECT_EQ(store().getStringValueByKeys("map.json", "from"), "resources");
}

TEST_F(JsonStoreTest, MissingAndBrokenFilesGiveSafeDocuments) {
    data_test::writeBytes(resources() / "broken.json", std::string(R"({"a": )"));
    LogCapture log;
    store().loadJson("missing.json", true);
    store().loadJson("broken.json", false);
    // Loading logs neither problem. The missing name stays unloaded, while the broken file counts
    // as loaded, with a null root.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(store().isLoaded("missing.json"));
    EXPECT_TRUE(store().isLoaded("broken.json"));
    EXPECT_TRUE(store().getRootNode("broken.json").IsNull());

    rapidjson::Document& missing = store().getRootNode("missing.json");
    EXPECT_TRUE(missing.IsNull());
    // The line comes from asking for the root, not from the load above.
    EXPECT_EQ(log.lines, std::vector<std::string>{"missing.json Not Exist"});
    // A caller who wrote into the shared null document does not leave it behind.
    missing.SetObject();
    EXPECT_TRUE(store().getRootNode("other.json").IsNull());

    // A name that was never loaded has nothing to save, so no file may appear.
    store().saveJson("missing.json", true, false);
    EXPECT_FALSE(data_test::fs::exists(writable() / "missing.json"));
}

TEST_F(JsonStoreTest, CheckAndSaveKeepsOnlyObjectsAndArrays) {
    struct Case {
        const char* text;
        bool stored;
    };
    // 5 and "text" are valid JSON but neither object nor array; "[1, 2" does not parse. All three
    // must be refused alike.
    const std::vector<Case> cases = {
        {"[1, 2]", true}, {R"({"version": "1.2"})", true}, {"5", false}, {"\"text\"", false},
        {"[1, 2", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        // A file left by an earlier row would hide that a refused text writes nothing.
        data_test::fs::remove(writable() / "project.manifest");
        // Gives the name an older document in memory only, which a refused text has to leave in
        // place.
        store().parseJson("project.manifest", R"({"version": "1.0"})");
        LogCapture log;
        store().checkAndSaveJsonFromString("project.manifest", testCase.text);
        EXPECT_TRUE(log.lines.empty());
        if (testCase.stored) {
            // The file holds the given text byte for byte, neither scrambled nor formatted anew:
            // "[1, 2]" keeps its space.
            EXPECT_EQ(engine::toString(data_test::readBytes(writable() / "project.manifest")), testCase.text);
            EXPECT_EQ(store().getRootNode("project.manifest"), parse(testCase.text));
        } else {
            EXPECT_FALSE(data_test::fs::exists(writable() / "project.manifest"));
            EXPECT_EQ(store().getRootNode("project.manifest"), parse(R"({"version": "1.0"})"));
        }
    }
}

TEST_F(JsonStoreTest, WriteJsonSavesAPlaceholderWithoutKeepingIt) {
    store().writeJson("newData.json");
    EXPECT_FALSE(store().isLoaded("newData.json"));
    // The file is read from disk, as the store does not keep the document. Its description
    // contains the file's own name.
    EXPECT_EQ(parse(readSaved("newData.json")), parse(R"({"description": "newData.json data"})"));
}

TEST_F(JsonStoreTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    store().parseJson("QuarrowUserData.json", R"({"coin": 1})");
    // This first save still uses the ordinary writer and creates the copy that has to survive.
    store().saveJson("QuarrowUserData.json", true, false);
    store().getRootNode("QuarrowUserData.json")["coin"].SetInt(2);
    // A writer reports failure by returning false and leaving the reason in its last argument; the
    // store puts that reason at the end of its log line.
    store().setFileWriter([](const engine::Data&, const std::string&, std::string& reason) {
        reason = "the disk is full";
        return false;
    });

    LogCapture log;
    store().saveJson("QuarrowUserData.json", true, false);
    EXPECT_TRUE(log.contains("QuarrowUserData.json not saved, the previous copy is kept: the disk is full"));
    // Memory already holds 2, but the file must still say 1.
    EXPECT_EQ(parse(readSaved("QuarrowUserData.json")), parse(R"({"coin": 1})"));
    EXPECT_EQ(store().lastSaveOutcome("QuarrowUserData.json"), false);

    // A document JSON cannot express is not written at all (a truncated text would be worse).
    store().setFileWriter({});
    // The failing writer is gone, so only the value can stop this save: JSON has no way to write
    // infinity.
    store().getRootNode("QuarrowUserData.json")["coin"].SetDouble(std::numeric_limits<double>::infinity());
    store().saveJson("QuarrowUserData.json", true, false);
    EXPECT_TRUE(log.contains("QuarrowUserData.json holds a value JSON cannot express"));
    // Still the coin of the very first save, after two saves that failed for different reasons.
    EXPECT_EQ(parse(readSaved("QuarrowUserData.json")), parse(R"({"coin": 1})"));
}

TEST_F(JsonStoreTest, BackgroundSaveWritesFromItsOwnCopies) {
    store().parseJson("stats.json", R"({"topSpeed": 9})");
    // The last argument, true, hands the work to the save thread and lets the test go on at once.
    store().saveJson("stats.json", false, true);
    // The save thread owns copies: the document may change or go at once.
    store().unloadJson("stats.json");
    // Must come before the file and the outcome are read, as the write may not have happened yet.
    store().waitForSaves();
    EXPECT_EQ(parse(readSaved("stats.json")), parse(R"({"topSpeed": 9})"));
    EXPECT_EQ(store().lastSaveOutcome("stats.json"), true);
}

TEST_F(JsonStoreTest, BackgroundSavesEndWithTheNewestTextAndAForegroundSaveComesAfterThem) {
    // A writer slow enough that the saves pile up behind the first one.
    std::vector<std::string> written;
    // The writer fills the vector during saves that may run on the save thread. The test therefore
    // reads it only after waitForSaves() or after a foreground save.
    store().setFileWriter(
        [&written](const engine::Data& bytes, const std::string& path, std::string& reason) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Turns the scrambled bytes back into text, so that each entry names the save it came
            // from, such as "[17]".
            written.push_back(engine::toString(ScrambledStorage::restore("counter.json", bytes)));
            return engine::FileUtils::getInstance()->writeDataToFile(bytes, path, reason);
        });
    // Each save holds its own number, so the entries show which saves were written and in which
    // order.
    for (int i = 1; i <= 50; ++i) {
        store().parseJson("counter.json", "[" + std::to_string(i) + "]");
        store().saveJson("counter.json", false, true);
    }
    store().waitForSaves();
    ASSERT_FALSE(written.empty());
    // Relies on the loop being faster than the writer, which spends at least 2 ms on each file.
    // Fifty full writes would take 100 ms or more.
    EXPECT_LT(written.size(), 50u) << "texts that waited behind a newer one are not written";
    EXPECT_EQ(written.back(), "[50]");
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end(),
                               [](const std::string& a, const std::string& b) {
                                   // Compares numbers, since as texts "[10]" would come before
                                   // "[9]". Cutting off the bracket leaves "10]", and stoi stops
                                   // at the closing one.
                                   return std::stoi(a.substr(1)) < std::stoi(b.substr(1));
                               }))
        << "never an older text after a newer one";
    EXPECT_EQ(parse(readSaved("counter.json")), parse("[50]"));

    store().parseJson("counter.json", "[51]");
    store().saveJson("counter.json", false, true);
    store().parseJson("counter.json", "[52]");
    store().saveJson("counter.json", false, false);
    // Whether "[51]" was written or dropped is left open; only "[52]" has to be last.
    EXPECT_EQ(written.back(), "[52]") << "the foreground save waited for the background one";
    EXPECT_EQ(parse(readSaved("counter.json")), parse("[52]"));
}

// Lists the suite files whose names begin with the given letter and an underscore: y for texts a
// parser must accept, n for those it must refuse, i for those where it may do either. Returns an
// empty list when the folder does not exist.
std::vector<data_test::fs::path> suiteCases(char kind) {
    std::vector<data_test::fs::path> found;
    const data_test::fs::path folder = "/work/shared/testdata/JSONTestSuite/test_parsing";
    if (!data_test::fs::is_directory(folder)) return found;
    for (const auto& entry : data_test::fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 2 && name[0] == kind && name[1] == '_') found.push_back(entry.path());
    }
    // A directory is listed in no fixed order; sorting makes each run go through the files in the
    // same one.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(JsonStoreTest, ValidDocumentsOfThePublicSuiteSurviveASaveAndReload) {
    const auto cases = suiteCases('y');
    // With no files the loop would pass without checking anything, so the test is reported as
    // skipped instead.
    if (cases.empty()) GTEST_SKIP() << "JSONTestSuite not found";
    for (const auto& path : cases) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = engine::toString(data_test::readBytes(path));
        store().parseJson("suite.json", text);
        store().saveJson("suite.json", true, false);
        // Makes the load below read the saved file, so the comparison covers writing and reading
        // and not just the first parse.
        store().unloadJson("suite.json");
        store().loadJson("suite.json", true);
        // Compared as text: tree equality is undefined for objects with a key twice.
        EXPECT_EQ(compact(store().getRootNode("suite.json")), compact(parse(text)));
    }
}

TEST_F(JsonStoreTest, InvalidDocumentsOfThePublicSuiteGiveANullRoot) {
    const auto cases = suiteCases('n');
    if (cases.empty()) GTEST_SKIP() << "JSONTestSuite not found";
    for (const auto& path : cases) {
        SCOPED_TRACE(path.filename().string());
        // One name serves for all texts, so each parse also has to replace the result of the one
        // before it.
        store().parseJson("suite.json", engine::toString(data_test::readBytes(path)));
        EXPECT_TRUE(store().getRootNode("suite.json").IsNull());
    }
}

// Either way is allowed for these; what matters is a safe result, whatever the bytes.
TEST_F(JsonStoreTest, UndecidedDocumentsOfThePublicSuiteAreReadOrRefusedSafely) {
    const auto cases = suiteCases('i');
    if (cases.empty()) GTEST_SKIP() << "JSONTestSuite not found";
    for (const auto& path : cases) {
        SCOPED_TRACE(path.filename().string());
        store().parseJson("suite.json", engine::toString(data_test::readBytes(path)));
        // A refused text has a null root, and null has to come back after the reload too, so one
        // comparison covers both outcomes. The type is copied here because unloading removes the
        // document.
        const rapidjson::Type parsed = store().getRootNode("suite.json").GetType();
        store().saveJson("suite.json", false, false);
        store().unloadJson("suite.json");
        store().loadJson("suite.json", true);
        // Not the same tree: huge numbers may move by a unit in the last place on the way.
        EXPECT_EQ(store().getRootNode("suite.json").GetType(), parsed);
    }
}

}  // namespace
