/*
 * Hands each message box to the installed backend, or records and logs it when there is none. One
 * mutex guards the backend and the records, and both the backend call and the logging happen after
 * it is released.
 */
#include "engine/base/MessageBox.h"

#include <mutex>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct MessageBoxState {
    std::mutex mutex;
    MessageBoxBackend backend;
    std::vector<MessageBoxRecord> records;
};

// Built on first use, so it is ready even for calls made during static initialization.
MessageBoxState& state() {
    static MessageBoxState instance;
    return instance;
}

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
    MessageBoxBackend backend;
    {
        std::lock_guard lock(state().mutex);
        if (!state().backend) {
            state().records.push_back({title, text});
        } else {
            // Copied so that the callable stays alive if it is replaced while running.
            backend = state().backend;
        }
    }
    if (backend) {
        // Outside the lock: a desktop box blocks, and its backend may show another box.
        backend(title, text);
        return;
    }
    logInfo("Message box: [%s] %s", title.c_str(), text.c_str());
}

MessageBoxBackend setMessageBoxBackend(MessageBoxBackend backend) {
    std::lock_guard lock(state().mutex);
    return std::exchange(state().backend, std::move(backend));
}

std::vector<MessageBoxRecord> recordedMessageBoxes() {
    std::lock_guard lock(state().mutex);
    return state().records;
}

void clearRecordedMessageBoxes() {
    std::lock_guard lock(state().mutex);
    state().records.clear();
}

}  // namespace engine
