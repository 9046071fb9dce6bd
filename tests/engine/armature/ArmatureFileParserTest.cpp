/*
 * Checks how armature JSON becomes bones, movements and keyframe tracks, and how a track is
 * sampled at a given frame. The first test looks at the walker that the fixture loaded through the
 * data manager. The bad-input tests hand literal text to parseArmatureFile and look at the result
 * and the log. The last test builds a track in code and calls sampleTrack on it, with no file
 * involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/armature/ArmatureFileParser.h"
#include "tests/engine/armature/ArmatureTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using testing::WalkerFixture;

class ArmatureFileParserTest : public WalkerFixture {};

TEST_F(ArmatureFileParserTest, ReadsTheBoneTreeDisplaysAndMovements) {
    ASSERT_EQ(walker->bones.size(), 3u);
    const BoneData& arm = walker->bones[1];
    EXPECT_EQ(arm.name, "arm");
    // A parent is an index into bones, so 0 means body. This is why a bone must be listed after
    // its parent.
    EXPECT_EQ(arm.parent, 0);
    EXPECT_EQ(arm.z, -1);
    EXPECT_EQ(arm.displays.size(), 2u);
    EXPECT_EQ(walker->bones[0].rest.position, Vec2(10, 20));
    // txt has no displays, so its rest pose shows none, written as -1.
    EXPECT_EQ(walker->bones[2].rest.displayIndex, -1);

    const MovementData* walk = walker->getMovement("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->duration, 10);
    EXPECT_TRUE(walk->loop);
    // There is one track per bone, in the order of bones, even for a bone the movement does not
    // key: txt gets an empty track, which keeps the indices aligned.
    ASSERT_EQ(walk->tracks.size(), 3u);
    EXPECT_TRUE(walk->tracks[2].empty());
    // A keyframe names only what changes; the rest comes from the keyframe before it.
    const auto& armKeys = walk->tracks[1];
    ASSERT_EQ(armKeys.size(), 3u);
    EXPECT_EQ(armKeys[2].pose.displayIndex, 1);
    EXPECT_EQ(armKeys[1].easing, TweenEasing::Hold);
    EXPECT_EQ(ArmatureDataManager::getInstance()->getSheets(testing::armatureFixture("walker.ExportJson")),
              std::vector<std::string>{"walker0.plist"});
}

TEST(ArmatureFileParserBadInputTest, BadPartsAreSkippedWithALogLine) {
    // Only text that is not JSON, or whose root is not an object, yields no file. For the other
    // faults the parser logs a line and still returns a file.
    const struct {
        const char* text;
        bool parses;
        const char* logged;
    } cases[] = {
        {"{ not json", false, "JSON error at offset"},
        {"[1, 2]", false, "root should be an object"},
        {R"({"armatures": 3})", true, "no \"armatures\" array"},
        {R"({"armatures": [{"bones": []}]})", true, "armature without a name"},
        {R"({"armatures": [{"name": "a", "bones": [{"name": "b", "parent": "nope"}]}]})", true,
         "parent 'nope' is not listed before it"},
        {R"({"armatures": [{"name": "a", "bones": [{"name": "b"}, {"name": "b"}]}]})", true,
         "name used before"},
        {R"({"armatures": [{"name": "a", "movements": [{"name": "m", "bones": {"ghost": []}}]}]})", true,
         "keys unknown bone 'ghost'"},
        {R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "movements": [{"name": "m",
            "bones": {"b": [{"frame": 0, "tween": "wobble"}]}}]}]})",
         true, "unknown tween 'wobble'"},
        {R"({"armatures": [{"name": "a", "bones": [{"name": "b", "x": "far"}]}]})", true,
         "\"x\" should be a number"},
        {R"({"armatures": [{"name": "a", "frameRate": 0}]})", true, "frame rate must be positive"},
        {R"({"armatures": [{"name": "a", "movements": [{"name": "m"}, {"name": "m"}]}]})", true,
         "second movement with this name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture per case keeps a line logged by an earlier case from satisfying this one.
        testsupport::LogCapture log;
        const auto file = parseArmatureFile(c.text, "bad.ExportJson");
        EXPECT_EQ(file.has_value(), c.parses);
        // The message shows the first logged line on failure, and the empty check guards front()
        // when nothing was logged.
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().front());
        EXPECT_TRUE(log.contains("bad.ExportJson"));
    }
}

// In m the last keyframe at 12 outlasts the event at 7, so the duration is 12, and its keys, given
// as 12 then 3, come out with 3 first. n has no keys, so its event at 30 sets the duration.
TEST(ArmatureFileParserBadInputTest, DurationDefaultsToTheLastKeyframeOrEventAndKeyframesAreSorted) {
    const auto file = parseArmatureFile(R"({"armatures": [{"name": "a", "bones": [{"name": "b"}],
        "movements": [{"name": "m", "bones": {"b": [{"frame": 12, "x": 5}, {"frame": 3, "x": 1}]},
                       "events": [{"frame": 7, "name": "e"}]},
                      {"name": "n", "events": [{"frame": 30, "name": "late"}]}]}]})",
                                        "sorted.ExportJson");
    ASSERT_TRUE(file.has_value());
    const auto& movements = file->armatures.at(0).movements;
    EXPECT_EQ(movements.at(0).duration, 12);
    EXPECT_EQ(movements.at(0).tracks.at(0).front().frame, 3);
    EXPECT_EQ(movements.at(1).duration, 30);
}

// The keys sit at frames 2, 6 and 10. Before the first and after the last, the nearest key holds,
// which covers the samples at 0 and 30.
TEST(SampleTrackTest, KeyframesHoldOutsideAndTweenInside) {
    BonePose rest;
    rest.position = {7, 7};
    std::vector<BoneKeyframe> keys(3);
    keys[0].frame = 2;
    keys[0].pose.position = {0, 0};
    // A key's easing governs the stretch up to the next key. Frame 4 is halfway from 2 to 6, and
    // 0.5 squared gives x 25; at 5.9 the progress is 0.975, squared 0.9506, so x is 95.06.
    keys[0].easing = TweenEasing::QuadIn;
    keys[1].frame = 6;
    keys[1].pose.position = {100, 0};
    keys[1].pose.displayIndex = 2;
    // Hold keeps x at 100 and display 2 up to frame 10, where the last key takes over with display
    // 0, which it was never given explicitly.
    keys[1].easing = TweenEasing::Hold;
    keys[2].frame = 10;
    keys[2].pose.position = {0, 40};
    const struct {
        float frame;
        float x;
        int display;
    } cases[] = {{0, 0, 0},   {2, 0, 0},      {4, 25, 0}, {5.9f, 95.06f, 0},
                 {6, 100, 2}, {9.9f, 100, 2}, {10, 0, 0}, {30, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame);
        const BonePose pose = sampleTrack(keys, rest, c.frame);
        EXPECT_NEAR(pose.position.x, c.x, 1e-2);
        EXPECT_EQ(pose.displayIndex, c.display);
    }
    // Without keys the rest pose is returned, here (7, 7), a position no key uses.
    EXPECT_EQ(sampleTrack({}, rest, 3).position, Vec2(7, 7));
}

}  // namespace
}  // namespace engine
