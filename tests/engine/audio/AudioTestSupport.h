// What the audio tests share: the folder of Ogg files they play, and a fixture that finds
// sounds there and hands the audio engine the backend a test wants.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace engine::testing {

// tone-441hz-mono.ogg: 0.5 s at 22050 Hz; tone-441hz-stereo.ogg: 0.25 s at 44100 Hz;
// not-vorbis.ogg: text; damaged-huge-rate.ogg: the mono tone with a header claiming 4294967295
// samples a second. Rebuilt by data/make-fixtures.sh.
inline std::string audioDataFolder() {
    return (std::filesystem::path(__FILE__).parent_path() / "data").generic_string();
}

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        FileUtils::getInstance()->reset();
        FileUtils::getInstance()->setSearchPaths({audioDataFolder()});
        audio()->end();
    }
    ~AudioFixture() override {
        audio()->end();
        FileUtils::getInstance()->reset();
    }

    static AudioEngine* audio() { return AudioEngine::getInstance(); }

    // The log lines written while `action` runs (from any thread). Not the shared LogCapture: a
    // detached preloading thread may still call this sink after it is replaced, so what it
    // writes to is shared with the sink rather than owned by a capture object that goes away.
    template <typename Action>
    std::vector<std::string> logOf(Action&& action) {
        auto lines = std::make_shared<std::vector<std::string>>();
        auto mutex = std::make_shared<std::mutex>();
        const LogSink previous = setLogSink([lines, mutex](std::string_view line) {
            std::lock_guard lock(*mutex);
            lines->emplace_back(line);
        });
        action();
        setLogSink(previous);
        return *lines;
    }

    HeadlessHost host;
};

}  // namespace engine::testing
