/*
 * Checks two ways to defer work: runInBackground must run it on another thread, while
 * runInLaterFrames queues pieces that a HeadlessHost drains one per frame. The queue tests
 * therefore build a host first, and its step calls drive everything.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/BackgroundWork.h"

namespace engine {
namespace {

TEST(BackgroundWork, RunsOffTheCallingThread) {
    std::atomic<bool> done{false};
    std::thread::id worker;
    const std::thread::id caller = std::this_thread::get_id();
    runInBackground([&] {
        worker = std::this_thread::get_id();
        done = true;
    });
    // Waits at most about one second (500 sleeps of 2 ms), so lost work fails the test instead of
    // hanging it. Seeing done as true also makes the earlier write to worker visible here.
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(done);
    EXPECT_NE(worker, caller);
}

// The single-threaded build's path: a queue of decodes must not all land in one frame.
TEST(BackgroundWork, LaterFramesRunOnePieceEachInOrder) {
    HeadlessHost host;
    std::vector<std::string> ran;
    runInLaterFrames([&] { ran.push_back("a"); });
    runInLaterFrames([&] {
        ran.push_back("b");
        // Asked for by a piece: after the ones already waiting.
        runInLaterFrames([&] { ran.push_back("d"); });
    });
    runInLaterFrames([&] { ran.push_back("c"); });
    EXPECT_TRUE(ran.empty());
    std::vector<std::size_t> perFrame;
    for (int frame = 0; frame < 6; ++frame) {
        // Frame 2 runs b, which queues d behind the waiting c, so d runs in frame 4 and frames 5
        // and 6 find nothing.
        host.step();
        perFrame.push_back(ran.size());
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{1, 2, 3, 4, 4, 4}));
}

TEST(BackgroundWork, EmptyWorkIsIgnored) {
    HeadlessHost host;
    runInBackground({});
    runInLaterFrames({});
    host.step(3);
    SUCCEED();
}

}  // namespace
}  // namespace engine
