#include "tools/leaderboard-server/LeaderboardService.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <optional>

#include "engine/core/JsonText.h"
#include "platform/crypto/Base64.h"

namespace leaderboard {
namespace {

// The codes of a request that is not understood (the reply's "code"; 0 is success).
enum class Refusal { NotBase64 = 1, NotDeciphered = 2, NotJson = 3, BadMember = 4, UnknownRequest = 5 };

Answer refuse(Refusal code, const std::string& why) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("code");
    writer.Int(static_cast<int>(code));
    writer.Key("error");
    writer.String(why.c_str(), static_cast<rapidjson::SizeType>(why.size()));
    writer.EndObject();
    return {400, text.GetString()};
}

std::optional<std::string> textMember(const rapidjson::Value& request, const char* key, bool mayBeEmpty) {
    const auto found = request.FindMember(key);
    if (found == request.MemberEnd() || !found->value.IsString()) return std::nullopt;
    std::string value(found->value.GetString(), found->value.GetStringLength());
    if ((!mayBeEmpty && value.empty()) || value.size() > LeaderboardService::kMaxTextLength)
        return std::nullopt;
    return value;
}

std::optional<int> intMember(const rapidjson::Value& request, const char* key, int low, int high) {
    const auto found = request.FindMember(key);
    if (found == request.MemberEnd() || !found->value.IsInt()) return std::nullopt;
    const int value = found->value.GetInt();
    if (value < low || value > high) return std::nullopt;
    return value;
}

void writeRows(rapidjson::Writer<rapidjson::StringBuffer>& writer, const std::vector<ScoreRow>& rows) {
    writer.Key("list");
    writer.StartArray();
    for (const ScoreRow& row : rows) {
        writer.StartObject();
        writer.Key("name");
        writer.String(row.name.c_str(), static_cast<rapidjson::SizeType>(row.name.size()));
        writer.Key("uid");
        writer.String(row.uid.c_str(), static_cast<rapidjson::SizeType>(row.uid.size()));
        writer.Key("score");
        writer.Int(row.score);
        writer.EndObject();
    }
    writer.EndArray();
}

Answer success(const std::vector<ScoreRow>& rows, const std::optional<Standing>& standing) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("code");
    writer.Int(0);
    writeRows(writer, rows);
    // A player without a score has rank 0.
    writer.Key("rank");
    writer.Int(standing ? standing->rank : 0);
    writer.Key("score");
    writer.Int(standing ? standing->score : 0);
    writer.EndObject();
    return {200, text.GetString()};
}

}  // namespace

LeaderboardService::LeaderboardService(const platform::des::Key& key, ScoreStore& store)
    : _key(key), _store(store) {}

Answer LeaderboardService::handle(std::string_view info) {
    const std::optional<engine::Data> cipher = platform::base64::decode(info);
    if (!cipher || cipher->empty()) return refuse(Refusal::NotBase64, "info is not Base64");
    const std::optional<engine::Data> plain = platform::des::decryptEcbPkcs5(_key, *cipher);
    if (!plain) return refuse(Refusal::NotDeciphered, "info does not decipher under the key");

    rapidjson::Document request;
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
    if (!engine::json::parseText(request, text, why) || !request.IsObject())
        return refuse(Refusal::NotJson, "info is not a JSON object");

    const auto regionId = textMember(request, "regionId", true);
    const auto uid = textMember(request, "uid", true);
    const auto type = intMember(request, "type", 0, 1'000'000);
    if (!regionId || !uid || !type)
        return refuse(Refusal::BadMember, "needs a string \"regionId\" and \"uid\" and an integer \"type\"");
    const BoardKey board{*regionId, *type};

    try {
        if (request.HasMember("score")) {
            const auto name = textMember(request, "name", true);
            const auto score = intMember(request, "score", 0, 2'147'483'647);
            if (uid->empty() || !name || !score)
                return refuse(Refusal::BadMember,
                              "an upload needs a \"uid\", a string \"name\" and a score >= 0");
            _store.submit(board, {*uid, *name, *score});
            return success({}, _store.standing(board, *uid));
        }
        if (request.HasMember("topNum")) {
            const auto topNum = intMember(request, "topNum", 1, kMaxTopNum);
            if (!topNum) return refuse(Refusal::BadMember, "\"topNum\" is an integer from 1 to 100");
            return success(_store.top(board, *topNum), _store.standing(board, *uid));
        }
        if (request.HasMember("num")) {
            if (!intMember(request, "num", 1, 1)) return refuse(Refusal::BadMember, "\"num\" is 1");
            return success({}, _store.standing(board, *uid));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "leaderboard: %s\n", error.what());
        return {500, std::string("{\"code\":9,\"error\":\"the score store failed\"}")};
    }
    return refuse(Refusal::UnknownRequest,
                  "neither an upload (\"score\"), a list (\"topNum\") nor a standing (\"num\")");
}

}  // namespace leaderboard
