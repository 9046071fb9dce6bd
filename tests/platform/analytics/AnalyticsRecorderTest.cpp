// The analytics stand-in: one JSON line per call, appended, readable by any JSON reader.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

#include "desktop/DesktopTestSupport.h"
#include "platform/analytics/AnalyticsRecorder.h"

namespace platform_test {
namespace {

// Runs recorders through their calls, then reads the file back and parses each line with RapidJSON
// as a document of its own. The fixture's lines() finds the file in the desktop fixture's folder,
// and the test compares the records, in the order of the calls, with a table of call names and
// text members.
class AnalyticsRecorderTest : public DesktopFixture {
protected:
    std::vector<std::string> lines() const {
        std::ifstream in(folder() / platform::kAnalyticsFile);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }
};

TEST_F(AnalyticsRecorderTest, AppendsEveryCallAsOneJsonLine) {
    {
        platform::AnalyticsRecorder recorder("device-1");
        recorder.onMissionBegin("first Play");
        recorder.onMissionCompleted("first Play");
        recorder.onEvent("first Play", {{"depth", "12"}, {"quote \"and\"\nline", "ünï"}});
        recorder.onChargeRequest("device-13", "Bomb", 1.0, "CNY", 1.0, "AD");
        recorder.onChargeSuccess("device-13");
    }
    // The block above ends the first recorder's life before this temporary one opens the same
    // file. It adds a start and an event, so 6 lines from the first and 2 from this one make the 8
    // rows below.
    platform::AnalyticsRecorder("device-1").onEvent("Bomb", {});

    const struct {
        const char* call;
        std::vector<std::pair<const char*, const char*>> texts;
    } expected[] = {
        {"start", {{"deviceId", "device-1"}}},
        {"missionBegin", {{"mission", "first Play"}}},
        {"missionCompleted", {{"mission", "first Play"}}},
        {"event", {{"name", "first Play"}}},
        {"chargeRequest",
         {{"orderId", "device-13"}, {"item", "Bomb"}, {"currency", "CNY"}, {"paymentType", "AD"}}},
        {"chargeSuccess", {{"orderId", "device-13"}}},
        {"start", {{"deviceId", "device-1"}}},
        {"event", {{"name", "Bomb"}}},
    };
    const auto all = lines();
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(all.size(), std::size(expected)) << "a second recorder appends to the same file";
    for (std::size_t i = 0; i < all.size(); ++i) {
        rapidjson::Document line;
        line.Parse(all[i].c_str());
        ASSERT_FALSE(line.HasParseError()) << all[i];
        EXPECT_TRUE(line["time"].IsInt64());
        EXPECT_STREQ(line["call"].GetString(), expected[i].call);
        for (const auto& [key, value] : expected[i].texts)
            EXPECT_STREQ(line[key].GetString(), value) << all[i];
    }
    rapidjson::Document event;
    // Index 3 is the first event, after start and the two mission lines. Its key holds quotes and
    // a newline: written unescaped, the newline would split the record in two for getline.
    event.Parse(all[3].c_str());
    EXPECT_STREQ(event["parameters"]["quote \"and\"\nline"].GetString(), "ünï");
    rapidjson::Document charge;
    charge.Parse(all[4].c_str());
    EXPECT_DOUBLE_EQ(charge["amount"].GetDouble(), 1.0);
    EXPECT_DOUBLE_EQ(charge["virtualAmount"].GetDouble(), 1.0);
}

}  // namespace
}  // namespace platform_test
