#include "engine/core/Log.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// Worker threads log too; the sink is swapped under a lock and called on a shared copy, so a
// sink being replaced while another thread logs is neither torn nor freed in use.
struct SinkSlot {
    std::mutex mutex;
    std::shared_ptr<LogSink> sink;
};

SinkSlot& slot() {
    static auto* s = new SinkSlot();  // never destroyed: logging may happen during exit
    return *s;
}

std::atomic<LogLevel>& shownLevel() {
    static std::atomic<LogLevel> level{LogLevel::info};
    return level;
}

constexpr std::array<const char*, 4> kLevelNames{"debug", "info", "warning", "error"};

std::string formatted(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<std::size_t>(length));
    }
    return line;
}

}  // namespace

void logLine(LogLevel level, std::string_view line) {
    std::shared_ptr<LogSink> sink;
    {
        std::lock_guard lock(slot().mutex);
        sink = slot().sink;
    }
    if (sink && *sink) {
        (*sink)(line);
    } else if (level >= logLevel()) {
        // Warnings and errors say so, so that they stand out among the rest.
        const char* prefix = level >= LogLevel::warning ? logLevelName(level) : nullptr;
        std::fprintf(stderr, "%s%s%.*s\n", prefix ? prefix : "", prefix ? ": " : "",
                     static_cast<int>(line.size()), line.data());
    }
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(LogLevel::debug, formatted(format, args));
    va_end(args);
}

void logInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(LogLevel::info, formatted(format, args));
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(LogLevel::warning, formatted(format, args));
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(LogLevel::error, formatted(format, args));
    va_end(args);
}

LogSink setLogSink(LogSink newSink) {
    std::lock_guard lock(slot().mutex);
    // Copied, not moved: another thread may be calling the old sink right now.
    LogSink previous = slot().sink ? *slot().sink : LogSink{};
    slot().sink = newSink ? std::make_shared<LogSink>(std::move(newSink)) : nullptr;
    return previous;
}

void setLogLevel(LogLevel level) { shownLevel().store(level); }

LogLevel logLevel() { return shownLevel().load(); }

std::optional<LogLevel> parseLogLevel(std::string_view name) {
    for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
        if (name == kLevelNames[i]) return static_cast<LogLevel>(i);
    }
    return std::nullopt;
}

const char* logLevelName(LogLevel level) { return kLevelNames[static_cast<std::size_t>(level)]; }

}  // namespace engine
