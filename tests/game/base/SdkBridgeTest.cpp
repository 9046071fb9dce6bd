// The bridge's contract: commands to the installed backend, one replaceable handler, callbacks
// dropped before it exists, and callbacks from other threads moved to the engine thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "game/base/SdkBridge.h"

namespace {

struct Received {
    std::string handler;
    std::string name;
    std::string data;
    std::thread::id thread;
    // Leaves the thread out, so expected values can give it as {}. The test that cares about
    // threads checks that field by itself.
    bool operator==(const Received& other) const {
        return handler == other.handler && name == other.name && data == other.data;
    }
};

class SdkBridgeTest : public ::testing::Test {
protected:
    SdkBridgeTest() { sdk::resetForTesting(); }
    // The installed handler may point to this fixture. Resetting in the destructor body removes it
    // before the members, received among them, are destroyed.
    ~SdkBridgeTest() override { sdk::resetForTesting(); }

    sdk::CallBack recorder(std::string label) {
        return [this, label](const std::string& name, const std::string& data) {
            received.push_back({label, name, data, std::this_thread::get_id()});
        };
    }

    // Joins before returning, so the callback has been handed over by then. Successive calls
    // therefore queue in a fixed order, and received is never touched by two threads at once.
    static void fromAnotherThread(const std::string& name, const std::string& data) {
        std::thread platformThread([&] { javaCallBack(name, data); });
        platformThread.join();
    }

    engine::HeadlessHost host;
    std::vector<Received> received;
};

TEST_F(SdkBridgeTest, CommandsGoToTheBackendAndAnswerEmptyWithoutOne) {
    EXPECT_EQ(SDK_Call("uid", ""), "");
    std::vector<std::pair<std::string, std::string>> sent;
    sdk::setBackend([&](const std::string& command, const std::string& argument) {
        sent.emplace_back(command, argument);
        return command == "uid" ? std::string("device-7") : std::string();
    });
    EXPECT_EQ(SDK_Call("uid", ""), "device-7");
    EXPECT_EQ(SDK_Call("reportScore", "DigDepth#120"), "");
    // An empty command is passed on like any other, as the list of sent pairs confirms; the bridge
    // does not filter it.
    EXPECT_EQ(SDK_Call("", ""), "");
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{
                        {"uid", ""}, {"reportScore", "DigDepth#120"}, {"", ""}}));
    // An empty function uninstalls the backend, and commands answer with an empty string again.
    sdk::setBackend({});
    EXPECT_EQ(SDK_Call("uid", ""), "");
}

TEST_F(SdkBridgeTest, CallbacksBeforeAHandlerAreDroppedForGood) {
    javaCallBack("replayDialog", "confirm");
    fromAnotherThread("videoADClosed", "completed");
    EXPECT_FALSE(sdk::hasCallBack());
    SDK_Set_CallBack(recorder("first"));
    // Gives the callback from the other thread several frames in which to turn up, which shows
    // that it was dropped and not merely delayed.
    host.step(3);
    EXPECT_TRUE(received.empty());

    javaCallBack("replayDialog", "confirm");
    EXPECT_EQ(received, (std::vector<Received>{{"first", "replayDialog", "confirm", {}}}))
        << "on the engine thread the handler runs before javaCallBack returns";
}

TEST_F(SdkBridgeTest, ASecondHandlerReplacesTheFirst) {
    SDK_Set_CallBack(recorder("first"));
    javaCallBack("a", "1");
    SDK_Set_CallBack(recorder("second"));
    javaCallBack("b", "2");
    EXPECT_EQ(received, (std::vector<Received>{{"first", "a", "1", {}}, {"second", "b", "2", {}}}));
}

TEST_F(SdkBridgeTest, CallbacksFromOtherThreadsArriveOnTheEngineThreadInTheNextFrame) {
    SDK_Set_CallBack(recorder("handler"));
    // The last pair is empty on purpose: it must be queued and delivered like the others, in the
    // order of arrival.
    for (const auto& [name, data] : std::vector<std::pair<std::string, std::string>>{
             {"videoADClosed", "completed"}, {"replayDialog", "cancel"}, {"", ""}}) {
        fromAnotherThread(name, data);
    }
    EXPECT_TRUE(received.empty()) << "nothing runs on the platform's thread";
    host.step();
    EXPECT_EQ(received, (std::vector<Received>{{"handler", "videoADClosed", "completed", {}},
                                               {"handler", "replayDialog", "cancel", {}},
                                               {"handler", "", "", {}}}));
    for (const auto& r : received) EXPECT_EQ(r.thread, std::this_thread::get_id());
}

TEST_F(SdkBridgeTest, AQueuedCallbackReachesTheHandlerInstalledWhenItIsDelivered) {
    SDK_Set_CallBack(recorder("old"));
    fromAnotherThread("videoADClosed", "completed");
    // Swapped while the callback is still queued. Only the new handler may receive it, so the
    // handler has to be looked up at delivery and not when the callback is queued.
    SDK_Set_CallBack(recorder("new"));
    host.step();
    EXPECT_EQ(received, (std::vector<Received>{{"new", "videoADClosed", "completed", {}}}));
}

TEST_F(SdkBridgeTest, TheBoundEngineThreadDecidesWhatIsQueued) {
    // The handler is installed on a helper thread, but the frame loop runs here.
    sdk::bindEngineThread();
    // Installing a handler from this helper must not make the helper the engine thread; otherwise
    // the direct call below would be queued instead of run.
    std::thread installer([&] { SDK_Set_CallBack(recorder("handler")); });
    installer.join();
    javaCallBack("direct", "here");
    EXPECT_EQ(received.size(), 1u) << "the bound thread runs the handler at once";
    fromAnotherThread("queued", "there");
    // Still one: the second callback waits for the next frame.
    EXPECT_EQ(received.size(), 1u);
    host.step();
    EXPECT_EQ(received.size(), 2u);
}

}  // namespace
