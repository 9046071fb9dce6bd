/*
 * Drives the shared Director through a HeadlessHost, which runs frames when a test calls step or
 * stepUntil, so timing is under the test's control. The tests cover the mapping between frame and
 * design coordinates, what pausing and stopping do to updates, and when scene changes take effect.
 * Each test builds its own host before it touches the Director.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {
namespace {

// A frame size and the design area expected for it. The width is 640 and the height keeps the
// frame's shape: 1080 x 2160 gives 2160 x 640 / 1080 = 1280.
struct ResolutionCase {
    Size frame;
    Size design;
};

class DirectorResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(DirectorResolution, DesignAreaIs640WideAndCoversTheFrame) {
    const ResolutionCase& c = GetParam();
    HeadlessHost host(HeadlessHost::Options{c.frame, 640.0f, 1.0f / 60.0f});
    Director* director = Director::getInstance();
    EXPECT_FLOAT_EQ(director->getWinSize().width, c.design.width);
    EXPECT_NEAR(director->getWinSize().height, c.design.height, 1e-3);
    EXPECT_FLOAT_EQ(director->getContentScale(), c.frame.width / 640.0f);
    // The whole design area is visible: nothing is cropped when the aspect ratio is followed.
    EXPECT_NEAR(director->getVisibleSize().height, c.design.height, 1e-3);
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::zero());
}

INSTANTIATE_TEST_SUITE_P(Frames, DirectorResolution,
                         ::testing::Values(ResolutionCase{{1080, 1920}, {640, 1137.7778f}},
                                           ResolutionCase{{720, 1280}, {640, 1137.7778f}},
                                           ResolutionCase{{1440, 2560}, {640, 1137.7778f}},
                                           ResolutionCase{{1080, 2160}, {640, 1280}}));

TEST(Director, CoverPolicyCropsTheOverflowingAxis) {
    HeadlessHost host;
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 640);  // square design on a tall frame
    // The larger of the two scales wins: 720 / 640 = 1.125 and 1280 / 640 = 2. At scale 2 only 360
    // of the 640 design units fit across, so 140 are cropped on each side.
    EXPECT_FLOAT_EQ(director->getContentScale(), 1280.0f / 640.0f);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 720.0f / 2.0f);
    EXPECT_FLOAT_EQ(director->getVisibleOrigin().x, (640.0f - 360.0f) / 2.0f);
}

TEST(Director, FramePointsConvertToDesignPointsAndBack) {
    HeadlessHost host;  // 720 x 1280 frame, 640 x 1137.8 design
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    // Frame points count y downwards from the top and design points count it upwards from the
    // bottom, so the frame's origin lands at the full design height.
    const Vec2 topLeft = director->convertToGL({0, 0});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, win.height, 1e-3);
    // The scale is 720 / 640 = 1.125, so 360 across becomes 320.
    const Vec2 centre = director->convertToGL({360, 640});
    EXPECT_NEAR(centre.x, 320, 1e-3);
    EXPECT_NEAR(centre.y, win.height / 2, 1e-3);
    const Vec2 back = director->convertToUI(centre);
    EXPECT_NEAR(back.x, 360, 1e-3);
    EXPECT_NEAR(back.y, 640, 1e-3);
}

TEST(Director, PauseFreezesUpdatesButKeepsMainThreadFunctions) {
    HeadlessHost host;
    Scene* scene = Scene::create();
    host.runScene(scene);
    int updates = 0;
    int handedOver = 0;
    scene->schedule([&](float) { ++updates; }, 0.0f, "u");
    Director* director = Director::getInstance();
    director->pause();
    // Handed over while paused: it must run during the five steps below, and once rather than once
    // per step.
    director->getScheduler()->performFunctionInMainThread([&] { ++handedOver; });
    host.step(5);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    director->resume();
    host.step(1);
    EXPECT_EQ(updates, 1);
}

TEST(Director, StoppedAnimationRunsNoFrames) {
    HeadlessHost host;
    Scene* scene = Scene::create();
    host.runScene(scene);
    int updates = 0;
    scene->schedule([&](float) { ++updates; }, 0.0f, "u");
    Director* director = Director::getInstance();
    director->stopAnimation();
    host.step(3);
    EXPECT_EQ(updates, 0);
    // A stopped Director does not even count frames, whereas a paused one still runs the functions
    // handed to the main thread.
    EXPECT_EQ(director->getTotalFrames(), 0u);
    director->startAnimation();
    host.step(1);
    EXPECT_EQ(updates, 1);
}

TEST(Director, ReplaceSceneSwitchesAtTheNextFrame) {
    HeadlessHost host;
    Scene* first = Scene::create();
    Scene* second = Scene::create();
    host.runScene(first);
    bool firstLeft = false;
    first->setOnExitCallback([&] { firstLeft = true; });
    Director::getInstance()->replaceScene(second);
    // replaceScene only notes the request; the old scene stays in place until the next step, so
    // code later in the same frame can still use it.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), first);
    host.step(1);
    EXPECT_TRUE(firstLeft);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
}

TEST(Director, CrossFadeKeepsBothScenesRunningUntilItEnds) {
    HeadlessHost host;
    Scene* first = Scene::create();
    Scene* second = Scene::create();
    host.runScene(first);
    std::vector<std::string> journal;
    first->setOnExitCallback([&] { journal.push_back("first left"); });
    second->setOnEnterCallback([&] { journal.push_back("second entered"); });

    auto* fade = TransitionCrossFade::create(0.5f, second);
    Director::getInstance()->replaceScene(fade);
    host.step(1);
    // During the fade the transition itself is the running scene, and both real scenes run beneath
    // it.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), fade);
    EXPECT_TRUE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(journal, (std::vector<std::string>{"second entered"}));

    // At 1/60 s a frame, 16 frames make about 0.27 s of the 0.5 s fade, so a linear opacity is
    // near 136 of 255. The wide bounds allow for a frame or two of difference.
    host.step(15);
    EXPECT_GT(fade->getInOpacity(), 100);
    EXPECT_LT(fade->getInOpacity(), 155);

    // 32 frames come to about 0.53 s, just past the end, so the second scene has taken over and
    // the first has left.
    host.step(16);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), second);
    EXPECT_EQ(journal, (std::vector<std::string>{"second entered", "first left"}));
    EXPECT_TRUE(second->isRunning());
}

TEST(HeadlessHost, StepUntilGivesWorkersRealTimeAndGivesUpAtItsBound) {
    HeadlessHost host;
    std::atomic<bool> arrived = false;
    std::thread worker([&] {
        // The worker needs 30 ms of real time, so a stepUntil that raced through its frames
        // without waiting would give up before the function arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Director::getInstance()->getScheduler()->performFunctionInMainThread([&] { arrived = true; });
    });
    EXPECT_TRUE(host.stepUntil([&] { return arrived.load(); }));
    worker.join();
    // The bound ends the wait with false when the condition never holds.
    EXPECT_FALSE(host.stepUntil([] { return false; }, 0.05));
}

TEST(Director, EndLetsTheSceneLeave) {
    HeadlessHost host;
    Scene* scene = Scene::create();
    host.runScene(scene);
    bool left = false;
    scene->setOnExitCallback([&] { left = true; });
    // Takes effect inside the call: the exit callback has run and the running scene is null
    // without another step.
    Director::getInstance()->end();
    EXPECT_TRUE(left);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

}  // namespace
}  // namespace engine
