#include "game/data/JsonText.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string_view>

#include "engine/core/Log.h"

namespace {

// The parser, the writers and tree comparison recurse once per level; a deeper text (a damaged
// file, a hostile download) would overflow the stack instead of failing.
constexpr int kMaxNesting = 512;

bool nestsTooDeeply(const std::string& text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// RapidJSON reads a NUL byte as the end of the text and skips any prefix of a byte-order mark,
// so it would take "1\0junk" or a stray 0xEF 0xBB for valid. A JSON text holds no raw NUL,
// and a mark must be whole.
bool hasStrayBytes(const std::string& text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.find('\0') != std::string::npos) return true;
    return !text.empty() && text.front() == kByteOrderMark.front() && !text.starts_with(kByteOrderMark);
}

}  // namespace

bool JsonText::parse(rapidjson::Document& document, const std::string& text) {
    document.SetNull();
    if (hasStrayBytes(text)) return false;
    if (nestsTooDeeply(text)) {
        engine::log("a JSON text nested deeper than %d levels is not read", kMaxNesting);
        return false;
    }
    if (document.Parse(text.data(), text.size()).HasParseError()) {
        document.SetNull();
        return false;
    }
    return true;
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
    if (!complete) return std::nullopt;
    return std::string(buffer.GetString(), buffer.GetSize());
}
