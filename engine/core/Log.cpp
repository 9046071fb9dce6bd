#include "engine/core/Log.h"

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

}  // namespace

void logLine(std::string_view line) {
    std::shared_ptr<LogSink> sink;
    {
        std::lock_guard lock(slot().mutex);
        sink = slot().sink;
    }
    if (sink && *sink) {
        (*sink)(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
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
    va_end(args);
    logLine(line);
}

LogSink setLogSink(LogSink newSink) {
    std::lock_guard lock(slot().mutex);
    // Copied, not moved: another thread may be calling the old sink right now.
    LogSink previous = slot().sink ? *slot().sink : LogSink{};
    slot().sink = newSink ? std::make_shared<LogSink>(std::move(newSink)) : nullptr;
    return previous;
}

}  // namespace engine
