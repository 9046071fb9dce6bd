/*
 * Checks which analytics calls TraceMsgSender makes, and in which order. A recording SDK turns
 * each reporting call into one line of text, so a whole sequence is compared as a single list. The
 * fixture installs that SDK before a test and removes it afterwards, because the sender holds it
 * in static state that would otherwise reach the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/online/TraceMsgSender.h"

namespace {

// One line per SDK call, in the order made.
class RecordingSdk final : public AnalyticsSdk {
public:
    std::vector<std::string> lines;

    void onEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override {
        // Only the number of parameters is kept, so a line ending in "(0 parameters)" proves that
        // the event carried none.
        lines.push_back("event " + name + " (" + std::to_string(parameters.size()) + " parameters)");
    }
    void onMissionBegin(const std::string& mission) override { lines.push_back("mission begin " + mission); }
    void onMissionCompleted(const std::string& mission) override {
        lines.push_back("mission completed " + mission);
    }
    void onChargeRequest(const std::string& orderId, const std::string& item, double amount,
                         const std::string& currency, double virtualAmount,
                         const std::string& paymentType) override {
        // std::to_string prints a double with six decimals, which is why an amount of 1 is
        // expected as "1.000000".
        lines.push_back("charge request " + orderId + " " + item + " " + std::to_string(amount) + " " +
                        currency + " " + std::to_string(virtualAmount) + " " + paymentType);
    }
    void onChargeSuccess(const std::string& orderId) override {
        lines.push_back("charge success " + orderId);
    }
    std::string getDeviceId() override { return "device-7"; }
};

class TraceMsgSenderTest : public ::testing::Test {
protected:
    void SetUp() override { TraceMsgSender::setAnalyticsSdk(sdk); }
    void TearDown() override { TraceMsgSender::setAnalyticsSdk(nullptr); }
    std::shared_ptr<RecordingSdk> sdk = std::make_shared<RecordingSdk>();
};

TEST_F(TraceMsgSenderTest, AMomentIsAMissionBegunAndCompletedThenAnEvent) {
    for (const std::string name : {"gift_file_1", "first Play", "mission completed"}) {
        SCOPED_TRACE(name);
        // One recorder serves all three names, so the lines of the previous name must go first.
        sdk->lines.clear();
        TraceMsgSender::gotProp(name);
        EXPECT_EQ(sdk->lines, (std::vector<std::string>{"mission begin " + name, "mission completed " + name,
                                                        "event " + name + " (0 parameters)"}));
    }
}

TEST_F(TraceMsgSenderTest, ABombIsAChargePaidByAnAdOrderedByDeviceAndCount) {
    // The order id is the device id followed directly by the count: "device-7" and 12 give
    // "device-712".
    TraceMsgSender::useBomb(12);
    EXPECT_EQ(sdk->lines, (std::vector<std::string>{
                              "charge request device-712 Bomb 1.000000 CNY 1.000000 AD",
                              "charge success device-712",
                              "event Bomb (0 parameters)",
                          }));
}

TEST_F(TraceMsgSenderTest, WithoutAnSdkNothingIsReported) {
    // The fixture still owns the recorder after this, so its list can be read to show that nothing
    // arrived.
    TraceMsgSender::setAnalyticsSdk(nullptr);
    TraceMsgSender::gotProp("gift");
    TraceMsgSender::useBomb(1);
    EXPECT_TRUE(sdk->lines.empty());
}

}  // namespace
