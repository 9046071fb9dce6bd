/*
 * Keeps one leaderboard's rows, standing and refresh flags in step with the server. requestUpdate
 * sets the flags, registers the listeners and sends two separate requests; the replies reach
 * takeTopList and takeStanding by tag, and each stores its part before it sends the board's
 * updatedEvent. The top list alone ends a refresh, so the player's own entry may come before or
 * after it. uploadScore shares the listeners but leaves rows, standing and flags alone.
 */
#include "game/online/RankList.h"

#include <cstdio>

#include "game/base/RapidEvent.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/base/TypedEvents.h"
#include "game/data/SimpleJsonObject.h"
#include "game/data/UserData.h"
#include "game/online/NetWorkHelper.h"
#include "game/online/RankReply.h"
#include "game/online/RankRequest.h"

namespace {

// parseTopList cuts at its own kMaxRows, also 100, so raising this number alone shows no more
// rows.
constexpr int kTopNum = 100;

}  // namespace

// The listeners hold a bare `this`, so they must be gone before the object is.
RankList::~RankList() { RapidEventManager::getInstance()->removeAllEventListenersByOwner(this); }

void RankList::listenForReplies(const Board& board) {
    // Re-registering replaces the board's listeners, so a second update() does not handle each
    // reply twice.
    RapidEventManager::getInstance()->removeAllEventListenersByOwner(this);
    events::listenAs(board.topTag, this,
                     [this, board](const std::string& reply) { takeTopList(board, reply); });
    events::listenAs(board.selfTag, this,
                     [this, board](const std::string& reply) { takeStanding(board, reply); });
    // The failure event is shared by all requests, so the tag it carries is compared; a failed
    // own-entry request or upload does not end the refresh.
    events::listenAs(events::kHttpRequestFailed, this, [this, board](const std::string& failedTag) {
        if (failedTag == board.topTag.name) failTopList(board);
    });
    // The result is dropped: the call is made for the log line that a refused upload leaves.
    events::listenAs(board.uploadTag, this, [board](const std::string& reply) {
        rank_reply::parseAcknowledgement(reply, board.uploadTag.name);
    });
}

void RankList::requestUpdate(const Board& board) {
    _isUpdating = true;
    _isUnreachable = false;
    listenForReplies(board);

    SimpleJsonObject top = rank_request::newRequest();
    top.addKeyValue("topNum", kTopNum);
    top.addKeyValue("type", board.type);
    rank_request::send(top, board.topTag.name);

    SimpleJsonObject self = rank_request::newRequest();
    self.addKeyValue("num", 1);
    self.addKeyValue("type", board.type);
    rank_request::send(self, board.selfTag.name);
}

void RankList::takeTopList(const Board& board, const std::string& reply) {
    std::optional<rank_reply::TopList> top = rank_reply::parseTopList(reply, board.topTag.name);
    if (!top) {
        failTopList(board);
        return;
    }
    _isUpdating = false;
    _isUnreachable = false;
    _rankItems = std::move(top->rows);
    // Sent last, so that a handler reading the getters finds the new rows and flags.
    events::send(board.updatedEvent);
}

void RankList::failTopList(const Board& board) {
    // Only a refresh under way ends: a late failure does not spoil a list that did arrive.
    if (!_isUpdating) return;
    _isUpdating = false;
    _isUnreachable = true;
    events::send(board.updatedEvent);
}

void RankList::takeStanding(const Board& board, const std::string& reply) {
    const std::optional<rank_reply::Standing> standing = rank_reply::parseStanding(reply, board.selfTag.name);
    // A refused reply leaves the previous rank and score, and no event goes out.
    if (!standing) return;
    _myRank = standing->rank;
    _myScore = standing->score;
    events::send(board.updatedEvent);
}

void RankList::uploadScore(const Board& board, int score) {
    char argument[120];
    // The format must take exactly one int; a text beyond 119 characters is cut.
    std::snprintf(argument, sizeof argument, board.reportFormat, score);
    SDK_Call("reportScore", argument);

    // A score may be uploaded before the first refresh, when nothing listens for the
    // acknowledgement yet.
    listenForReplies(board);
    SimpleJsonObject upload = rank_request::newRequest();
    upload.addKeyValue("name", UserData::getInstance()->getStringByTag("userName", ""));
    upload.addKeyValue("score", score);
    upload.addKeyValue("type", board.type);
    rank_request::send(upload, board.uploadTag.name);
}
