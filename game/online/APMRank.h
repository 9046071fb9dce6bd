// The click-speed leaderboard: refreshed from the leaderboard server, scores uploaded to it and to
// the platform's game services.
#pragma once

#include <string>

#include "game/online/RankList.h"

class APMRank : public RankList {
public:
    // Made on first use and held by GameObjects until the next reset. Needs nothing first; an
    // upload asks the map model for the depth when it is sent.
    static APMRank* getInstance();
    // Forgets the board (tests; the game keeps it for good).
    static void destroyInstance();

    // Asks for the top 100 ("APM rank update top 100") and the player's entry ("APM rank update
    // self"); "APM rank updated" follows each good reply.
    void update();
    // The reply to the top-100 request.
    void updateCallBack(const std::string& reply);
    // The best click speed of the play statistics.
    void uploadData();

private:
    APMRank() = default;
};
