/*
 * Wraps the engine's strict parser and RapidJSON's writers, reporting failure through the return
 * value.
 */
#include "game/data/JsonText.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

bool JsonText::parse(rapidjson::Document& document, const std::string& text) {
    std::string error;
    if (engine::json::parseText(document, text, error)) return true;
    // Looked at only after a failed parse, to name this one cause in the log; other bad texts fail
    // silently here.
    if (engine::json::nestsDeeperThan(text, engine::json::kMaxNesting)) {
        engine::logWarning("a JSON text nested deeper than %d levels is not read", engine::json::kMaxNesting);
    }
    return false;
}

std::optional<std::string> JsonText::write(const rapidjson::Value& document, bool pretty) {
    rapidjson::StringBuffer buffer;
    bool complete = false;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        complete = document.Accept(writer);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        complete = document.Accept(writer);
    }
    // The writer stops at a NaN or an infinity, leaving a partial text in the buffer that must not
    // be handed out.
    if (!complete) return std::nullopt;
    return std::string(buffer.GetString(), buffer.GetSize());
}
