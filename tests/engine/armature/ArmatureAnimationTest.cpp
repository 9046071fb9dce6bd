/*
 * Drives an ArmatureAnimation by hand in steps of 1/60 s and checks what it reports and which
 * poses it holds. The fixture builds the player on first use and hooks both callbacks, so movement
 * and frame events land in one list, tagged with the step they came on. A test starts a movement
 * with a play or goto call, advances it with steps, then compares that list or looks up a bone's
 * pose. At speed 1 the walker's movements advance one frame per step, so a 10-frame movement ends
 * on step 10.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "tests/engine/armature/ArmatureTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What a player reported, tagged with the step (1-based) it happened on.
struct Recorded {
    int step;
    std::string what;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of records, so a wrong step,
    // text or order fails alike.
    bool operator==(const Recorded&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints records as "start jump@1" when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Recorded& r) { return out << r.what << "@" << r.step; }

std::string nameOf(MovementEventType type) {
    switch (type) {
        case MovementEventType::Start:
            return "start";
        case MovementEventType::Complete:
            return "complete";
        case MovementEventType::LoopComplete:
            return "loop";
    }
    return "?";
}

class ArmatureAnimationTest : public testing::WalkerFixture {
protected:
    // The walker is loaded in SetUp, after the fixture is constructed, so the player has to be
    // built lazily rather than as a member initializer.
    ArmatureAnimation& player() {
        if (!_player) {
            _player = std::make_unique<ArmatureAnimation>(walker);
            _player->setMovementEventCallFunc([this](MovementEventType type, const std::string& movement) {
                events.push_back({step, nameOf(type) + " " + movement});
            });
            _player->setFrameEventCallFunc([this](const FrameEvent& event) {
                // The bone is added only for events that name one: "event land on body", but plain
                // "event takeoff".
                events.push_back(
                    {step, "event " + event.name + (event.bone.empty() ? "" : " on " + event.bone)});
            });
        }
        return *_player;
    }
    // The counter goes up before the update, so what a callback records during the first update
    // carries step 1.
    void steps(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            ++step;
            player().update(dt);
        }
    }
    // Reads _player directly because it is const, so player() must have been called before. Poses
    // are ordered like the walker's bones, and the bone name must exist there.
    const BonePose& pose(const std::string& bone) const {
        return _player->getPoses()[static_cast<std::size_t>(walker->boneIndex(bone))];
    }

    int step = 0;
    std::vector<Recorded> events;

private:
    std::unique_ptr<ArmatureAnimation> _player;
};

// The five steps past frame 10 show that nothing more is reported after completion. An event at
// frame 0 fires on step 1 after the start, and one on the last frame comes before the completion.
TEST_F(ArmatureAnimationTest, OnceMovementStartsOnFirstStepAndCompletesOnItsLastFrame) {
    player().play("jump");
    steps(15);
    const std::vector<Recorded> expected{
        {1, "start jump"}, {1, "event takeoff"}, {10, "event land on body"}, {10, "complete jump"}};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(player().isComplete());
    EXPECT_FALSE(player().isPlaying());
    // The last keyed pose stays after the end: the body rises 5 a frame, so 10 frames make 50.
    EXPECT_FLOAT_EQ(pose("body").position.y, 50.0f);
    EXPECT_EQ(pose("body").opacity, 0);
}

TEST_F(ArmatureAnimationTest, LoopingMovementReportsEachLoopAndFiresItsEventEveryTime) {
    player().play("walk");
    steps(30);
    const std::vector<Recorded> expected{{1, "start walk"},  {5, "event step"}, {10, "loop walk"},
                                         {15, "event step"}, {20, "loop walk"}, {25, "event step"},
                                         {30, "loop walk"}};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(player().isPlaying());
}

// A loop argument of -1 keeps the movement's own flag, 0 plays it once and 1 loops it.
TEST_F(ArmatureAnimationTest, LoopOverrideReplacesTheMovementsOwnFlag) {
    const struct {
        const char* movement;
        int loop;
        bool expectComplete;
    } cases[] = {{"jump", -1, true}, {"jump", 1, false}, {"walk", -1, false}, {"walk", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.movement << " loop " << c.loop);
        events.clear();
        player().play(c.movement, -1, c.loop);
        steps(25);
        // step keeps counting across the cases, so the tenth step of this case is computed back
        // from its end: after the second case step is 50, and 50 - 25 + 10 = 35.
        const bool completed =
            std::find(events.begin(), events.end(),
                      Recorded{step - 25 + 10, std::string("complete ") + c.movement}) != events.end();
        EXPECT_EQ(completed, c.expectComplete);
        EXPECT_EQ(player().isPlaying(), !c.expectComplete);
    }
}

// The movement has 10 frames, so it completes on the first step at or past 10 / speed: at 0.3 that
// is 33.3, hence step 34, and at 10 a single step crosses it all.
TEST_F(ArmatureAnimationTest, SpeedScaleStretchesTheMovement) {
    const struct {
        float speed;
        int completeStep;
    } cases[] = {{1.0f, 10}, {0.5f, 20}, {2.0f, 5}, {0.3f, 34}, {10.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed);
        events.clear();
        step = 0;
        player().setSpeedScale(c.speed);
        player().play("jump");
        // At speed 10 this runs no steps at all, so the next check shows that play itself cleared
        // the completion left by the case before.
        steps(c.completeStep - 1);
        EXPECT_FALSE(player().isComplete());
        steps(1);
        EXPECT_TRUE(player().isComplete());
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), (Recorded{c.completeStep, "complete jump"}));
    }
}

// At 1e9 one step covers 1e9 frames, which is 1e8 loops of the 10-frame walk. Reporting them one
// by one would stall the step, and infinity would have no end.
TEST_F(ArmatureAnimationTest, AHugeSpeedFoldsTheLoopsOfOneStepInsteadOfPlayingEach) {
    // A damaged file's frame rate or speed of billions would pass billions of loops in one step.
    for (const float speed : {1e9f, 1e30f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(::testing::Message() << "speed " << speed);
        events.clear();
        step = 0;
        player().setSpeedScale(speed);
        player().play("walk");
        steps(3);
        EXPECT_LE(events.size(), 3u * 16u) << "a few loops a step, each with its event";
        EXPECT_TRUE(player().isPlaying());
        // Catches a frame position that came out negative from arithmetic on huge or infinite
        // numbers.
        EXPECT_GE(player().getCurrentFrameIndex(), 0);
    }
}

// At frame 3 the body has moved 10 a frame to x 30 and the arm turned 10 a frame to 30. Display
// indices do not tween: the arm keeps display 0 until a keyframe names another.
TEST_F(ArmatureAnimationTest, PosesTweenBetweenKeyframesAndDisplaysSwitchAtKeyframes) {
    player().play("walk");
    steps(3);
    EXPECT_NEAR(pose("body").position.x, 30.0f, 1e-3);
    EXPECT_NEAR(pose("arm").rotation, 30.0f, 1e-3);
    EXPECT_EQ(pose("arm").displayIndex, 0);
    // The rest pose fills what the keyframes do not name.
    EXPECT_FLOAT_EQ(pose("body").position.y, 20.0f);
    steps(3);
    // Held from frame 4 to 8.
    EXPECT_FLOAT_EQ(pose("arm").rotation, 40.0f);
    EXPECT_EQ(pose("arm").displayIndex, 1);
}

// A goto applies the pose at once, without an update: frame 5 at 5 a frame gives y 25, and 20
// further steps leave it there.
TEST_F(ArmatureAnimationTest, GotoAndPauseHoldsThePoseAndGotoAndPlayRunsOnFromThere) {
    player().play("jump");
    player().gotoAndPause(5);
    EXPECT_NEAR(pose("body").position.y, 25.0f, 1e-3);
    steps(20);
    EXPECT_NEAR(pose("body").position.y, 25.0f, 1e-3);
    EXPECT_EQ(player().getCurrentFrameIndex(), 5);
    EXPECT_FALSE(player().isPlaying());

    events.clear();
    player().gotoAndPlay(5);
    steps(5);
    ASSERT_FALSE(events.empty());
    // Five steps from frame 5 reach frame 10, so the completion carries the current step.
    EXPECT_EQ(events.back(), (Recorded{step, "complete jump"}));
    // Frames past the movement are clamped to its end.
    player().gotoAndPause(99);
    EXPECT_EQ(player().getCurrentFrameIndex(), 10);
}

// After 2 of the 4 blend frames the weight is one half: 50 + (200 - 50) * 0.5 = 125. The blend
// starts from the pose on show, not from walk's first frame.
TEST_F(ArmatureAnimationTest, BlendCrossFadesFromThePreviousPose) {
    player().play("walk");
    steps(5);               // body x = 50
    player().play("idle");  // body x 200, blends over 4 frames
    steps(2);
    EXPECT_NEAR(pose("body").position.x, 125.0f, 1e-2);
    steps(2);
    EXPECT_NEAR(pose("body").position.x, 200.0f, 1e-3);
    // An explicit blend time of 0 jumps at once.
    player().play("walk", 0);
    // No update runs in between, so play with a blend of 0 has to set walk's first frame itself,
    // where x is 0.
    EXPECT_FLOAT_EQ(pose("body").position.x, 0.0f);
}

TEST_F(ArmatureAnimationTest, CallbacksMayPlayAnotherMovementOrReplaceThemselves) {
    int idleStarts = 0;
    // Replaces the fixture's recorder, so movement events no longer reach the list here. The
    // callback then replaces itself while it runs, which needs the running function object to stay
    // alive until it returns.
    player().setMovementEventCallFunc([&](MovementEventType type, const std::string& movement) {
        if (type == MovementEventType::Complete && movement == "jump") {
            player().setSpeedScale(0.5f);
            player().play("idle");
            player().setMovementEventCallFunc([&](MovementEventType t, const std::string& m) {
                if (t == MovementEventType::Start && m == "idle") ++idleStarts;
            });
        }
    });
    player().play("jump");
    // jump completes on step 10, and one more step lets idle report its start to the new callback.
    // That idle still plays shows that finishing jump does not undo the play made inside the
    // callback.
    steps(11);
    EXPECT_EQ(player().getCurrentMovementID(), "idle");
    EXPECT_EQ(idleStarts, 1);
    EXPECT_TRUE(player().isPlaying());
}

TEST_F(ArmatureAnimationTest, UnknownMovementsAreLoggedAndIgnored) {
    testsupport::LogCapture log;
    player().play("walk");
    player().play("fly");
    // With three movements the valid indices are 0 to 2, so 3 is just past the end and -1 just
    // before the start.
    player().playWithIndex(3);
    player().playWithIndex(-1);
    EXPECT_EQ(player().getCurrentMovementID(), "walk");
    EXPECT_TRUE(log.contains("no movement 'fly'"));
    EXPECT_EQ(log.count("no movement number"), 2u);
    EXPECT_EQ(player().getMovementCount(), 3);
    player().playWithIndex(1);
    EXPECT_EQ(player().getCurrentMovementID(), "jump");
    EXPECT_EQ(player().getAnimationData()->getMovement("idle")->duration, 20);
}

// Built without animation data, the player must take the same calls without reading through the
// null description.
TEST(ArmatureAnimationEmptyTest, AnEmptyPlayerDoesNothing) {
    testsupport::LogCapture log;
    ArmatureAnimation player(nullptr);
    player.playWithIndex(0);
    player.gotoAndPause(3);
    player.update(kFrame);
    EXPECT_EQ(player.getMovementCount(), 0);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.getPoses().empty());
}

}  // namespace
}  // namespace engine
