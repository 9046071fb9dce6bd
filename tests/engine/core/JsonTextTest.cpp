// The one reader of JSON from outside: nesting is refused past the limit before RapidJSON
// recurses, brackets inside strings do not count, and bytes RapidJSON would skip are refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonText.h"

namespace engine::json {
namespace {

std::string nested(int levels, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

TEST(JsonText, ReadsUpToTheNestingLimitAndRefusesDeeperTextsBeforeParsing) {
    struct Case {
        std::string name;
        std::string text;
        bool read;
        std::string error;
    };
    const Case cases[] = {
        {"at the limit", nested(kMaxNesting), true, ""},
        {"one level more", nested(kMaxNesting + 1), false, "JSON nested deeper than 512 levels"},
        {"objects count too", std::string(600, '{'), false, "JSON nested deeper than 512 levels"},
        // Deep enough to overflow any stack if it reached the parser; unbalanced, as hostile text is.
        {"a million open brackets", std::string(1'000'000, '['), false, "JSON nested deeper than 512 levels"},
        {"brackets in strings", "[\"" + std::string(2000, '[') + "\"]", true, ""},
        {"escaped quote keeps the string open", "[\"\\\"" + std::string(2000, '{') + "\"]", true, ""},
        {"a NUL ends nothing", std::string("[1]\0[2]", 7), false, "a NUL byte"},
        {"half a byte-order mark", "\xEF\xBB[1]", false, "byte-order mark"},
        {"a whole byte-order mark", "\xEF\xBB\xBF[1]", true, ""},
        {"syntax", "{\"a\":}", false, "JSON error at offset 5: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document document;
        std::string error;
        EXPECT_EQ(parseText(document, c.text, error), c.read) << error;
        if (c.read) continue;
        EXPECT_TRUE(document.IsNull());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine::json
