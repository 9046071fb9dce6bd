// The engine's log functions. Every log line of the app goes through here; tests capture it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// debug: the steps of normal work, for whoever follows them (loaded files, pushed dialogs).
// info: what a player's run did once (start, language, saves after a failure).
// warning: something was wrong and a safe default stands in (a broken file, a missing key).
// error: something the app needs failed (no window, no writable folder).
enum class LogLevel { debug, info, warning, error };

// printf-style; the formatted line (without a trailing newline) goes to the current sink.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(LogLevel level, std::string_view line);

// A sink sees every line, whatever the level shown on standard error.
using LogSink = std::function<void(std::string_view line)>;
// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// The lowest level that standard error shows, when no sink is set; each host chooses it
// (info unless the host says otherwise). Lines of a lower level are dropped there.
void setLogLevel(LogLevel level);
LogLevel logLevel();
// "debug", "info", "warning" or "error"; nothing for any other text.
std::optional<LogLevel> parseLogLevel(std::string_view name);
const char* logLevelName(LogLevel level);

}  // namespace engine
