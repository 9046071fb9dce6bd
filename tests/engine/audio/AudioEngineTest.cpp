/*
 * Exercises the AudioEngine singleton without real sound output. Most tests use the silent
 * backend, start effects or music from short files, and move time on with host.step, so that
 * sounds end by frame time and not by a clock. The results are read back as play states, volumes
 * and captured log lines. The later tests count file reads through a FileUtils hook and put a
 * recording device behind the engine, to see when files are loaded and which samples a device is
 * handed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "AudioTestSupport.h"

namespace engine {
namespace {

using State = AudioEngine::PlayState;

// At 60 frames a second this lasts 30 frames and the stereo tone 15, which is where the step
// counts below come from.
constexpr const char* kMono = "tone-441hz-mono.ogg";      // 0.5 s
constexpr const char* kStereo = "tone-441hz-stereo.ogg";  // 0.25 s

// The call contract on the silent backend, which every machine has.
class AudioEngineTest : public testing::AudioFixture {
protected:
    // Selected in the constructor, so the backend is in place before a test body runs.
    AudioEngineTest() { audio()->useSilentBackend(); }
};

TEST_F(AudioEngineTest, TheSilentBackendIsInUse) { EXPECT_STREQ(audio()->getBackendName(), "silent"); }

// Two files play and two cannot, and all of them must get an id. 50 rounds of 4 calls make 200,
// and the set would come out smaller if an id were repeated.
TEST_F(AudioEngineTest, EffectIdsAreDistinctAndNeverZeroEvenForUnplayableFiles) {
    std::set<AudioEngine::EffectId> ids;
    const auto lines = logOf([&] {
        for (int i = 0; i < 50; ++i) {
            for (const char* file : {kMono, kStereo, "missing.ogg", "not-vorbis.ogg"})
                ids.insert(audio()->playEffect(file));
        }
    });
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_FALSE(ids.contains(0));
}

TEST_F(AudioEngineTest, UnplayableFilesCostOneLineNamingThemAndPlayNothing) {
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const auto& c : std::vector<Case>{{"missing.ogg", "no such file"},
                                           {"not-vorbis.ogg", "not an Ogg Vorbis stream"},
                                           {"damaged-huge-rate.ogg", "sample rate"}}) {
        SCOPED_TRACE(c.file);
        AudioEngine::EffectId id = 0;
        // The first call sets id, which the checks after the loop rely on. Playing, preloading and
        // starting music must each report the fault on their own, even right after another call
        // has reported the same file.
        const std::vector<std::function<void()>> calls = {
            [&] { id = audio()->playEffect(c.file); },
            [&] { audio()->preloadEffect(c.file); },
            [&] { audio()->playBackgroundMusic(c.file, true); },
        };
        for (const auto& call : calls) {
            const auto lines = logOf(call);
            // Stops the test here when the count is wrong, because lines[0] is read next.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        }
        EXPECT_NE(id, 0u);
        EXPECT_EQ(audio()->getEffectState(id), State::Stopped);
        // A failed start of music leaves nothing playing, just as the failed effect still got an
        // id but counts as stopped.
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
        // Every call with the id of a sound that never played is harmless.
        audio()->pauseEffect(id);
        audio()->resumeEffect(id);
        audio()->stopEffect(id);
        EXPECT_EQ(audio()->getEffectState(id), State::Stopped);
    }
}

TEST_F(AudioEngineTest, AnEffectFollowsPauseResumeAndStop) {
    // Looping, so the effect cannot end by itself and any change of state comes from the calls
    // below.
    const auto id = audio()->playEffect(kMono, true);
    EXPECT_EQ(audio()->getEffectState(id), State::Playing);
    audio()->resumeEffect(id);  // not paused: nothing to do
    EXPECT_EQ(audio()->getEffectState(id), State::Playing);
    audio()->pauseEffect(id);
    // Pausing twice needs only one resume, so pauses are not counted.
    audio()->pauseEffect(id);
    EXPECT_EQ(audio()->getEffectState(id), State::Paused);
    audio()->resumeEffect(id);
    EXPECT_EQ(audio()->getEffectState(id), State::Playing);
    audio()->stopEffect(id);
    EXPECT_EQ(audio()->getEffectState(id), State::Stopped);
    // Stopping is final for an id: resuming it does not bring the sound back.
    audio()->resumeEffect(id);
    EXPECT_EQ(audio()->getEffectState(id), State::Stopped);
}

// One effect is put in each state first, so the calls meet a playing, a paused and a stopped one.
TEST_F(AudioEngineTest, TheAllFormsActOnEveryEffectThatCan) {
    const auto playing = audio()->playEffect(kMono, true);
    const auto paused = audio()->playEffect(kStereo, true);
    const auto stopped = audio()->playEffect(kMono, true);
    audio()->pauseEffect(paused);
    audio()->stopEffect(stopped);

    audio()->pauseAllEffects();
    EXPECT_EQ(audio()->getEffectState(playing), State::Paused);
    EXPECT_EQ(audio()->getEffectState(paused), State::Paused);
    EXPECT_EQ(audio()->getEffectState(stopped), State::Stopped);

    audio()->resumeAllEffects();
    EXPECT_EQ(audio()->getEffectState(playing), State::Playing);
    // Resuming everything also resumes the effect that had been paused on its own before, and
    // leaves the stopped one stopped.
    EXPECT_EQ(audio()->getEffectState(paused), State::Playing);
    EXPECT_EQ(audio()->getEffectState(stopped), State::Stopped);

    audio()->stopAllEffects();
    for (const auto id : {playing, paused, stopped}) EXPECT_EQ(audio()->getEffectState(id), State::Stopped);
}

TEST_F(AudioEngineTest, SoundsThatDoNotLoopEndAfterTheirLengthInFrameTime) {
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        int stillPlayingAt;  // frames of 1/60 s
        int endedBy;
    };
    // Pitch divides the length: 30 frames become 15 at pitch 2 and 60 at pitch 0.5. The two checks
    // sit 2 frames either side of the expected end, which leaves room for rounding and for when in
    // a frame the end is noticed.
    const std::vector<Case> cases = {
        {"0.5 s at pitch 1", false, 1.0f, 28, 32},
        {"twice as fast", false, 2.0f, 13, 17},
        {"half as fast", false, 0.5f, 58, 62},
        {"looping never ends", true, 1.0f, 300, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto id = audio()->playEffect(kMono, c.loop, c.pitch);
        host.step(c.stillPlayingAt);
        EXPECT_EQ(audio()->getEffectState(id), State::Playing);
        // -1 marks the looping case. Its 300 frames are ten times through the sound, and there is
        // no end to check.
        if (c.endedBy < 0) continue;
        // Steps only the rest of the way, since the first part has been played: from 28 to 32 is 4
        // more.
        host.step(c.endedBy - c.stillPlayingAt);
        EXPECT_EQ(audio()->getEffectState(id), State::Stopped);
    }
}

// 15 frames before the pause and 12 after it make 27 of 30, so the sound still plays. Five more
// pass the end. If the 200 paused frames counted, it would have ended long before.
TEST_F(AudioEngineTest, PausedTimeDoesNotCount) {
    const auto id = audio()->playEffect(kMono);
    host.step(15);
    audio()->pauseEffect(id);
    host.step(200);
    EXPECT_EQ(audio()->getEffectState(id), State::Paused);
    audio()->resumeEffect(id);
    host.step(12);
    EXPECT_EQ(audio()->getEffectState(id), State::Playing);
    host.step(5);
    EXPECT_EQ(audio()->getEffectState(id), State::Stopped);
}

TEST_F(AudioEngineTest, BadPitchPanAndGainArePlayedSafely) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AudioEngine::EffectId zeroPitch = 0;
    // A pitch of 0 would give a sound without an end, so it is replaced, and one line is logged.
    const auto lines = logOf([&] { zeroPitch = audio()->playEffect(kMono, false, 0.0f); });
    EXPECT_EQ(lines.size(), 1u);
    // Played at pitch 1: the full half second.
    host.step(28);
    EXPECT_EQ(audio()->getEffectState(zeroPitch), State::Playing);
    // The arguments after the loop flag are pitch, pan and gain: once all NaN, once a pan and a
    // gain out of range. Both effects start before either is checked.
    for (const auto id :
         {audio()->playEffect(kMono, true, nan, nan, nan), audio()->playEffect(kMono, true, 1, 7, -3)}) {
        EXPECT_EQ(audio()->getEffectState(id), State::Playing);
    }
}

// The music is 30 frames long. After 20 of them, the 100 paused frames do not bring its end
// nearer.
TEST_F(AudioEngineTest, MusicFollowsPauseResumeRewindAndStop) {
    audio()->playBackgroundMusic(kMono, false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    host.step(20);
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicState(), State::Paused);
    host.step(100);
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    // Rewound at 20 of its 30 frames, it plays 30 more.
    audio()->rewindBackgroundMusic();
    // Without the rewind only 10 frames were left, so playing on after 28 shows that the position
    // went back to the start.
    host.step(28);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    host.step(4);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicState(), State::Stopped);

    // A track that played to its end plays again when rewound.
    audio()->rewindBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // A stopped track is forgotten, so neither resume nor rewind starts it. That differs from a
    // track that ran out, although both report Stopped.
    audio()->resumeBackgroundMusic();
    audio()->rewindBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, LoopingMusicPlaysOnUntilReplacedOrStopped) {
    audio()->playBackgroundMusic(kStereo, true);
    // The stereo tone is 15 frames long, so 600 frames take it through 40 loops.
    host.step(600);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    // Another track replaces it; an unplayable one leaves silence rather than the old track.
    audio()->playBackgroundMusic(kMono, true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    logOf([&] { audio()->playBackgroundMusic("missing.ogg", true); });
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    audio()->playBackgroundMusic(kMono, true);
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // A stop with true must not keep the same file from being started again.
    audio()->playBackgroundMusic(kMono, true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

// NaN needs a rule of its own, because it compares false with both limits and std::clamp would
// hand it back; here it becomes 1. The expected values are exact in float, so plain equality
// works.
TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float set;
        float expected;
    };
    const std::vector<Case> cases = {{0.25f, 0.25f},
                                     {-1.0f, 0.0f},
                                     {2.0f, 1.0f},
                                     {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                                     {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio()->setBackgroundMusicVolume(c.set);
        audio()->setEffectsVolume(c.set);
        EXPECT_EQ(audio()->getBackgroundMusicVolume(), c.expected) << c.set;
        EXPECT_EQ(audio()->getEffectsVolume(), c.expected) << c.set;
    }
    // The last case left both volumes at 0, so reading 1 afterwards shows that end put them back
    // to full.
    audio()->end();
    EXPECT_EQ(audio()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio()->getEffectsVolume(), 1.0f);
}

// Counts how often FileUtils reads each file, from any thread.
class ReadCounter {
public:
    ReadCounter() {
        // The hook passes the bytes on unchanged and counts by bare file name, so tests can ask
        // with the same names they play.
        FileUtils::getInstance()->setReadHook(
            [this](const std::string&, const std::string& path, Data bytes) {
                std::lock_guard lock(_mutex);
                ++_reads[std::filesystem::path(path).filename().string()];
                return bytes;
            });
    }
    // The hook holds a pointer to this object and must be gone before it is. Threads that still
    // load files have to be joined earlier.
    ~ReadCounter() { FileUtils::getInstance()->setReadHook(nullptr); }
    int reads(const std::string& file) {
        std::lock_guard lock(_mutex);
        // A file that was not read yields 0, because the map creates the missing entry.
        return _reads[file];
    }

private:
    // Guards _reads, since loader threads and the main thread may read files at the same time.
    std::mutex _mutex;
    std::map<std::string, int> _reads;
};

TEST_F(AudioEngineTest, EffectsPreloadedOnWorkerThreadsPlayWithoutReadingAgain) {
    // Installed before the loaders start, so that no read is missed.
    ReadCounter counter;
    std::vector<std::thread> loaders;
    for (int t = 0; t < 4; ++t) {
        loaders.emplace_back([] {
            for (int i = 0; i < 10; ++i) {
                AudioEngine::getInstance()->preloadEffect(kMono);
                AudioEngine::getInstance()->preloadEffect(kStereo);
            }
        });
    }
    // The main thread plays meanwhile; it may load a file itself if it comes first.
    for (int i = 0; i < 20; ++i) audio()->playEffect(kMono);
    // After the join no loader can add a read, so the counts taken below are final.
    for (auto& loader : loaders) loader.join();

    // The number is not fixed: two threads may both read a file before either has stored it. The
    // test therefore asks for at least one read and then for no growth.
    const int monoReads = counter.reads(kMono);
    const int stereoReads = counter.reads(kStereo);
    EXPECT_GE(monoReads, 1);
    EXPECT_GE(stereoReads, 1);
    audio()->playEffect(kMono);
    audio()->playEffect(kStereo);
    EXPECT_EQ(counter.reads(kMono), monoReads);
    EXPECT_EQ(counter.reads(kStereo), stereoReads);

    // Unloading stops what plays the file and forgets it.
    const auto looping = audio()->playEffect(kMono, true);
    audio()->unloadEffect(kMono);
    EXPECT_EQ(audio()->getEffectState(looping), State::Stopped);
    audio()->playEffect(kMono);
    // Exactly one more read: the unload dropped the stored sound, and the next play loads it
    // again.
    EXPECT_EQ(counter.reads(kMono), monoReads + 1);
}

// A device that keeps only what it was handed: how many samples each buffer came with.
class RecordingDevice final : public AudioBackend {
public:
    struct Buffer {
        std::size_t frames = 0;
        std::size_t samples = 0;
    };
    // The list is shared because the engine owns the device while the test goes on reading the
    // list.
    RecordingDevice(bool playsSound, std::shared_ptr<std::vector<Buffer>> buffers)
        : _playsSound(playsSound), _buffers(std::move(buffers)) {}

    const char* name() const override { return "recording"; }
    // Tells the engine whether samples are worth keeping, the one thing that differs between the
    // cases below.
    bool needsSamples() const override { return _playsSound; }
    BufferId createBuffer(const PcmSound& sound) override {
        _buffers->push_back({sound.frames, sound.samples.size()});
        // Taken after the push, so buffer ids start at 1. Voice ids do too, as the counter goes up
        // before it is returned.
        return static_cast<BufferId>(_buffers->size());
    }
    void destroyBuffer(BufferId) override {}
    VoiceId startVoice(BufferId, const VoiceSettings&) override { return ++_lastVoice; }
    void stopVoice(VoiceId) override {}
    void pauseVoice(VoiceId) override {}
    void resumeVoice(VoiceId) override {}
    void restartVoice(VoiceId) override {}
    void setVoiceGain(VoiceId, float) override {}
    // Voices never report an end, so nothing stops by itself on this device.
    bool isVoiceFinished(VoiceId) const override { return false; }

private:
    bool _playsSound;
    std::shared_ptr<std::vector<Buffer>> _buffers;
    VoiceId _lastVoice = 0;
};

class AudioDeviceChoiceTest : public testing::AudioFixture {
protected:
    // The engine is a singleton, so an opener left in place would carry over into later tests.
    ~AudioDeviceChoiceTest() override { audio()->setDeviceOpener(nullptr); }
};

// Preloading starts before the first sound chooses the device. Whatever was preloaded before the
// choice, a device that plays sound gets every sample without the file being read again, and
// the samples of a device that plays nothing are not kept.
TEST_F(AudioDeviceChoiceTest, PreloadsKeepSamplesOnlyForADeviceThatPlaysThem) {
    struct Case {
        const char* name;
        bool playsSound;
        bool chosenBeforePreloading;
    };
    // The four cases cross a device that plays with one that does not, and a choice made before
    // preloading with one made after.
    for (const Case& c :
         {Case{"sound, chosen after", true, false}, Case{"sound, chosen before", true, true},
          Case{"no sound, chosen after", false, false}, Case{"no sound, chosen before", false, true}}) {
        SCOPED_TRACE(c.name);
        // Drops what the case before loaded and the device it chose, so each case starts afresh.
        audio()->end();
        auto buffers = std::make_shared<std::vector<RecordingDevice::Buffer>>();
        // The lambda copies the case and the pointer to the list, because the engine keeps the
        // opener after this pass of the loop is over.
        audio()->setDeviceOpener(
            [c, buffers] { return std::make_unique<RecordingDevice>(c.playsSound, buffers); });
        if (c.chosenBeforePreloading) audio()->chooseBackend();
        // Joined at once, so the preload runs on another thread but has finished before the device
        // is chosen below.
        std::thread([] { AudioEngine::getInstance()->preloadEffect(kMono); }).join();
        // Created after the preload, so it counts only reads caused by choosing the device and
        // playing. There should be none, as the sound is already loaded.
        ReadCounter counter;
        audio()->chooseBackend();
        EXPECT_STREQ(audio()->getBackendName(), "recording");
        audio()->playEffect(kMono);

        EXPECT_EQ(counter.reads(kMono), 0);
        ASSERT_EQ(buffers->size(), 1u);
        // 11025 frames over 0.5 s is a rate of 22050 Hz. A device without sound still gets the
        // length but no samples; the file is mono, so otherwise samples and frames are equal in
        // number.
        EXPECT_EQ(buffers->front().frames, 11025u);
        EXPECT_EQ(buffers->front().samples, c.playsSound ? 11025u : 0u);
    }
}

TEST_F(AudioEngineTest, ChangingTheBackendStopsEverything) {
    const auto effect = audio()->playEffect(kMono, true);
    audio()->playBackgroundMusic(kStereo, true);
    audio()->setEffectsVolume(0.5f);

    // The silent backend is already in use, and choosing it again still stops what plays.
    audio()->useSilentBackend();

    EXPECT_EQ(audio()->getEffectState(effect), State::Stopped);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // The volume outlives the change of backend, unlike a call to end, which resets it to 1.
    EXPECT_EQ(audio()->getEffectsVolume(), 0.5f);
    EXPECT_EQ(audio()->getEffectState(audio()->playEffect(kMono, true)), State::Playing);
}

}  // namespace
}  // namespace engine
