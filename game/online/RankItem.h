// One row of a leaderboard: the player's name, id and score.
#pragma once

#include <string>

class RankItem {
public:
    RankItem(std::string name, std::string id, int score)
        : playerName(std::move(name)), playerID(std::move(id)), playerScore(score) {}
    virtual ~RankItem() = default;

    virtual std::string getPlayerName() const { return playerName; }
    virtual std::string getPlayerID() const { return playerID; }
    virtual int getPlayerScore() const { return playerScore; }

private:
    std::string playerName;
    std::string playerID;
    int playerScore = 0;
};
