/*
 * Checks the text SimpleJsonObject builds from keys and values added one by one. Each case fills a
 * fresh object, and its text is read only after the build function has returned, so it must not
 * depend on anything local to that function.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "game/data/SimpleJsonObject.h"

namespace {

TEST(SimpleJsonObjectTest, GivesCompactTextWithMembersInCallOrder) {
    struct Case {
        const char* title;
        std::function<void(SimpleJsonObject&)> build;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"nothing added", [](SimpleJsonObject&) {}, "{}"},
        {"a string and then an integer",
         [](SimpleJsonObject& object) {
             object.addKeyValue("a", "x");
             object.addKeyValue("b", 3);
         },
         R"({"a":"x","b":3})"},
        {"a key added twice is there twice",
         [](SimpleJsonObject& object) {
             object.addKeyValue("uid", std::string("first"));
             object.addKeyValue("uid", -1);
         },
         R"({"uid":"first","uid":-1})"},
        {"texts are escaped",
         [](SimpleJsonObject& object) { object.addKeyValue("say \"hi\"", "line\nbreak"); },
         R"({"say \"hi\"":"line\nbreak"})"},
        {"a value that outlives its own document",
         [](SimpleJsonObject& object) {
             // This document and its allocator die when the function returns, before getString is
             // called. The name is too long for RapidJSON's inline strings, so a value still
             // pointing into that allocator would dangle.
             rapidjson::Document source;
             source.Parse(R"({"list": [1, {"name": "a name long enough to be allocated"}]})");
             object.addKeyValue("info", std::move(source["list"]));
             // The move leaves a null behind; the member itself stays.
             EXPECT_TRUE(source["list"].IsNull());
         },
         R"({"info":[1,{"name":"a name long enough to be allocated"}]})"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        SimpleJsonObject object;
        testCase.build(object);
        EXPECT_EQ(object.getString(), testCase.text);
    }
}

}  // namespace
