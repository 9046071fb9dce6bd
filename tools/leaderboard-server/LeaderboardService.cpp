/*
 * Turns an enciphered query value into one store operation, and the store's outcome into a JSON
 * reply. The value passes through Base64, DES and JSON parsing and then the member checks, and the
 * first step that fails ends the request with a refusal. What remains is routed by the member
 * present: "score" first, then "topNum", then "num". The store's answer arrives through a callback
 * that renders rows, rank and score, so the reply may go out after handle() has returned.
 */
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

// Codes not listed are requests the client got wrong and share 400, so a new Refusal for a failure
// on the server's side needs a case of its own.
int statusOf(Refusal code) {
    switch (code) {
        case Refusal::ImpossibleScore:
            return 422;
        case Refusal::TooManyRequests:
            return 429;
        case Refusal::StoreFailed:
            return 500;
        case Refusal::TooManyConnections:
            return 503;
        default:
            return 400;
    }
}

}  // namespace

Answer refusal(Refusal code, const std::string& why) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("code");
    writer.Int(static_cast<int>(code));
    writer.Key("error");
    writer.String(why.c_str(), static_cast<rapidjson::SizeType>(why.size()));
    writer.EndObject();
    return {statusOf(code), text.GetString()};
}

namespace {

// A missing member, another JSON type, a forbidden empty text and one over the limit all give an
// empty result, so callers refuse them alike. The limit counts bytes, not characters: 128 pass,
// 129 do not.
std::optional<std::string> textMember(const rapidjson::Value& request, const char* key, bool mayBeEmpty) {
    const auto found = request.FindMember(key);
    if (found == request.MemberEnd() || !found->value.IsString()) return std::nullopt;
    // The explicit length keeps a text with an embedded NUL whole, so the size check sees all of
    // it.
    std::string value(found->value.GetString(), found->value.GetStringLength());
    if ((!mayBeEmpty && value.empty()) || value.size() > LeaderboardService::kMaxTextLength)
        return std::nullopt;
    return value;
}

// Both bounds are inclusive. IsInt() turns away fractions, quoted numbers and values beyond 32
// bits before GetInt() is reached.
std::optional<int> intMember(const rapidjson::Value& request, const char* key, int low, int high) {
    const auto found = request.FindMember(key);
    if (found == request.MemberEnd() || !found->value.IsInt()) return std::nullopt;
    const int value = found->value.GetInt();
    if (value < low || value > high) return std::nullopt;
    return value;
}

void writeRows(rapidjson::Writer<rapidjson::StringBuffer>& writer, const std::vector<ScoreRow>& rows,
               const OpaqueId& ids) {
    writer.Key("list");
    writer.StartArray();
    for (const ScoreRow& row : rows) {
        writer.StartObject();
        writer.Key("name");
        writer.String(row.name.c_str(), static_cast<rapidjson::SizeType>(row.name.size()));
        // Never the uid itself: with it anyone could upload as that player.
        const std::string id = ids.of(row.uid);
        writer.Key("uid");
        writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
        writer.Key("score");
        writer.Int(row.score);
        writer.EndObject();
    }
    writer.EndArray();
}

// The reserve is only a starting size: 100 rows ask for 64 + 100 * 80 = 8064 bytes, and long names
// make the buffer grow.
Answer success(const std::vector<ScoreRow>& rows, const std::optional<Standing>& standing,
               const OpaqueId& ids) {
    // Room for the whole reply at once: a top list's rows take about 70 bytes each.
    rapidjson::StringBuffer text(nullptr, 64 + rows.size() * 80);
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("code");
    writer.Int(0);
    writeRows(writer, rows, ids);
    // A player without a score has rank 0.
    writer.Key("rank");
    writer.Int(standing ? standing->rank : 0);
    writer.Key("score");
    writer.Int(standing ? standing->score : 0);
    writer.EndObject();
    return {200, std::string(text.GetString(), text.GetSize())};
}

}  // namespace

// A configured id secret wins, and the store is then not asked for one. Otherwise a fresh secret
// is offered to the store and the ids are keyed with whatever it returns, which may be one that
// another server offered earlier.
LeaderboardService::LeaderboardService(const platform::des::Key& key, ScoreStore& store,
                                       const ServiceRules& rules)
    : _key(key),
      _store(store),
      _rules(rules),
      _ids(rules.idSecret.empty() ? store.sharedSecret(freshSecret()) : rules.idSecret),
      _uploads(rules.uploadsPerSecond, rules.uploadBurst) {}

Answer LeaderboardService::answerOf(const StoreAnswer& stored) const {
    if (!stored.error.empty()) {
        // The detail goes to the log only; the client gets a general text.
        std::fprintf(stderr, "leaderboard: %s\n", stored.error.c_str());
        return refusal(Refusal::StoreFailed, "the score store failed");
    }
    return success(stored.rows, stored.standing, _ids);
}

Answer LeaderboardService::handle(std::string_view info) {
    BlockingScoreSession session(_store);
    Answer answer;
    // The callback writes to a local, so this overload depends on the blocking session answering
    // before the inner handle() returns.
    handle(info, session, [&answer](Answer given) { answer = std::move(given); });
    return answer;
}

void LeaderboardService::handle(std::string_view info, ScoreSession& session,
                                std::function<void(Answer)> reply) {
    const std::optional<engine::Data> cipher = platform::base64::decode(info);
    // An empty cipher is refused here as well: PKCS#5 padding makes even an empty plain text one
    // block long.
    if (!cipher || cipher->empty()) return reply(refusal(Refusal::NotBase64, "info is not Base64"));
    const std::optional<engine::Data> plain = platform::des::decryptEcbPkcs5(_key, *cipher);
    if (!plain) return reply(refusal(Refusal::NotDeciphered, "info does not decipher under the key"));

    rapidjson::Document request;
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
    if (!engine::json::parseText(request, text, why) || !request.IsObject())
        return reply(refusal(Refusal::NotJson, "info is not a JSON object"));

    // An empty uid passes at this point because a list or standing may be asked for without one;
    // the upload branch tests it again.
    const auto regionId = textMember(request, "regionId", true);
    const auto uid = textMember(request, "uid", true);
    const auto type = intMember(request, "type", 0, 1'000'000);
    if (!regionId || !uid || !type)
        return reply(
            refusal(Refusal::BadMember, "needs a string \"regionId\" and \"uid\" and an integer \"type\""));
    const BoardKey board{*regionId, *type};
    // What the store says becomes the reply; `reply` is taken only once no refusal can need it.
    // The service outlives every session that may still answer.
    auto answered = [this, &reply]() -> ScoreSession::Done {
        // The returned callback owns `reply`, since the session may answer after this call has
        // ended. Calling answered() a second time would capture a moved-from function, so each
        // branch calls it once, in its return statement.
        return [this, reply = std::move(reply)](StoreAnswer stored) { reply(answerOf(stored)); };
    };

    // Presence alone picks the branch: a request with a malformed "score" is refused, not tried as
    // a list.
    if (request.HasMember("score")) {
        const auto name = textMember(request, "name", true);
        const auto score = intMember(request, "score", 0, 2'147'483'647);
        if (uid->empty() || !name || !score)
            return reply(
                refusal(Refusal::BadMember, "an upload needs a \"uid\", a string \"name\" and a score >= 0"));
        // Only uploads are held to the two known boards; a read of another type goes on to the
        // store.
        if (*type != _rules.depthType && *type != _rules.clickSpeedType)
            return reply(refusal(Refusal::BadMember, "no board of type " + std::to_string(*type)));
        // The ceiling itself is allowed: with maxClickSpeed at 30, a click-speed score of 30
        // passes and 31 is refused with status 422.
        const int ceiling = *type == _rules.depthType ? _rules.maxDepth : _rules.maxClickSpeed;
        if (*score > ceiling)
            return reply(refusal(Refusal::ImpossibleScore,
                                 std::string(*type == _rules.depthType ? "deeper than the map goes ("
                                                                       : "faster than a hand taps (") +
                                     std::to_string(ceiling) + ")"));
        // This check comes last because allow() takes a token: an upload refused for its content
        // costs the player nothing.
        if (!_uploads.allow(*uid)) return reply(refusal(Refusal::TooManyRequests, "too many uploads, later"));
        return session.submit(board, {*uid, *name, *score}, answered());
    }
    if (request.HasMember("topNum")) {
        const auto topNum = intMember(request, "topNum", 1, kMaxTopNum);
        if (!topNum) return reply(refusal(Refusal::BadMember, "\"topNum\" is an integer from 1 to 100"));
        return session.topAndStanding(board, *topNum, *uid, answered());
    }
    if (request.HasMember("num")) {
        // The value carries no choice, so anything but 1 is refused.
        if (!intMember(request, "num", 1, 1)) return reply(refusal(Refusal::BadMember, "\"num\" is 1"));
        return session.standing(board, *uid, answered());
    }
    reply(refusal(Refusal::UnknownRequest,
                  "neither an upload (\"score\"), a list (\"topNum\") nor a standing (\"num\")"));
}

}  // namespace leaderboard
