/*
 * Checks the exact text that a JsonLinesWriter hands to its sink: how numbers are rounded, how
 * strings are escaped and how lines are stamped. A helper collects what the sink receives while a
 * callback writes, and the tests compare whole lines, so key order, spacing and the closing
 * newline count as much as the values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "apps/quarrow-sim/JsonLines.h"

namespace sim {
namespace {

// The writer lives only for this call and its sink refers to the local list, so the callback must
// not keep the writer.
std::vector<std::string> written(const std::function<void(JsonLinesWriter&)>& write) {
    std::vector<std::string> lines;
    JsonLinesWriter writer([&lines](std::string_view line) { lines.emplace_back(line); });
    write(writer);
    return lines;
}

struct NumberCase {
    double value;
    const char* text;
};

TEST(JsonLines, NumbersAreRoundedAndNeverInvalid) {
    // Four decimals are kept and trailing zeros dropped: 1/60 = 0.01666... gives 0.0167, 2.50004
    // gives 2.5. A tiny negative becomes 0 without its sign, and NaN and the infinities, which
    // JSON cannot express, become null.
    const std::vector<NumberCase> cases = {
        {0.0, "0"},
        {3.0, "3"},
        {-12.0, "-12"},
        {1.0 / 60.0, "0.0167"},
        {static_cast<double>(0.1f), "0.1"},
        {2.50004, "2.5"},
        {-0.00004, "0"},
        {123456.78901, "123456.789"},
        {1e12, "1000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const NumberCase& c : cases) {
        const auto lines = written([&c](JsonLinesWriter& w) { w.write(JsonLine("n").add("v", c.value)); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("{\"type\":\"n\",\"v\":") + c.text + "}\n") << c.value;
    }
}

TEST(JsonLines, StringsAreEscapedAndKeptInUtf8) {
    const auto lines = written([](JsonLinesWriter& w) {
        w.write(JsonLine("event").add("name", "say \"hi\"\n\\ now").add("text", "深度 ≥ 10 м"));
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "{\"type\":\"event\",\"name\":\"say \\\"hi\\\"\\n\\\\ now\",\"text\":\"深度 ≥ 10 м\"}\n");
}

TEST(JsonLines, EveryLineIsStampedInOrderOfAdding) {
    std::int64_t frame = 0;
    const auto lines = written([&frame](JsonLinesWriter& w) {
        w.setStampSource([&frame] { return JsonLinesWriter::Stamp{frame, frame / 60.0}; });
        w.write(JsonLine("a").add("z", 1).add("b", true).add("m", "x"));
        // The stamp is read anew for the second line: 90 / 60 = 1.5 seconds.
        frame = 90;
        rapidjson::Document nested;
        JsonLine line("b");
        rapidjson::Value list(rapidjson::kArrayType);
        // Values take their memory from the line's own allocator, so they live as long as the
        // line.
        list.PushBack(jsonNumber(0.5), line.allocator());
        list.PushBack(jsonString("s", line.allocator()), line.allocator());
        line.add("list", list);
        w.write(line);
        EXPECT_EQ(w.linesWritten(), 2);
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"frame\":0,\"t\":0,\"type\":\"a\",\"z\":1,\"b\":true,\"m\":\"x\"}\n");
    EXPECT_EQ(lines[1], "{\"frame\":90,\"t\":1.5,\"type\":\"b\",\"list\":[0.5,\"s\"]}\n");
}

}  // namespace
}  // namespace sim
