#include "game/online/RankList.h"

#include <cstdio>

#include "game/base/RapidEvent.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/data/SimpleJsonObject.h"
#include "game/data/UserData.h"
#include "game/online/NetWorkHelper.h"
#include "game/online/RankReply.h"
#include "game/online/RankRequest.h"

namespace {

constexpr int kTopNum = 100;

std::string replyOf(const RapidEvent* event) {
    return event != nullptr && !event->data.empty() ? event->data.front().stringValue : std::string();
}

}  // namespace

RankList::~RankList() { RapidEventManager::getInstance()->removeAllEventListenersByOwner(this); }

void RankList::listenForReplies(const Board& board) {
    // Re-registering replaces the board's listeners, so a second update() does not handle each
    // reply twice.
    RapidEventManager* bus = RapidEventManager::getInstance();
    bus->removeAllEventListenersByOwner(this);
    bus->addEventListener(board.topTag, RapidEventListener::create(this, [this, board](RapidEvent* event) {
                              takeTopList(board, replyOf(event));
                          }));
    bus->addEventListener(board.selfTag, RapidEventListener::create(this, [this, board](RapidEvent* event) {
                              takeStanding(board, replyOf(event));
                          }));
    bus->addEventListener(NetWorkHelper::kRequestFailedEvent,
                          RapidEventListener::create(this, [this, board](RapidEvent* event) {
                              if (replyOf(event) == board.topTag) failTopList(board);
                          }));
    bus->addEventListener(board.uploadTag, RapidEventListener::create(this, [board](RapidEvent* event) {
                              rank_reply::parseAcknowledgement(replyOf(event), board.uploadTag);
                          }));
}

void RankList::requestUpdate(const Board& board) {
    _isUpdating = true;
    _isUnreachable = false;
    listenForReplies(board);

    SimpleJsonObject top = rank_request::newRequest();
    top.addKeyValue("topNum", kTopNum);
    top.addKeyValue("type", board.type);
    rank_request::send(top, board.topTag);

    SimpleJsonObject self = rank_request::newRequest();
    self.addKeyValue("num", 1);
    self.addKeyValue("type", board.type);
    rank_request::send(self, board.selfTag);
}

void RankList::takeTopList(const Board& board, const std::string& reply) {
    std::optional<rank_reply::TopList> top = rank_reply::parseTopList(reply, board.topTag);
    if (!top) {
        failTopList(board);
        return;
    }
    _isUpdating = false;
    _isUnreachable = false;
    _rankItems = std::move(top->rows);
    sendEventByName(board.updatedEvent);
}

void RankList::failTopList(const Board& board) {
    // Only a refresh under way ends: a late failure does not spoil a list that did arrive.
    if (!_isUpdating) return;
    _isUpdating = false;
    _isUnreachable = true;
    sendEventByName(board.updatedEvent);
}

void RankList::takeStanding(const Board& board, const std::string& reply) {
    const std::optional<rank_reply::Standing> standing = rank_reply::parseStanding(reply, board.selfTag);
    if (!standing) return;
    _myRank = standing->rank;
    _myScore = standing->score;
    sendEventByName(board.updatedEvent);
}

void RankList::uploadScore(const Board& board, int score) {
    char argument[120];
    std::snprintf(argument, sizeof argument, board.reportFormat, score);
    SDK_Call("reportScore", argument);

    listenForReplies(board);
    SimpleJsonObject upload = rank_request::newRequest();
    upload.addKeyValue("name", UserData::getInstance()->getStringByTag("userName", ""));
    upload.addKeyValue("score", score);
    upload.addKeyValue("type", board.type);
    rank_request::send(upload, board.uploadTag);
}
