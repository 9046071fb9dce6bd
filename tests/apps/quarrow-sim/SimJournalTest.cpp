// The journal through the quarrow-sim program on the small fixture game: after its gifts (buffs at
// 30 and 40 m, a saying at 35 m, a diary page at 45 m), the profile's journal lists the saying and
// the page in the order found, in the player's language, and a tap on one opens the page dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/quarrow-sim/SimRun.h"
#include "game/journal/Journal.h"

namespace sim {
namespace {

// Digs past the four gifts, closing each dialog with the back key.
constexpr const char* kFindThreeGifts =
    "wait 1\ntap\nwait 2\n"
    "taps 40 10\nwait 1\nback\nwait 0.5\n"
    "taps 40 10\nwait 1\nback\nwait 0.5\n"
    "taps 40 10\nwait 1\nback\nwait 0.5\n"
    "taps 40 10\nwait 1\nback\nwait 0.5\n"
    "state\n";

std::vector<std::string> dialogTrail(const SimRun& run) {
    std::vector<std::string> trail;
    for (const auto* line : run.ofType("dialog"))
        trail.push_back(std::string((*line)["action"].GetString()) + " " + (*line)["dialog"].GetString());
    return trail;
}

bool pushed(const std::vector<std::string>& trail, const std::string& dialog, std::size_t from = 0) {
    for (std::size_t i = from; i < trail.size(); ++i) {
        if (trail[i] == "push " + dialog) return true;
    }
    return false;
}

TEST(SimJournal, ListsTheFoundPagesInOrderAndFollowsTheLanguage) {
    const SimRun run = runSim(std::string(kFindThreeGifts) +
                              // The journal in English; its page line opens the page dialog.
                              "button profile\nwait 1\nbutton Journal\nwait 1\nstate\n"
                              "button A saying: buff_wisdom\nwait 1\nstate\nback\nwait 1\nback\nwait 1\n"
                              // Chinese (the language before English), then the journal again.
                              "button changeLangLeft\nwait 0.5\nbutton 日记本\nwait 1\n"
                              "button 名言: buff_wisdom\nwait 1\nback\nwait 1\n"
                              // The page's line, by its name: the page's own words.
                              "button journal Dear diary, it is dark down here.\nwait 1\nstate\n");
    ASSERT_EQ(run.status, 0);
    for (const auto* line : run.ofType("error")) ADD_FAILURE() << toJsonText(*line);
    const auto states = run.ofType("state");
    ASSERT_EQ(states.size(), 4u) << run.text();

    const auto& afterGifts = *states[0];
    ASSERT_GE(afterGifts["map"]["digPosition"].GetDouble(), 45.0);
    const std::vector<JournalEntry> expected = {
        {JournalEntry::Kind::Saying, "buff_wisdom"},
        {JournalEntry::Kind::Page, "Dear diary, it is dark down here."}};
    EXPECT_EQ(journal::decode(afterGifts["userData"]["stringByTag"][journal::kUserDataKey].GetString()),
              expected);

    const auto dialogsOf = [](const rapidjson::Document& state) {
        std::vector<std::string> names;
        for (const auto& dialog : state["dialogs"].GetArray()) names.emplace_back(dialog["name"].GetString());
        return names;
    };
    EXPECT_EQ(dialogsOf(*states[1]), (std::vector<std::string>{"ProfileDialog", "JournalDialog"}));
    EXPECT_EQ(dialogsOf(*states[2]),
              (std::vector<std::string>{"ProfileDialog", "JournalDialog", "FileDialog"}));
    // In Chinese the saying's line carries the Chinese word for a saying, and opens too.
    EXPECT_EQ(dialogsOf(*states[3]),
              (std::vector<std::string>{"ProfileDialog", "JournalDialog", "FileDialog"}));
    EXPECT_STREQ(states[3]->operator[]("userData")["stringByTag"]["language"].GetString(), "zh");
    EXPECT_TRUE(pushed(dialogTrail(run), "JournalDialog"));
}

}  // namespace
}  // namespace sim
