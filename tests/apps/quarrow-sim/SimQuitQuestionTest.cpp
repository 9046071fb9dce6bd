// The back key with nothing open asks whether to quit, through the platform's confirmation
// dialog; the answer decides. Played through the quarrow-sim program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/quarrow-sim/SimRun.h"
#include "game/data/UserDataCodec.h"

namespace sim {
namespace {

constexpr const char* kOpenTheGame = "wait 1\ntap\nwait 2\n";

// The confirmation requests the game sent, as parsed objects.
std::vector<rapidjson::Document> confirmations(const SimRun& run) {
    std::vector<rapidjson::Document> found;
    for (const auto* line : run.ofType("sdk")) {
        if (std::string((*line)["command"].GetString()) != "comfirmDialog") continue;
        rapidjson::Document request;
        request.Parse((*line)["argument"].GetString());
        found.push_back(std::move(request));
    }
    return found;
}

TEST(SimQuitQuestion, BackAsksInThePlayersLanguageAndTheAnswerDecides) {
    struct Case {
        const char* language;
        const char* confirm;
        const char* title;
        const char* endReason;
    };
    const Case cases[] = {
        {"en", "no", "Quit the game?", "script done"},
        {"en", "yes", "Quit the game?", "quit"},
        {"zh", "yes", "退出游戏？", "quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.confirm);
        TemporaryFolder writable("quarrow-sim-quit-");
        const SimRun run =
            runSim(std::string(kOpenTheGame) + "taps 20 10\nwait 1\nstate\nback\nwait 1\nstate\n",
                   {"--resources", QUARROW_SIM_ASSETS, "--language", c.language, "--confirm", c.confirm,
                    "--writable", writable.path()});
        ASSERT_EQ(run.status, 0);
        const auto asked = confirmations(run);
        ASSERT_EQ(asked.size(), 1u) << run.text();
        EXPECT_STREQ(asked[0]["key"].GetString(), "quitDialog");
        EXPECT_STREQ(asked[0]["title"].GetString(), c.title);
        for (const char* member : {"msg", "cancel", "confirm"})
            EXPECT_GT(std::string(asked[0][member].GetString()).size(), 0u) << member;
        EXPECT_STREQ(run.lines.back()["reason"].GetString(), c.endReason);

        const auto states = run.ofType("state");
        ASSERT_FALSE(states.empty());
        const double dug = (*states[0])["map"]["digPosition"].GetDouble();
        ASSERT_GT(dug, 0.0);
        if (std::string(c.confirm) == "no") {
            // Cancelling plays on: the next state line still comes.
            ASSERT_EQ(states.size(), 2u);
            EXPECT_STREQ((*states[1])["playState"].GetString(), "play");
            continue;
        }
        // Confirming ends the run at once, with where the player got to on disk.
        EXPECT_EQ(states.size(), 1u);
        const rapidjson::Document saved = savedUserData(writable.path());
        ASSERT_TRUE(saved.IsObject()) << "no readable save";
        EXPECT_EQ(UserDataCodec::applyMask("position", saved["IntByTag"]["position"].GetInt()),
                  static_cast<std::int32_t>(dug));
    }
}

TEST(SimQuitQuestion, AnOpenDialogClosesFirstAndOnlyTheNextBackAsks) {
    // The fixture game's first gift (a buff at 30 m) opens its dialog within 4 s of tapping.
    const SimRun run =
        runSim(std::string(kOpenTheGame) + "taps 40 10\nstate\nback\nwait 1\nstate\nback\nwait 1\n",
               {"--confirm", "no"});
    ASSERT_EQ(run.status, 0);
    const auto states = run.ofType("state");
    ASSERT_EQ(states.size(), 2u);
    ASSERT_EQ((*states[0])["dialogs"].Size(), 1u) << "no dialog was open";
    EXPECT_EQ((*states[1])["dialogs"].Size(), 0u);

    const auto asked = run.ofType("sdk");
    long askedAt = -1;
    for (const auto* line : asked) {
        if (std::string((*line)["command"].GetString()) == "comfirmDialog")
            askedAt = (*line)["frame"].GetInt64();
    }
    ASSERT_EQ(confirmations(run).size(), 1u);
    // Asked by the second back key, after the dialog had gone.
    EXPECT_GE(askedAt, (*states[1])["frame"].GetInt64());
    EXPECT_GT(askedAt, (*states[0])["frame"].GetInt64());
    // The question's answer came back and play went on to the end of the script.
    bool answered = false;
    for (const auto* line : run.ofType("callback")) {
        answered |= std::string((*line)["name"].GetString()) == "quitDialog" &&
                    std::string((*line)["data"].GetString()) == "cancel";
    }
    EXPECT_TRUE(answered);
    EXPECT_STREQ(run.lines.back()["reason"].GetString(), "script done");
}

}  // namespace
}  // namespace sim
