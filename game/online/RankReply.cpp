/*
 * Checks leaderboard replies and turns them into plain values. Each parser first passes the text
 * through acceptedReply, which handles the failures common to all replies, and then reads its own
 * members with the typed lookups. A result is complete or absent, so callers never see a
 * half-filled list or standing. Strings are copied out, because the parsed document ends with the
 * parser call.
 */
#include "game/online/RankReply.h"

#include <rapidjson/document.h>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace rank_reply {
namespace {

// The parsed reply when it is an object with "code" 0; otherwise logs why and gives nothing.
std::optional<rapidjson::Document> acceptedReply(const std::string& body, const std::string& tag) {
    rapidjson::Document reply;
    std::string why;
    if (!engine::json::parseText(reply, body, why)) {
        engine::logWarning("rank reply \"%s\" failed: not JSON (%s)", tag.c_str(), why.c_str());
        return std::nullopt;
    }
    // FindMember may only be called on an object, so this test has to come before the lookup of
    // "code".
    if (!reply.IsObject()) {
        engine::logWarning("rank reply \"%s\" failed: not a JSON object", tag.c_str());
        return std::nullopt;
    }
    const auto code = reply.FindMember("code");
    // IsInt refuses 0.0 and "0" as well as a missing value; only a JSON integer that fits an int
    // passes.
    if (code == reply.MemberEnd() || !code->value.IsInt()) {
        engine::logWarning("rank reply \"%s\" failed: no integer \"code\"", tag.c_str());
        return std::nullopt;
    }
    if (code->value.GetInt() != 0) {
        engine::logWarning("rank reply \"%s\" failed: code %d", tag.c_str(), code->value.GetInt());
        return std::nullopt;
    }
    return reply;
}

// Requires an object. The pointer leads into the document and is valid only as long as that lives.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::optional<std::string> stringOf(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsString()) return std::nullopt;
    // Passing the length keeps zero bytes inside the string, where a plain C string would end.
    return std::string(value->GetString(), value->GetStringLength());
}

// A number outside the int range, such as 3000000000, counts as missing rather than being wrapped.
std::optional<int> intOf(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr || !value->IsInt()) return std::nullopt;
    return value->GetInt();
}

}  // namespace

std::optional<TopList> parseTopList(const std::string& body, const std::string& tag) {
    const std::optional<rapidjson::Document> reply = acceptedReply(body, tag);
    if (!reply) return std::nullopt;
    const rapidjson::Value* list = member(*reply, "list");
    if (list == nullptr || !list->IsArray()) {
        engine::logWarning("rank reply \"%s\" failed: no array \"list\"", tag.c_str());
        return std::nullopt;
    }
    TopList top;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        // Tested before the row is read: with 120 rows the loop stops at i = 100, and a malformed
        // row from there on does not fail the list.
        if (top.rows.size() == kMaxRows) {
            engine::logInfo("rank reply \"%s\": %u rows, only the first %zu are shown", tag.c_str(),
                            list->Size(), kMaxRows);
            break;
        }
        const rapidjson::Value& row = (*list)[i];
        // The IsObject tests keep the lookups off rows that are numbers, strings or null; such a
        // row then fails the check below like one with missing members.
        auto name = row.IsObject() ? stringOf(row, "name") : std::nullopt;
        auto uid = row.IsObject() ? stringOf(row, "uid") : std::nullopt;
        const auto score = row.IsObject() ? intOf(row, "score") : std::nullopt;
        if (!name || !uid || !score) {
            engine::logWarning(
                "rank reply \"%s\" failed: row %u needs a string \"name\" and \"uid\" and an integer "
                "\"score\"",
                tag.c_str(), i);
            // One bad row refuses the whole list, including the rows already read, so that no rank
            // shifts up unnoticed.
            return std::nullopt;
        }
        top.rows.push_back(std::make_shared<RankItem>(std::move(*name), std::move(*uid), *score));
    }
    return top;
}

std::optional<Standing> parseStanding(const std::string& body, const std::string& tag) {
    const std::optional<rapidjson::Document> reply = acceptedReply(body, tag);
    if (!reply) return std::nullopt;
    const auto rank = intOf(*reply, "rank");
    const auto score = intOf(*reply, "score");
    // A rank without a score, or the reverse, is refused, so the two stored values come from the
    // same reply.
    if (!rank || !score) {
        engine::logWarning("rank reply \"%s\" failed: needs integers \"rank\" and \"score\"", tag.c_str());
        return std::nullopt;
    }
    return Standing{*rank, *score};
}

// A refusal has already been logged by acceptedReply; other members of the reply are ignored.
bool parseAcknowledgement(const std::string& body, const std::string& tag) {
    return acceptedReply(body, tag).has_value();
}

}  // namespace rank_reply
