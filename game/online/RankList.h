// A leaderboard as the game shows it: up to 100 rows in rank order from the server, the player's
// own rank and score, and whether a refresh is under way. Base of DepthRank and APMRank.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/online/RankItem.h"

class RankList {
public:
    RankList() = default;
    virtual ~RankList();
    RankList(const RankList&) = delete;
    RankList& operator=(const RankList&) = delete;

    // What tells the two boards apart on the server and on the bus.
    struct Board {
        int type;
        // The request tags, under which the replies come back on the bus.
        events::Event<std::string> topTag;
        events::Event<std::string> selfTag;
        events::Event<std::string> uploadTag;
        events::Event<events::NoData> updatedEvent;
        // The "reportScore" argument, with the score as its one "%d".
        const char* reportFormat;
    };

    // The rows stay valid after a refill replaced them.
    virtual std::vector<std::shared_ptr<RankItem>> getRankItems() const { return _rankItems; }
    // 0 until the server answered the player's own entry.
    virtual int getMyRank() const { return _myRank; }
    virtual int get_myScore() const { return _myScore; }
    // From update() until the top list arrives or the request fails.
    virtual bool getIsUpdating() const { return _isUpdating; }
    // The last refresh failed: the server could not be reached, or answered nothing usable. The
    // rows are the ones of the refresh before, if any; the next update() tries again.
    virtual bool getIsUnreachable() const { return _isUnreachable; }

protected:
    // Asks for the top 100 and for the player's own entry.
    void requestUpdate(const Board& board);
    // A reply to the top-100 request: refills the rows and sends `updatedEvent`. A reply that
    // failed (logged) keeps the rows, and ends a refresh under way as unreachable.
    void takeTopList(const Board& board, const std::string& reply);
    // The top-100 request could not be made: the refresh ends as unreachable.
    void failTopList(const Board& board);
    // A reply to the own-entry request: rank and score, then `updatedEvent`.
    void takeStanding(const Board& board, const std::string& reply);
    // The score to game services ("reportScore") and to the leaderboard server.
    void uploadScore(const Board& board, int score);

private:
    // One listener per tag, however often the board asks.
    void listenForReplies(const Board& board);

    std::vector<std::shared_ptr<RankItem>> _rankItems;
    int _myRank = 0;
    int _myScore = 0;
    bool _isUpdating = false;
    bool _isUnreachable = false;
};
