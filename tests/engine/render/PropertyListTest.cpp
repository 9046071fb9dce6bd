// The XML property-list reader behind sheets and particle files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PropertyList.h"

namespace {

using namespace engine;

TEST(PropertyListTest, ReadsEveryValueKind) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment -->
<dict>
  <key>name</key><string>a &amp; b &lt;&#x4E2D;&#65;&gt;</string>
  <key>count</key><integer> -12 </integer>
  <key>ratio</key><real>0.25</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>empty</key><string/>
  <key>list</key><array><integer>1</integer><dict/><array/></array>
</dict>
</plist>)";
    std::string error;
    const auto root = parsePropertyList(xml, error);
    ASSERT_TRUE(root) << error;
    // The character references decode to UTF-8. The expected literal is split because "\xAD"
    // followed directly by "A" would be read as one longer hex escape.
    EXPECT_EQ(root->string("name"),
              "a & b <\xE4\xB8\xAD"
              "A>");
    // The blanks around -12 in the text must not make it unreadable.
    EXPECT_EQ(root->number("count"), -12);
    EXPECT_EQ(root->number("ratio"), 0.25);
    EXPECT_TRUE(root->boolean("on"));
    // The default passed is true, so false can only have come from the file.
    EXPECT_FALSE(root->boolean("off", true));
    // A self-closed string is present and empty, which differs from a missing key.
    EXPECT_TRUE(root->find("empty")->isString());
    const auto& list = root->find("list")->asArray();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[1].isDict());
    EXPECT_TRUE(list[2].isArray());
    EXPECT_EQ(root->find("missing"), nullptr);
    EXPECT_EQ(root->number("missing", 7), 7);
}

// The reason is matched as a fragment, and each message must also begin with "line ". The number
// itself is not compared.
TEST(PropertyListTest, MalformedTextIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        std::string xml;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "expected an element"},
        {"unclosed dict", "<plist><dict><key>a</key><integer>1</integer>", "expected <key> or </dict>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", "unexpected </dict>"},
        {"value without key", "<plist><dict><integer>1</integer></dict></plist>", "expected <key>"},
        {"bad integer", "<plist>\n<integer>1x</integer></plist>", "not an integer"},
        {"unknown element", "<plist><banana/></plist>", "unknown element"},
        {"bad entity", "<plist><string>&nope;</string></plist>", "unreadable text"},
        {"mismatched close", "<plist><string>a</real></plist>", "expected </string>"},
        {"trailing text", "<plist><true/></plist><plist/>", "text after the end"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parsePropertyList(c.xml, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind("line ", 0), 0u) << c.name << ": " << error;
    }
}

TEST(PropertyListTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
    // None of the arrays is closed. The depth limit has to stop the parser on the way down, before
    // it could reach the end of the text and complain about a missing close.
    std::string xml = "<plist>";
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    std::string error;
    EXPECT_FALSE(parsePropertyList(xml, error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

}  // namespace
