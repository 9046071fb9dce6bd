/*
 * Keeps the best score of each board in a JSON object on disk. Scores are not cached: a
 * well-formed report and both queries load the file again, and a report writes it back only when
 * it changes something. The sorted map puts the file and the full list in board-name order.
 */
#include "platform/desktop/Leaderboards.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <charconv>
#include <map>

#include "engine/base/FileUtils.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

using Scores = std::map<std::string, long long>;

Scores load(const std::string& path) {
    Scores scores;
    auto* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return scores;
    const std::string text = files->getStringFromFile(path);
    rapidjson::Document document;
    std::string why;
    if (!engine::json::parseText(document, text, why) || !document.IsObject()) {
        engine::logWarning("leaderboards: %s is unreadable; starting with no scores", path.c_str());
        return scores;
    }
    for (const auto& member : document.GetObject()) {
        // Members that are not 64-bit integers are skipped, so the next save leaves them out of
        // the file.
        if (member.value.IsInt64()) scores[member.name.GetString()] = member.value.GetInt64();
    }
    return scores;
}

void save(const Scores& scores, const std::string& path) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [board, score] : scores) {
        writer.Key(board.c_str(), static_cast<rapidjson::SizeType>(board.size()));
        writer.Int64(score);
    }
    writer.EndObject();
    engine::FileUtils::getInstance()->writeStringToFile(std::string(buffer.GetString()) + "\n", path);
}

}  // namespace

std::string Leaderboards::path() {
    return engine::FileUtils::getInstance()->getWritablePath() + kLeaderboardsFile;
}

bool Leaderboards::report(const std::string& boardAndScore) {
    const auto hash = boardAndScore.find('#');
    long long score = 0;
    // Without a '#' the pointer falls back to the start of the text, which keeps the range valid
    // until the test below refuses it.
    const char* first = boardAndScore.data() + (hash == std::string::npos ? 0 : hash + 1);
    const char* last = boardAndScore.data() + boardAndScore.size();
    const auto [end, error] = std::from_chars(first, last, score);
    // from_chars stops at the first character it cannot use, hence the check that it reached the
    // end: "easy#12x" stops at 'x' and is refused, while "easy#-3" passes. A number too large for
    // long long sets `error`.
    if (hash == std::string::npos || hash == 0 || first == last || error != std::errc{} || end != last) {
        engine::logWarning("reportScore: \"%s\" is not <board>#<integer>", boardAndScore.c_str());
        return false;
    }
    const std::string board = boardAndScore.substr(0, hash);
    Scores scores = load(path());
    const auto known = scores.find(board);
    // A board's first score is stored even if it is zero or negative; an equal score does not
    // touch the file.
    if (known == scores.end() || score > known->second) {
        scores[board] = score;
        save(scores, path());
    }
    // True means the text was well formed, not that the score was a new best.
    return true;
}

std::vector<BoardScore> Leaderboards::best() const {
    std::vector<BoardScore> list;
    for (const auto& [board, score] : load(path())) list.push_back({board, score});
    return list;
}

std::optional<long long> Leaderboards::best(const std::string& board) const {
    const Scores scores = load(path());
    const auto found = scores.find(board);
    if (found == scores.end()) return std::nullopt;
    return found->second;
}

}  // namespace platform
