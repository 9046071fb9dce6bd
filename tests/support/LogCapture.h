// Collects the engine's log lines while alive, for tests that check what was logged.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

// Swaps in a log sink that copies each line into a list, and puts the previous sink back on
// destruction. One mutex guards the list, so threads may log while a test reads or counts. Nested
// captures must end in reverse order, or the wrong sink is restored.
class LogCapture {
public:
    LogCapture()
        : _previous(engine::setLogSink([this](std::string_view line) {
              std::lock_guard lock(_mutex);
              _lines.emplace_back(line);
          })) {}
    ~LogCapture() { engine::setLogSink(std::move(_previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    // How many lines contain `fragment`.
    std::size_t count(std::string_view fragment) const {
        std::lock_guard lock(_mutex);
        return static_cast<std::size_t>(std::count_if(
            _lines.begin(), _lines.end(),
            [fragment](const std::string& l) { return l.find(fragment) != std::string::npos; }));
    }
    bool contains(std::string_view fragment) const { return count(fragment) > 0; }
    void clear() {
        std::lock_guard lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    // Must stay the last member: its initializer installs the sink, which may use _mutex and
    // _lines at once, so both have to be constructed before it.
    engine::LogSink _previous;
};

}  // namespace testsupport
