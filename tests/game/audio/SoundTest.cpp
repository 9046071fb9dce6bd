/*
 * Checks the file name helper on its own and the static Sound interface through the recording
 * backend. Sound tests hold two kinds of number: the effect id that Sound::play returns, which
 * goes back into pause, resume and stop, and the journal's voice ids, which count from 1 in order
 * of starting. The enable switch is process-wide, and the fixture turns it back on around each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/Sound.h"
#include "game/audio/SoundFileName.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace {

using audio_test::AudioTest;

using SoundTest = AudioTest;

TEST(SoundFileNameTest, AddSuffixAppendsTheOggExtension) {
    struct Case {
        const char* name;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"water_swim", "water_swim.ogg"},
        {"", ".ogg"},
        // Callers name sounds without extension; one given anyway is not recognised.
        {"click.ogg", "click.ogg.ogg"},
        {"ui/btn", "ui/btn.ogg"},
    };
    for (const auto& testCase : cases) EXPECT_EQ(addSuffix(testCase.name), testCase.file) << testCase.name;
}

TEST_F(SoundTest, PlayAnswersAnEffectIdOrMinusOneWhileDisabled) {
    const int looping = Sound::play("dig_sand", true);
    EXPECT_GT(looping, 0);
    EXPECT_TRUE(journal->voices.at(1).loop);

    Sound::setEnable(false);
    EXPECT_FALSE(Sound::getEnable());
    EXPECT_EQ(Sound::play("dig_sand", false), -1);
    Sound::playSe("dig_sand");
    // Still the one start from the looping effect: neither play nor playSe reached the device
    // while disabled.
    EXPECT_EQ(journal->starts, 1);

    Sound::setEnable(true);
    const int again = Sound::play("dig_sand", false);
    EXPECT_GT(again, 0);
    EXPECT_NE(again, looping);
    EXPECT_EQ(journal->starts, 2);
}

TEST_F(SoundTest, DisablingStopsEffectsThatStillPlay) {
    Sound::play("dig_sand", true);
    Sound::play("water_swim", true);
    Sound::playSe("dig_sand");
    ASSERT_EQ(journal->liveVoices(), 3);

    Sound::setEnable(false);
    EXPECT_EQ(journal->liveVoices(), 0);
}

TEST_F(SoundTest, PausedEffectsResumeOneByOneOrTogether) {
    const int first = Sound::play("dig_sand", true);
    Sound::play("water_swim", true);
    Sound::pauseAll();
    ASSERT_EQ(journal->playingVoices(), 0);

    // The effect id picks out the first sound alone, so voice 1 runs while voice 2 stays paused
    // until resumeAll.
    Sound::resume(first);
    EXPECT_FALSE(journal->voices.at(1).paused);
    EXPECT_TRUE(journal->voices.at(2).paused);

    Sound::resumeAll();
    EXPECT_EQ(journal->playingVoices(), 2);
}

TEST_F(SoundTest, MinusOneIsSafeToPassBack) {
    Sound::setEnable(false);
    const int id = Sound::play("dig_sand", false);
    // Sound is enabled again first, so the three calls below run with the switch on and -1 as
    // their id.
    Sound::setEnable(true);
    Sound::pause(id);
    Sound::resume(id);
    Sound::stop(id);
    EXPECT_EQ(journal->starts, 0);
}

}  // namespace
