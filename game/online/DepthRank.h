// The dig-depth leaderboard: refreshed from the leaderboard server, scores uploaded to it and to
// the platform's game services.
#pragma once

#include <string>

#include "game/online/RankList.h"

class DepthRank : public RankList {
public:
    // Made on first use and held by GameObjects until the next reset. Needs nothing first; an
    // upload asks the map model for the depth when it is sent.
    static DepthRank* getInstance();
    // Forgets the board (tests; the game keeps it for good).
    static void destroyInstance();

    // Asks for the top 100 ("depth rank update top 100") and the player's entry ("depth rank
    // update self"); "depth rank updated" follows each good reply.
    void update();
    // The reply to the top-100 request.
    void updateCallBack(const std::string& reply);
    // The dig position, truncated to whole metres.
    void uploadData();

private:
    DepthRank() = default;
};
