// Shared set-up of the data tests: a private resource folder and writable folder per test, a
// fresh document store, and the log lines the code under test writes.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/core/Data.h"
#include "engine/core/Log.h"
#include "game/data/JsonManager.h"

namespace data_test {

namespace fs = std::filesystem;

class LogCapture {
public:
    LogCapture() {
        _previous = engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { engine::setLogSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(std::string_view part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;

private:
    engine::LogSink _previous;
};

inline engine::Data readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void writeBytes(const fs::path& path, const engine::Data& bytes) {
    writeBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline rapidjson::Document parse(std::string_view text) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    return document;
}

// Resources under <tmp>/res (the only search root), the writable folder <tmp>/writable/.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        _root = fs::temp_directory_path() /
                ("quarrow-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_root);
        fs::create_directories(resources());
        fs::create_directories(writable());
        files().reset();
        files().setResourceRoot(resources().string());
        files().setWritablePath(writable().string());
        JsonManager::deleteInstance();
        // A new store also installs the reading layer that restores stored files.
        JsonManager::getInstance();
    }
    void TearDown() override {
        JsonManager::deleteInstance();
        files().reset();
        std::error_code error;
        fs::remove_all(_root, error);
    }

    static engine::FileUtils& files() { return *engine::FileUtils::getInstance(); }
    static JsonManager& store() { return *JsonManager::getInstance(); }
    fs::path resources() const { return _root / "res"; }
    fs::path writable() const { return _root / "writable"; }

    // What a save under `name` left on disk, through the app's reading layer.
    std::string readSaved(const std::string& name) const {
        return files().getStringFromFile((writable() / name).string());
    }

private:
    fs::path _root;
    // Keeps the expected log lines of the store out of the test output.
    LogCapture _quiet;
};

}  // namespace data_test
