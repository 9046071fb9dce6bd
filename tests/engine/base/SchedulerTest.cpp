/*
 * Drives a Scheduler by hand, one fixed frame at a time, and checks which callbacks run, in what
 * order and on which frame. Updates are registered per target with a priority, timers per target
 * and key with an interval, repeat count and delay; update() walks the updates first and then the
 * timers, calling back on the calling thread. Much of the code covers callbacks that add, move or
 * remove entries while that walk is under way. The rest covers pausing, time scale and functions
 * handed over from other threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Scheduler.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void runFrames(Scheduler& scheduler, int frames) {
    for (int i = 0; i < frames; ++i) scheduler.update(kFrame);
}

TEST(Scheduler, UpdatesRunByPriorityThenByArrival) {
    Scheduler scheduler;
    std::vector<std::string> order;
    // Only the addresses matter, as the identities of the targets; the values are never read.
    int a, b, c, d;
    scheduler.scheduleUpdate(&a, 5, false, [&](float) { order.push_back("a5"); });
    scheduler.scheduleUpdate(&b, -1, false, [&](float) { order.push_back("b-1"); });
    scheduler.scheduleUpdate(&c, 5, false, [&](float) { order.push_back("c5"); });
    scheduler.scheduleUpdate(&d, 0, false, [&](float) { order.push_back("d0"); });
    scheduler.update(kFrame);
    // Lower numbers run first, and a5 precedes c5 because it was scheduled earlier at the same
    // priority.
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "d0", "a5", "c5"}));
}

struct TimerCase {
    const char* name;
    float interval;
    // Counts the runs after the first, so 2 means three calls and 0 means one.
    unsigned int repeat;
    float delay;
    int frames;
    std::vector<int> callFrames;  // frame numbers (1-based) on which the callback runs
};

class SchedulerTimer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimer, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Scheduler scheduler;
    int target;
    // Captured by reference and used as the loop counter below, so each call records the frame it
    // happened in.
    int frame = 0;
    std::vector<int> calls;
    scheduler.schedule([&](float) { calls.push_back(frame); }, &target, c.interval, c.repeat, c.delay, false,
                       "t");
    for (frame = 1; frame <= c.frames; ++frame) scheduler.update(kFrame);
    EXPECT_EQ(calls, c.callFrames);
}

// At 60 frames a second a delay of 0.5 s ends on frame 30, and an interval of 0.25 s adds 15
// frames, which gives 30 and 45. With no delay the first call comes after one full interval: 0.1 s
// is 6 frames, hence 6, 12 and 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTimer,
    ::testing::Values(TimerCase{"every_frame", 0.0f, kRepeatForever, 0.0f, 3, {1, 2, 3}},
                      TimerCase{"once_after_half_a_second", 0.0f, 0, 0.5f, 40, {30}},
                      TimerCase{"every_tenth_three_times", 0.1f, 2, 0.0f, 40, {6, 12, 18}},
                      TimerCase{"delay_then_interval", 0.25f, 1, 0.5f, 60, {30, 45}},
                      TimerCase{"one_second_interval", 1.0f, kRepeatForever, 0.0f, 120, {60, 120}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Scheduler, PausingATargetFreezesOnlyThatTarget) {
    Scheduler scheduler;
    int a, b;
    int aCalls = 0, bCalls = 0;
    scheduler.scheduleUpdate(&a, 0, false, [&](float) { ++aCalls; });
    scheduler.schedule([&](float) { ++bCalls; }, &b, 0.0f, kRepeatForever, 0.0f, false, "b");
    scheduler.pauseTarget(&a);
    runFrames(scheduler, 3);
    EXPECT_EQ(aCalls, 0);
    EXPECT_EQ(bCalls, 3);
    scheduler.resumeTarget(&a);
    runFrames(scheduler, 1);
    EXPECT_EQ(aCalls, 1);
}

TEST(Scheduler, PausedTimersDoNotAdvance) {
    Scheduler scheduler;
    int target;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 0.0f, 0, 0.5f, false, "once");
    runFrames(scheduler, 20);
    scheduler.pauseTarget(&target);
    runFrames(scheduler, 100);
    scheduler.resumeTarget(&target);
    // The 20 frames before the pause and these 9 make 29, one short of the half second. The 100
    // paused frames must not count, or the timer would have fired already.
    runFrames(scheduler, 9);
    EXPECT_EQ(calls, 0);
    runFrames(scheduler, 1);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, UnscheduleByKeyAndFromInsideCallbacks) {
    Scheduler scheduler;
    int target;
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, &target, 0.0f, kRepeatForever, 0.0f, false, "first");
    scheduler.schedule(
        [&](float) {
            ++second;
            // The timer removes itself while its own callback is running, then removes its
            // neighbour, which has already had its turn in this frame. Both counts therefore stay
            // at 1 over three frames.
            scheduler.unschedule("second", &target);
            scheduler.unschedule("first", &target);
        },
        &target, 0.0f, kRepeatForever, 0.0f, false, "second");
    runFrames(scheduler, 3);
    EXPECT_EQ(first, 1) << "ran before it was unscheduled in the same frame";
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(scheduler.isScheduled("first", &target));
}

TEST(Scheduler, ReschedulingAKeyReplacesItsTiming) {
    Scheduler scheduler;
    int target;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 1.0f, kRepeatForever, 0.0f, false, "k");
    // A key already in use takes over the new interval but keeps its first callback. Swapping the
    // callback as well would give 200, and ignoring the new interval would give 0 after two
    // frames.
    scheduler.schedule([&](float) { calls += 100; }, &target, 0.0f, kRepeatForever, 0.0f, false, "k");
    runFrames(scheduler, 2);
    EXPECT_EQ(calls, 2) << "the original callback, now every frame";
}

TEST(Scheduler, UpdatesScheduledDuringAFrameStartOnTheNext) {
    Scheduler scheduler;
    int a, b;
    int bCalls = 0;
    // The new entry sorts ahead of the running one, at a place the walk has already passed, so it
    // first runs in the second frame.
    scheduler.scheduleUpdate(
        &a, 0, false, [&](float) { scheduler.scheduleUpdate(&b, -10, false, [&](float) { ++bCalls; }); });
    scheduler.update(kFrame);
    EXPECT_EQ(bCalls, 0);
    scheduler.update(kFrame);
    EXPECT_EQ(bCalls, 1);
}

// What a callback changes while the frame walks the entries: each case logs the callbacks of
// two frames.
TEST(Scheduler, ChangesDuringTheWalkKeepTheirFrame) {
    struct Case {
        const char* name;
        void (*setUp)(Scheduler&, std::vector<std::string>&);
        std::vector<std::string> expected;
    };
    // Static so that the lambdas in the table can name them without capturing, which they need in
    // order to convert to plain function pointers.
    static int a, b, c;
    const Case cases[] = {
        {"a timer scheduled by an update runs in the same frame",
         [](Scheduler& s, std::vector<std::string>& log) {
             s.scheduleUpdate(&a, 0, false, [&s, &log](float) {
                 log.push_back("u");
                 // The callback runs again in the second frame; the check keeps it from scheduling
                 // the timer twice.
                 if (!s.isScheduled("t", &b))
                     s.schedule([&log](float) { log.push_back("t"); }, &b, 0.0f, kRepeatForever, 0.0f, false,
                                "t");
             });
         },
         {"u", "t", "u", "t"}},
        {"a target first scheduled by a timer waits a frame",
         [](Scheduler& s, std::vector<std::string>& log) {
             // A repeat count of 0 makes this timer run once, so the second frame logs only the
             // timer it added.
             s.schedule(
                 [&s, &log](float) {
                     log.push_back("a");
                     s.schedule([&log](float) { log.push_back("new"); }, &b, 0.0f, kRepeatForever, 0.0f,
                                false, "n");
                 },
                 &a, 0.0f, 0, 0.0f, false, "a");
         },
         {"a", "new"}},
        {"a timer added to its own target by a timer waits a frame",
         [](Scheduler& s, std::vector<std::string>& log) {
             s.schedule(
                 [&s, &log](float) {
                     log.push_back("a");
                     // Same target as the running timer, so the list being walked grows under the
                     // walk; the new entry must still wait.
                     s.schedule([&log](float) { log.push_back("more"); }, &a, 0.0f, kRepeatForever, 0.0f,
                                false, "more");
                 },
                 &a, 0.0f, 0, 0.0f, false, "a");
         },
         {"a", "more"}},
        {"an update moved to a lower priority mid-frame runs once that frame",
         [](Scheduler& s, std::vector<std::string>& log) {
             s.scheduleUpdate(&b, 5, false, [&log](float) { log.push_back("b"); });
             s.scheduleUpdate(&a, 0, false, [&s, &log](float) {
                 log.push_back("a");
                 // Scheduling an update again swaps in the new callback, so "b2" is logged and "b"
                 // never is, unlike a timer's key, which keeps its first callback.
                 s.scheduleUpdate(&b, -5, false, [&log](float) { log.push_back("b2"); });
             });
         },
         {"a", "b2", "a"}},
        {"an update unscheduled and scheduled again mid-frame waits a frame",
         [](Scheduler& s, std::vector<std::string>& log) {
             s.scheduleUpdate(&a, 0, false, [&s, &log](float) {
                 log.push_back("a");
                 // In the second frame the log already holds two entries and the callback stops
                 // here. Otherwise it would replace the other update again and put it off by
                 // another frame each time.
                 if (log.size() > 1) return;
                 s.unscheduleUpdate(&b);
                 s.scheduleUpdate(&b, 0, false, [&log](float) { log.push_back("b"); });
             });
             s.scheduleUpdate(&b, 0, false, [&log](float) { log.push_back("old b"); });
         },
         {"a", "a", "b"}},
        {"unscheduling everything mid-frame stops what is still to come",
         [](Scheduler& s, std::vector<std::string>& log) {
             s.scheduleUpdate(&a, 0, false, [&s, &log](float) {
                 log.push_back("a");
                 // Added just before everything is removed, so an entry not yet reached by any
                 // walk has to go as well.
                 s.scheduleUpdate(&c, 9, false, [&log](float) { log.push_back("c"); });
                 // Also removes the update that is running: the second frame logs nothing, which
                 // leaves a single "a".
                 s.unscheduleAll();
             });
             s.scheduleUpdate(&b, 1, false, [&log](float) { log.push_back("b"); });
             s.schedule([&log](float) { log.push_back("t"); }, &b, 0.0f, kRepeatForever, 0.0f, false, "t");
         },
         {"a"}},
    };
    for (const Case& testCase : cases) {
        // The cases share their target addresses, so each needs a scheduler of its own to start
        // without entries.
        Scheduler scheduler;
        std::vector<std::string> log;
        testCase.setUp(scheduler, log);
        runFrames(scheduler, 2);
        EXPECT_EQ(log, testCase.expected) << testCase.name;
    }
}

TEST(Scheduler, FunctionsFromOtherThreadsRunOnTheNextUpdate) {
    Scheduler scheduler;
    std::vector<int> received;
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([&scheduler, &received, i] {
            // The worker only hands the function over. The vector needs no lock because update()
            // later runs all eight functions on the test's own thread.
            scheduler.performFunctionInMainThread([&received, i] { received.push_back(i); });
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_TRUE(received.empty()) << "nothing runs off the main thread";
    scheduler.update(kFrame);
    // Only the number is checked, since the order in which the threads hand over their functions
    // is not fixed.
    EXPECT_EQ(received.size(), 8u);
}

TEST(Scheduler, TimeScaleStretchesTimers) {
    Scheduler scheduler;
    int target;
    int calls = 0;
    scheduler.setTimeScale(0.5f);
    scheduler.schedule([&](float) { ++calls; }, &target, 0.0f, 0, 0.5f, false, "slow");
    // At half speed each frame counts as 1/120 s, so the delay of 0.5 s takes 60 frames instead of
    // 30.
    runFrames(scheduler, 59);
    EXPECT_EQ(calls, 0);
    runFrames(scheduler, 1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
