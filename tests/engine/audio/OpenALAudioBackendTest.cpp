#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/OpenALAudioBackend.h"

namespace engine {
namespace {

using State = AudioEngine::PlayState;

constexpr int kRate = 22050;
constexpr const char* kMono = "tone-441hz-mono.ogg";      // 0.5 s, 441 Hz
constexpr const char* kStereo = "tone-441hz-stereo.ogg";  // 0.25 s, 441 Hz

struct Heard {
    double left = 0.0;  // RMS, in 16-bit units
    double right = 0.0;
    int crossings = 0;  // of zero, in the left channel
};

// The real device backend on an OpenAL loopback device: what a speaker would get, mixed on
// demand, so that tests hear sound without a sound card.
class OpenALAudioBackendTest : public testing::AudioFixture {
protected:
    OpenALAudioBackendTest() {
        auto backend = OpenALAudioBackend::openLoopback(kRate);
        if (!backend) return;
        device = backend.get();
        audio()->useBackend(std::move(backend));
    }

    // Mixes `seconds` of output. The first 20 ms after a change are skipped: OpenAL fades
    // voices in and out over a few milliseconds.
    Heard listen(double seconds) {
        device->renderLoopback(kRate / 50);
        const auto frames = static_cast<std::size_t>(seconds * kRate);
        const std::vector<std::int16_t> out = device->renderLoopback(frames);
        Heard heard;
        double left = 0.0, right = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            left += double(out[2 * i]) * out[2 * i];
            right += double(out[2 * i + 1]) * out[2 * i + 1];
            if (i > 0 && (out[2 * i - 2] < 0) != (out[2 * i] < 0)) ++heard.crossings;
        }
        heard.left = std::sqrt(left / frames);
        heard.right = std::sqrt(right / frames);
        return heard;
    }
    static double loudness(const Heard& heard) { return std::hypot(heard.left, heard.right); }

    OpenALAudioBackend* device = nullptr;  // owned by the audio engine
};

#define SKIP_WITHOUT_LOOPBACK() \
    if (!device) GTEST_SKIP() << "this OpenAL library has no loopback devices"

constexpr double kSilence = 30.0;

TEST_F(OpenALAudioBackendTest, AnEffectIsHeardUntilPausedOrStopped) {
    SKIP_WITHOUT_LOOPBACK();
    EXPECT_STREQ(audio()->getBackendName(), "openal-loopback");
    EXPECT_LT(loudness(listen(0.05)), kSilence);

    const auto id = audio()->playEffect(kMono, true);
    EXPECT_GT(loudness(listen(0.1)), 3000.0);
    audio()->pauseEffect(id);
    EXPECT_LT(loudness(listen(0.1)), kSilence);
    audio()->resumeEffect(id);
    EXPECT_GT(loudness(listen(0.1)), 3000.0);
    audio()->stopEffect(id);
    EXPECT_LT(loudness(listen(0.1)), kSilence);
}

TEST_F(OpenALAudioBackendTest, AnEffectThatDoesNotLoopEndsWithItsSound) {
    SKIP_WITHOUT_LOOPBACK();
    const auto once = audio()->playEffect(kMono, false);
    const auto looping = audio()->playEffect(kStereo, true);
    listen(0.6);
    EXPECT_EQ(audio()->getEffectState(once), State::Stopped);
    EXPECT_EQ(audio()->getEffectState(looping), State::Playing);
    audio()->stopEffect(looping);
    EXPECT_LT(loudness(listen(0.1)), kSilence);
}

TEST_F(OpenALAudioBackendTest, GainAndTheEffectsVolumeScaleTheAmplitude) {
    SKIP_WITHOUT_LOOPBACK();
    const auto full = audio()->playEffect(kMono, true);
    const double reference = loudness(listen(0.2));
    audio()->stopEffect(full);

    const auto half = audio()->playEffect(kMono, true, 1.0f, 0.0f, 0.5f);
    EXPECT_NEAR(loudness(listen(0.2)) / reference, 0.5, 0.05);
    // The volume reaches effects that already play, on top of their own gain.
    audio()->setEffectsVolume(0.5f);
    EXPECT_NEAR(loudness(listen(0.2)) / reference, 0.25, 0.05);
    audio()->setEffectsVolume(0.0f);
    EXPECT_LT(loudness(listen(0.1)), kSilence);
    audio()->stopEffect(half);
}

TEST_F(OpenALAudioBackendTest, PanMovesAMonoEffectBetweenTheSpeakers) {
    SKIP_WITHOUT_LOOPBACK();
    struct Case {
        float pan;
        double leftOverRight;  // at least (left) or at most (right) this ratio
    };
    auto id = audio()->playEffect(kMono, true, 1.0f, -1.0f);
    const Heard left = listen(0.2);
    audio()->stopEffect(id);
    id = audio()->playEffect(kMono, true, 1.0f, 1.0f);
    const Heard right = listen(0.2);
    audio()->stopEffect(id);
    id = audio()->playEffect(kMono, true, 1.0f, 0.0f);
    const Heard centre = listen(0.2);
    audio()->stopEffect(id);

    EXPECT_GT(left.left, 3.0 * left.right);
    EXPECT_GT(right.right, 3.0 * right.left);
    EXPECT_NEAR(centre.left / centre.right, 1.0, 0.05);
}

TEST_F(OpenALAudioBackendTest, PitchChangesTheFrequency) {
    SKIP_WITHOUT_LOOPBACK();
    auto id = audio()->playEffect(kMono, true, 1.0f);
    const int normal = listen(0.4).crossings;
    audio()->stopEffect(id);
    id = audio()->playEffect(kMono, true, 2.0f);
    const int doubled = listen(0.4).crossings;
    audio()->stopEffect(id);

    // 441 Hz crosses zero 882 times a second.
    EXPECT_NEAR(normal, 0.4 * 882, 20);
    EXPECT_NEAR(doubled, 2.0 * normal, 40);
}

TEST_F(OpenALAudioBackendTest, MusicIsHeardAtItsVolume) {
    SKIP_WITHOUT_LOOPBACK();
    audio()->playBackgroundMusic(kStereo, true);
    const double reference = loudness(listen(0.5));  // twice the length of the track
    EXPECT_GT(reference, 3000.0);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->setBackgroundMusicVolume(0.5f);
    EXPECT_NEAR(loudness(listen(0.2)) / reference, 0.5, 0.05);
    audio()->pauseBackgroundMusic();
    EXPECT_LT(loudness(listen(0.1)), kSilence);
    audio()->resumeBackgroundMusic();
    EXPECT_GT(loudness(listen(0.1)), 1000.0);

    audio()->playBackgroundMusic(kMono, false);
    listen(0.6);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_LT(loudness(listen(0.1)), kSilence);
}

}  // namespace
}  // namespace engine
