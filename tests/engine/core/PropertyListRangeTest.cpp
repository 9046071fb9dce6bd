// Numbers in a property list are what the file says or an error: no saturated integers, no
// infinities or NaN for the readers to carry into their sums.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/PropertyList.h"

namespace engine {
namespace {

TEST(PropertyListRange, NumbersOutOfRangeAreErrorsAndStringsOfThemAreNoNumbers) {
    struct Case {
        std::string value;
        bool parses;
        std::string error;
    };
    const Case cases[] = {
        {"<integer>9223372036854775807</integer>", true, ""},
        {"<integer>9223372036854775808</integer>", false, "integer out of range"},
        {"<integer>-99999999999999999999</integer>", false, "integer out of range"},
        {"<real>1e308</real>", true, ""},
        {"<real>1e309</real>", false, "real out of range"},
        {"<real>nan</real>", false, "real out of range"},
        {"<real>-inf</real>", false, "real out of range"},
        {"<real>1e-400</real>", true, ""},  // underflows to zero: still a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string error;
        const auto root = parsePropertyList("<plist>" + c.value + "</plist>", error);
        EXPECT_EQ(root.has_value(), c.parses) << error;
        if (!c.parses) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    const auto strings =
        parsePropertyList("<plist><array><string>inf</string><string>12.5</string></array></plist>", error);
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->asArray()[0].asNumber(-1.0), -1.0);
    EXPECT_EQ(strings->asArray()[1].asNumber(-1.0), 12.5);
}

}  // namespace
}  // namespace engine
