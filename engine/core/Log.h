// The engine's log function. Every log line of the app goes through here; tests capture it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// printf-style; the formatted line (without a trailing newline) goes to the current sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(std::string_view line);

using LogSink = std::function<void(std::string_view line)>;
// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
