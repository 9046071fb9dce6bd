// The desktop app's wiring: the game's bridge answered by the desktop services, whose callbacks
// come back through javaCallBack to the game's handler on the engine thread.
#ifdef QUARROW_HAVE_GAME_BRIDGE

#include <gtest/gtest.h>

#include "desktop/DesktopTestSupport.h"
#include "game/base/SdkBridge.h"

namespace platform_test {
namespace {

// Joins both ends in the constructor: SDK calls go through the backend to the desktop services,
// and their callbacks return through javaCallBack to the handler that fills received. The test
// then plays the replay flow, with one host step between the requests and their callbacks. The
// bridge's state outlives a fixture, so it is reset before and after each test.
class DesktopBridgeWiringTest : public DesktopFixture {
protected:
    DesktopBridgeWiringTest() {
        sdk::resetForTesting();
        platform::DesktopSettings settings;
        settings.restart = [this](const std::vector<std::string>& arguments) {
            restarts.push_back(arguments);
        };
        desktop = std::make_shared<platform::DesktopServices>(
            std::move(settings), ui,
            [](const std::string& name, const std::string& data) { javaCallBack(name, data); });
        // Holds its own shared pointer, so the services live at least as long as the bridge keeps
        // this function.
        sdk::setBackend([d = desktop](const std::string& command, const std::string& argument) {
            return d->call(command, argument);
        });
        SDK_Set_CallBack(
            [this](const std::string& name, const std::string& data) { received.emplace_back(name, data); });
    }
    // The registered handler captures this fixture and must not stay behind once it is destroyed.
    ~DesktopBridgeWiringTest() override { sdk::resetForTesting(); }

    std::shared_ptr<platform::DesktopServices> desktop;
    std::vector<Callback> received;
};

TEST_F(DesktopBridgeWiringTest, ReplayFlowReachesTheHandlerAndRestarts) {
    SDK_Call("UnityAdsInit", "");
    EXPECT_EQ(SDK_Call("showVideoAD", "video"), "isReady");
    SDK_Call("comfirmDialog", R"({"key":"replayDialog","title":"t","msg":"m","cancel":"c","confirm":"o"})");
    EXPECT_TRUE(received.empty());
    host.step();
    // Both callbacks arrive in the same step, in the order in which they were asked for.
    EXPECT_EQ(received, (std::vector<Callback>{{"videoADClosed", "completed"}, {"replayDialog", "confirm"}}));
    SDK_Call("reboot", "");
    EXPECT_EQ(restarts.size(), 1u);
}

}  // namespace
}  // namespace platform_test

#endif
