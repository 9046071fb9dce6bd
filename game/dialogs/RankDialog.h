// The two leaderboards, dig depth and click speed, as 100 fixed rows under two tabs. Opening it
// refreshes both boards; a board's rows are redrawn when it announces new data while its tab is
// shown. Play goes on behind it.
#pragma once

#include <string>

#include "game/ui/Dialog.h"

class ButtonBase;

class RankDialog : public Dialog {
public:
    static constexpr const char* kLayout = "dial_rank.csb";
    static constexpr int kRowCount = 100;
    // Text keys of the rows while a board refreshes, and when its server cannot be reached.
    static constexpr const char* kUpdatingText = "updating...";
    static constexpr const char* kUnreachableText = "rank server unreachable";
    // The row under the list with the player's own rank and score.
    static constexpr const char* kOwnRowName = "own standing";
    // The label over the list that says why there are no rows.
    static constexpr const char* kMessageName = "board message";
    // Board names for currentRank and updateRank.
    static constexpr const char* kDepth = "depth";
    static constexpr const char* kApm = "APM";

    // Autoreleased; null when the layout is missing.
    static RankDialog* create();
    bool init() override;

    // Fills the rows from the named board, but only while its tab is shown.
    void updateRank(const std::string& name);

    virtual std::string getCurrentRank() const { return currentRank; }

protected:
    RankDialog() = default;

private:
    void makeTabs(engine::Node* background);
    void showTab(const std::string& name);
    void makeRows(engine::Node* listNode);
    engine::Node* rowAt(int index) const;
    // The first `count` rows are shown, the others hidden (taking no room in the list).
    void showRows(int count);
    // The player's name on one line, left of the row's score.
    void setName(engine::Node* row, const std::string& playerName);
    // A copy of the row model under the list, which gives up one row of its height for it.
    void makeOwnRow(engine::Node* background, engine::Node* model);
    void showOwnStanding(int rank, int score);
    void makeMessage(engine::Node* background);
    void setMessageShown(bool shown);

    std::string currentRank = kDepth;
    ButtonBase* _depthTab = nullptr;
    ButtonBase* _speedTab = nullptr;
    engine::Node* _list = nullptr;
    engine::Node* _ownRow = nullptr;
    engine::Node* _message = nullptr;
};
