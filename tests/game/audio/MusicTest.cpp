/*
 * Drives the static Music interface through the recording backend and checks both sides of a call:
 * what Music reports and what the journal says the device was told. The fixture installs a new
 * backend and journal for each test, so voice ids begin at 1 and voices.at(1) is the first voice a
 * test starts. The journal's start count only grows, which lets a test tell a voice that was kept
 * from one that was started anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/audio/Music.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace {

using audio_test::AudioTest;

using MusicTest = AudioTest;

TEST_F(MusicTest, PlayingTheTrackThatPlaysLeavesItAlone) {
    Music::play("water_swim", true);
    host.step(3);
    Music::play("water_swim", false);

    // The second call asks for no loop, yet the voice keeps loop = true: a request for the current
    // track is dropped whole, its loop flag included.
    EXPECT_EQ(journal->starts, 1);
    EXPECT_EQ(journal->voices.at(1).restarts, 0);
    EXPECT_TRUE(journal->voices.at(1).loop);
    EXPECT_TRUE(Music::isPlaying());
    EXPECT_EQ(Music::getCurrentMusic(), "water_swim");
}

TEST_F(MusicTest, AnotherTrackReplacesTheOneThatPlays) {
    Music::play("water_swim", true);
    Music::play("dig_sand", false);

    EXPECT_EQ(journal->starts, 2);
    EXPECT_TRUE(journal->voices.at(1).stopped);
    EXPECT_FALSE(journal->voices.at(2).stopped);
    EXPECT_EQ(journal->liveVoices(), 1);
    EXPECT_EQ(Music::getCurrentMusic(), "dig_sand");
}

TEST_F(MusicTest, DisabledMusicKeepsTheTrackPausedUntilEnabledThenStartsItOver) {
    Music::setEnable(false);
    Music::play("water_swim", true);

    // Disabled music still starts a voice and holds it paused, so enabling it later can restart
    // voice 1 without a second start.
    EXPECT_EQ(journal->starts, 1);
    EXPECT_TRUE(journal->voices.at(1).paused);
    EXPECT_FALSE(Music::isPlaying());
    EXPECT_EQ(Music::getCurrentMusic(), "water_swim");

    Music::setEnable(true);
    EXPECT_EQ(journal->starts, 1);
    EXPECT_FALSE(journal->voices.at(1).paused);
    EXPECT_EQ(journal->voices.at(1).restarts, 1);
    EXPECT_TRUE(Music::isPlaying());
}

TEST_F(MusicTest, DisablingPausesWithoutForgettingTheTrack) {
    Music::play("water_swim", true);
    Music::setEnable(false);

    EXPECT_FALSE(Music::getEnable());
    EXPECT_TRUE(journal->voices.at(1).paused);
    EXPECT_FALSE(journal->voices.at(1).stopped);
    EXPECT_FALSE(Music::isPlaying());
    EXPECT_EQ(Music::getCurrentMusic(), "water_swim");

    // The switch holds: starting the same track again while disabled plays nothing.
    Music::play("water_swim", true);
    EXPECT_EQ(journal->playingVoices(), 0);
    EXPECT_FALSE(Music::isPlaying());
}

TEST_F(MusicTest, ResumeAndRewindObeyBothSwitches) {
    struct Case {
        const char* name;
        bool enabled;
        bool pausedAnyway;
        std::function<void()> call;
        bool playsAfterwards;
        int restarts;
    };
    const std::vector<Case> cases = {
        {"resume", true, false, [] { Music::resume(); }, true, 0},
        {"resume while paused anyway", true, true, [] { Music::resume(); }, false, 0},
        {"resume while disabled", false, false, [] { Music::resume(); }, false, 0},
        {"rewind", true, false, [] { Music::rewind(); }, true, 1},
        {"rewind while paused anyway", true, true, [] { Music::rewind(); }, false, 0},
        {"rewind while disabled", false, false, [] { Music::rewind(); }, false, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        backToLaunchState();
        // The order matters: resetting stops the previous case's voice, which writes to its
        // record, and clearing first would bring that record back. Once cleared, the journal holds
        // only the voice started next, whose id goes on counting across cases and so is read from
        // the map.
        journal->voices.clear();
        Music::play("water_swim", true);
        const auto voice = journal->voices.begin()->first;
        Music::pause();
        // Set the switches without the side effects of setEnable on the paused track.
        Music::setPauseAnyway(testCase.pausedAnyway);
        if (!testCase.enabled) Music::setEnable(false);

        testCase.call();

        // The pause above left the voice paused, so it counts as playing only if the call under
        // test resumed or restarted it.
        EXPECT_EQ(!journal->voices.at(voice).paused, testCase.playsAfterwards);
        EXPECT_EQ(journal->voices.at(voice).restarts, testCase.restarts);
    }
}

TEST_F(MusicTest, StopForgetsTheCurrentTrack) {
    Music::play("water_swim", true);
    Music::stop(true);

    EXPECT_TRUE(journal->voices.at(1).stopped);
    EXPECT_EQ(Music::getCurrentMusic(), "");
    EXPECT_FALSE(Music::isPlaying());

    // With nothing current, the same name starts again.
    Music::play("water_swim", true);
    EXPECT_EQ(journal->starts, 2);
}

TEST_F(MusicTest, VolumeIsTheEnginesMusicVolume) {
    Music::setVolume(0.25f);
    EXPECT_FLOAT_EQ(Music::getVolume(), 0.25f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.25f);
    // The fixture's reset does not set the volume, so the test puts full volume back itself.
    Music::setVolume(1.0f);
}

}  // namespace
