// What the game's audio tests share: a backend that records what the audio engine asks of the
// device, and a fixture that installs it with the test sounds on the search path.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "game/audio/Music.h"
#include "game/audio/Sound.h"

namespace audio_test {

// Copies of the engine's test tones under the game's names: water_swim.ogg (0.5 s, mono) and
// dig_sand.ogg (0.25 s, stereo).
inline std::string soundFolder() {
    return (std::filesystem::path(__FILE__).parent_path() / "data").generic_string();
}

struct VoiceRecord {
    bool loop = false;
    bool paused = false;
    bool stopped = false;
    int restarts = 0;
};

// What the device was told; shared with the test because the audio engine owns the backend.
struct DeviceJournal {
    std::map<engine::AudioBackend::VoiceId, VoiceRecord> voices;
    int starts = 0;

    int liveVoices() const {
        int live = 0;
        for (const auto& [id, voice] : voices) live += voice.stopped ? 0 : 1;
        return live;
    }
    int playingVoices() const {
        int playing = 0;
        for (const auto& [id, voice] : voices) playing += (!voice.stopped && !voice.paused) ? 1 : 0;
        return playing;
    }
};

// Voices never end by themselves, so that frame timing cannot change a test's outcome.
class RecordingBackend final : public engine::AudioBackend {
public:
    explicit RecordingBackend(std::shared_ptr<DeviceJournal> journal) : _journal(std::move(journal)) {}

    const char* name() const override { return "recording"; }
    bool needsSamples() const override { return false; }
    BufferId createBuffer(const engine::PcmSound&) override { return _nextBuffer++; }
    void destroyBuffer(BufferId) override {}
    VoiceId startVoice(BufferId, const engine::VoiceSettings& settings) override {
        ++_journal->starts;
        _journal->voices[_nextVoice].loop = settings.loop;
        return _nextVoice++;
    }
    void stopVoice(VoiceId voice) override { _journal->voices[voice].stopped = true; }
    void pauseVoice(VoiceId voice) override { _journal->voices[voice].paused = true; }
    void resumeVoice(VoiceId voice) override { _journal->voices[voice].paused = false; }
    void restartVoice(VoiceId voice) override {
        ++_journal->voices[voice].restarts;
        _journal->voices[voice].paused = false;
    }
    void setVoiceGain(VoiceId, float) override {}
    bool isVoiceFinished(VoiceId) const override { return false; }

private:
    std::shared_ptr<DeviceJournal> _journal;
    BufferId _nextBuffer = 1;
    VoiceId _nextVoice = 1;
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths({soundFolder()});
        backToLaunchState();
        engine::AudioEngine::getInstance()->useBackend(std::make_unique<RecordingBackend>(journal));
    }
    ~AudioTest() override {
        backToLaunchState();
        engine::AudioEngine::getInstance()->end();
        engine::FileUtils::getInstance()->reset();
    }

    // The switches are process-wide: every test starts as a fresh launch would.
    static void backToLaunchState() {
        Music::setPauseAnyway(false);
        Music::stop(true);
        Music::setEnable(true);
        Sound::setEnable(true);
    }

    engine::HeadlessHost host;
    std::shared_ptr<DeviceJournal> journal = std::make_shared<DeviceJournal>();
};

}  // namespace audio_test
