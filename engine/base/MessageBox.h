// A native message box (title, text) behind a replaceable backend. Without a backend (headless
// runs, tests) each box is logged, recorded for inspection, and the call returns at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Shows a box and returns when the backend is done with it (a desktop backend may block until
// the user closes it; the recorder never blocks). Safe from any thread; backends are called on
// the caller's thread.
void showMessageBox(const std::string& title, const std::string& text);

using MessageBoxBackend = std::function<void(const std::string& title, const std::string& text)>;
// Installs the backend that shows boxes; an empty one restores the recorder. Returns the
// previous backend.
MessageBoxBackend setMessageBoxBackend(MessageBoxBackend backend);

struct MessageBoxRecord {
    std::string title;
    std::string text;
    bool operator==(const MessageBoxRecord&) const = default;
};
// The boxes the recorder received, oldest first.
std::vector<MessageBoxRecord> recordedMessageBoxes();
void clearRecordedMessageBoxes();

}  // namespace engine
