// The string-command bridge to the platform side: commands out (`SDK_Call`), callbacks in
// (`javaCallBack`), both with the platform's names and C linkage.
#pragma once

#include <functional>
#include <string>

namespace sdk {

// Takes (name, data) of a callback from the platform side.
using CallBack = std::function<void(const std::string& name, const std::string& data)>;
// Answers one command; "" means no answer.
using Backend = std::function<std::string(const std::string& command, const std::string& argument)>;

// The platform side that answers `SDK_Call` (JNI on a phone, the desktop services on a
// computer). Without one every command answers "". Returns the previous backend.
Backend setBackend(Backend backend);

// Names the calling thread as the engine's, the one that runs the frame loop. Callbacks that
// arrive on any other thread are handed to it through the engine's main-thread queue and run
// at the start of its next frame. Without this call the thread of the first `SDK_Set_CallBack`
// is taken.
void bindEngineThread();

// True once a handler is installed: the JNI side reads the Java strings only then.
bool hasCallBack();

// For tests: no handler, no backend, no engine thread.
void resetForTesting();

}  // namespace sdk

extern "C" {
// Synchronous: blocks until the backend answered. Call on the engine thread.
std::string SDK_Call(const std::string& command, const std::string& argument);
// Replaces the one process-wide handler; the previous one is destroyed.
void SDK_Set_CallBack(sdk::CallBack handler);
// From the platform side, on any thread. Dropped while no handler is installed.
void javaCallBack(const std::string& name, const std::string& data);
}
