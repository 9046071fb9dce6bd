/*
 * Checks which texts JsonText::parse accepts and what JsonText::write gives back. The refused ones
 * nest deeper than 512 levels or carry a NUL, half a byte-order mark or text after the value, and
 * a refusal must also leave the document handed in null.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <limits>
#include <string>
#include <vector>

#include "game/data/JsonText.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTextTest, RefusesWhatWouldBeMisreadOrOverflowTheStack) {
    struct Case {
        const char* title;
        std::string text;
        bool parses;
    };
    // The explicit lengths 4 and 7 keep the NUL inside the text; a std::string made from the bare
    // literal would end before it, and the first of the two would parse as a plain 123.
    const std::vector<Case> cases = {
        {"an object", R"({"a": [1, 2]})", true},
        {"512 levels", nested(512), true},
        {"513 levels", nested(513), false},
        {"100000 open arrays", std::string(100000, '['), false},
        {"brackets inside strings do not nest",
         "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", true},
        {"a whole byte-order mark", "\xEF\xBB\xBF{}", true},
        {"a partial byte-order mark", "\xEF\xBB{}", false},
        {"a NUL after the value", std::string("123\0", 4), false},
        {"a NUL inside a string", std::string("[\"a\0b\"]", 7), false},
        {"trailing garbage", "{} x", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        data_test::LogCapture log;
        rapidjson::Document document;
        // Starts as an object so that the null after a refusal can only come from parse.
        document.SetObject();
        EXPECT_EQ(JsonText::parse(document, testCase.text), testCase.parses);
        if (!testCase.parses) {
            EXPECT_TRUE(document.IsNull());
        }
    }
}

TEST(JsonTextTest, WritesPrettyWithFourSpacesOrCompact) {
    rapidjson::Document document;
    JsonText::parse(document, R"({"a": [1], "b": "x"})");
    EXPECT_EQ(JsonText::write(document, false), R"({"a":[1],"b":"x"})");
    EXPECT_EQ(JsonText::write(document, true), "{\n    \"a\": [\n        1\n    ],\n    \"b\": \"x\"\n}");

    // JSON has no NaN, so write refuses the whole document.
    document["a"][0].SetDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(JsonText::write(document, true), std::nullopt);
}

}  // namespace
