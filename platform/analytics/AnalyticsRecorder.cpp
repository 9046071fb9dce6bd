/*
 * Writes each analytics call as one JSON object on its own line of a log file. The public methods
 * only name the call and gather its fields; record() adds the time, serialises everything and
 * appends it. The file is opened and closed within each call, so no handle or buffered line is
 * carried over to the next. A failure to write is logged and the record dropped, and the caller is
 * not told.
 */
#include "platform/analytics/AnalyticsRecorder.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

void writeString(rapidjson::Writer<rapidjson::StringBuffer>& writer, const std::string& text) {
    // The explicit length keeps text with embedded zero bytes whole, where a plain C string would
    // end at the first one.
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace

AnalyticsRecorder::AnalyticsRecorder(std::string deviceId) : _deviceId(std::move(deviceId)) {
    // Reads the member, not the parameter, which has already been moved from by the time the body
    // runs.
    record("start", {.texts = {{"deviceId", _deviceId}}});
}

std::string AnalyticsRecorder::filePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kAnalyticsFile;
}

void AnalyticsRecorder::onEvent(const std::string& name,
                                const std::map<std::string, std::string>& parameters) {
    // Only a pointer to the caller's map is passed. That is enough because record() finishes with
    // it before returning.
    record("event", {.texts = {{"name", name}}, .parameters = &parameters});
}

void AnalyticsRecorder::onMissionBegin(const std::string& mission) {
    record("missionBegin", {.texts = {{"mission", mission}}});
}

void AnalyticsRecorder::onMissionCompleted(const std::string& mission) {
    record("missionCompleted", {.texts = {{"mission", mission}}});
}

void AnalyticsRecorder::onChargeRequest(const std::string& orderId, const std::string& item, double amount,
                                        const std::string& currency, double virtualAmount,
                                        const std::string& paymentType) {
    record("chargeRequest", {.texts = {{"orderId", orderId},
                                       {"item", item},
                                       {"currency", currency},
                                       {"paymentType", paymentType}},
                             .numbers = {{"amount", amount}, {"virtualAmount", virtualAmount}}});
}

void AnalyticsRecorder::onChargeSuccess(const std::string& orderId) {
    record("chargeSuccess", {.texts = {{"orderId", orderId}}});
}

void AnalyticsRecorder::record(const std::string& call, const Fields& fields) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("time");
    writer.Int64(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count());
    writer.Key("call");
    writeString(writer, call);
    for (const auto& [key, value] : fields.texts) {
        writeString(writer, key);
        writeString(writer, value);
    }
    for (const auto& [key, value] : fields.numbers) {
        writeString(writer, key);
        // Keeps a decimal point even for whole amounts: 6 is written as 6.0.
        writer.Double(value);
    }
    // Null leaves the key out altogether, while an empty map still writes "parameters": {}.
    if (fields.parameters) {
        writer.Key("parameters");
        writer.StartObject();
        for (const auto& [key, value] : *fields.parameters) {
            writeString(writer, key);
            writeString(writer, value);
        }
        writer.EndObject();
    }
    writer.EndObject();

    // Appended rather than rewritten through the atomic writer: the log only grows, and a
    // rewrite per call would cost the whole file each time. A torn last line is the worst case.
    const std::string path = filePath();
    // Append mode creates the file when it is missing, and binary mode keeps the line end a single
    // "\n" on every platform.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        engine::logWarning("analytics: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    // The writer escapes line breaks inside strings, so this newline is the only one in the record
    // and marks its end.
    const std::string line = std::string(buffer.GetString(), buffer.GetSize()) + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // fclose() stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may fail only when they are flushed.
    if (std::fclose(file) != 0 || !written) {
        engine::logWarning("analytics: could not append to %s", path.c_str());
    }
}

}  // namespace platform
