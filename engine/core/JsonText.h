// The one way JSON text from outside (files, downloads, replies, requests) becomes a RapidJSON
// document: nesting is limited before parsing, and bytes RapidJSON would wrongly accept are
// refused. Header-only and free of the rest of the engine, so that tools and servers that do not
// link the engine read JSON the same way.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <string>
#include <string_view>

namespace engine::json {

// RapidJSON's parser, its writers, tree comparison and the destructor of a document all recurse
// once per level; a deeper text (a damaged file, a hostile reply) would overflow the stack instead
// of failing. No file of ours nests past a dozen levels.
inline constexpr int kMaxNesting = 512;

// True when arrays and objects in `text` open deeper than `maxNesting` levels somewhere. Brackets
// inside strings do not count; the scan stops at the first level too many.
inline bool nestsDeeperThan(std::string_view text, int maxNesting) {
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
            if (++depth > maxNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// RapidJSON reads a NUL byte as the end of the text and skips any prefix of a byte-order mark,
// so it would take "1\0junk" or a stray 0xEF 0xBB for valid. A JSON text holds no raw NUL, and
// a mark must be whole.
inline bool hasStrayBytes(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.find('\0') != std::string_view::npos) return true;
    return !text.empty() && text.front() == kByteOrderMark.front() && !text.starts_with(kByteOrderMark);
}

// Parses `text` into `document`. False, with a null root and the reason in `error` (with the
// byte offset of a syntax error), when it is not a JSON text we read.
inline bool parseText(rapidjson::Document& document, std::string_view text, std::string& error) {
    document.SetNull();
    if (hasStrayBytes(text)) {
        error = "a NUL byte or a broken byte-order mark in the JSON text";
        return false;
    }
    if (nestsDeeperThan(text, kMaxNesting)) {
        error = "JSON nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    if (document.Parse(text.data(), text.size()).HasParseError()) {
        error = "JSON error at offset " + std::to_string(document.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(document.GetParseError());
        document.SetNull();
        return false;
    }
    return true;
}

}  // namespace engine::json
