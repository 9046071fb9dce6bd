// Whole games through the quarrow-sim program on a small fixture game: the map of the world
// tests (gifts at 30-60 m, rocks at 50 and 128 m, water at 133 m, the end at 200 m) with the
// dialog layouts of the dialog tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/quarrow-sim/JsonLines.h"
#include "apps/quarrow-sim/SimRun.h"
#include "apps/quarrow-sim/TemporaryFolder.h"
#include "engine/core/Data.h"
#include "game/data/ScrambledStorage.h"
#include "game/data/UserData.h"
#include "game/data/UserDataCodec.h"

namespace sim {
namespace {

// Digs through the gifts, closing each dialog with the back key after a moment.
std::string digRounds(int rounds, int taps = 50) {
    std::string script;
    for (int i = 0; i < rounds; ++i)
        script += "taps " + std::to_string(taps) + " 10\nwait 1\nback\nwait 0.5\n";
    return script;
}

// A back key of digRounds that finds no dialog open asks to quit; these runs answer no and play on.
const std::vector<std::string> kPlayOn = {"--confirm", "no"};

constexpr const char* kOpenTheGame = "wait 1\ntap\nwait 2\n";

TEST(SimProgram, TheFirstTapOpensTheGame) {
    const SimRun run = runSim("wait 1\nstate\ntap\nwait 2\nstate\n");
    ASSERT_EQ(run.status, 0);
    const auto states = run.ofType("state");
    ASSERT_EQ(states.size(), 2u);
    const auto& title = *states[0];
    EXPECT_STREQ(title["playState"].GetString(), "title");
    EXPECT_TRUE(title["tool"].IsNull());
    EXPECT_EQ(title["map"]["totalLength"].GetInt(), 200);

    // The pictures are loaded by then, so the sweep starts at the tap itself.
    EXPECT_EQ(run.frameOf("remove touch start tip"), 60);
    EXPECT_EQ(run.frameOf("remove logo scene"), 60);
    const auto& play = *states[1];
    EXPECT_STREQ(play["playState"].GetString(), "play");
    EXPECT_STREQ(play["tool"]["id"].GetString(), "lv1");
    EXPECT_EQ(play["map"]["digPosition"].GetDouble(), 0.0);
    EXPECT_TRUE(play["userData"]["BoolByTag"]["first Play"].GetBool());
    // The identity comes from the platform side's fixed answer and the seeded generator.
    const std::string uid = play["userData"]["stringByTag"]["UID"].GetString();
    EXPECT_EQ(uid.rfind("quarrow-sim-", 0), 0u) << uid;
    EXPECT_EQ(std::string(play["userData"]["stringByTag"]["userName"].GetString()).rfind("Tester", 0), 0u);

    // Start-up asks the platform side first, in its fixed order (the leaderboards follow).
    std::vector<std::string> commands;
    for (const auto* line : run.ofType("sdk")) commands.emplace_back((*line)["command"].GetString());
    commands.resize(std::min<std::size_t>(commands.size(), 4));
    EXPECT_EQ(commands,
              (std::vector<std::string>{"authGameCenter", "UnityAdsInit", "uid", "TalkingDataInit"}));
    EXPECT_STREQ(run.lines.back()["type"].GetString(), "end");
}

TEST(SimProgram, GiftDialogsOpenPauseAndCloseByTheirButtonOrTheBackKey) {
    // 1 m a tap in the top soil: the buff at 30 m is reached within 4 s, the saying at 35 m
    // five taps after it.
    const SimRun run =
        runSim(std::string(kOpenTheGame) +
               "taps 40 10\nstate\nbutton btn_shi_yong\nwait 0.5\ntaps 10 10\nwait 1\nback\nwait 1\nstate\n");
    std::vector<std::string> dialogs;
    for (const auto* line : run.ofType("dialog")) {
        dialogs.push_back(std::string((*line)["action"].GetString()) + " " + (*line)["dialog"].GetString() +
                          " " + std::to_string((*line)["depth"].GetInt()));
    }
    EXPECT_EQ(dialogs, (std::vector<std::string>{"push BuffDialog 1", "pop BuffDialog 0",
                                                 "push WisdomDialog 1", "pop WisdomDialog 0"}));
    const auto states = run.ofType("state");
    ASSERT_EQ(states.size(), 2u);
    const auto& open = *states[0];
    ASSERT_EQ(open["dialogs"].Size(), 1u);
    EXPECT_STREQ(open["dialogs"][0]["name"].GetString(), "BuffDialog");
    EXPECT_TRUE(open["dialogs"][0]["active"].GetBool());
    EXPECT_TRUE(open["paused"].GetBool());
    // Taps while the dialog is open do not dig.
    EXPECT_EQ(open["map"]["digPosition"].GetDouble(), 30.0);

    // The use button closed the first one in the frame it was pressed.
    const auto pressed = run.ofType("input");
    const auto button = std::find_if(pressed.begin(), pressed.end(), [](const rapidjson::Document* line) {
        return std::string((*line)["action"].GetString()) == "button";
    });
    ASSERT_NE(button, pressed.end());
    EXPECT_EQ((**button)["frame"].GetInt64(), (*run.ofType("dialog")[1])["frame"].GetInt64());

    const auto& closed = *states[1];
    EXPECT_EQ(closed["dialogs"].Size(), 0u);
    EXPECT_FALSE(closed["paused"].GetBool());
    EXPECT_EQ(closed["map"]["digPosition"].GetDouble(), 35.0);
}

TEST(SimProgram, ARockLosesItsLifeTapByTapAndBreaks) {
    const SimRun run = runSim(std::string(kOpenTheGame) + digRounds(5) + "state\n", kPlayOn);
    const long broken = run.frameOf("break rock ");
    ASSERT_GT(broken, 0) << "no rock broke";
    // The rock at 50 m has life 50 against the shovel's 10: ten strokes, the last one to 0.
    std::vector<double> lives;
    std::string rock;
    for (const auto* line : run.ofType("event")) {
        const std::string name = (*line)["name"].GetString();
        if (name.rfind("break rock ", 0) == 0) {
            rock = name.substr(std::string("break rock ").size());
            break;
        }
        if (name.rfind("update rock ", 0) == 0) lives.push_back((*line)["data"][0].GetDouble());
    }
    ASSERT_FALSE(lives.empty());
    EXPECT_EQ(lives.size(), 10u);
    EXPECT_EQ(lives.back(), 0.0);
    for (std::size_t i = 1; i < lives.size(); ++i) EXPECT_LT(lives[i], lives[i - 1]);
    EXPECT_EQ(run.frameOf("update rock " + rock + " life") < broken, true);
    const auto& after = *run.ofType("state").back();
    EXPECT_GT(after["map"]["digPosition"].GetDouble(), 50.0);
}

TEST(SimProgram, DiggingToTheBottomPlaysTheFinalScene) {
    const SimRun run = runSim(std::string(kOpenTheGame) + digRounds(14) + "wait 10\nstate\n", kPlayOn);
    ASSERT_EQ(run.status, 0);
    const long final = run.frameOf("show final scene");
    ASSERT_GT(final, 0);
    EXPECT_EQ(run.frameOf("final clean"), final);
    const auto names = run.eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "show final scene"), 1);
    EXPECT_NE(run.frameOf("prop_lv2_actived"), -1);

    std::vector<std::string> milestones;
    for (const auto* line : run.ofType("milestone")) milestones.emplace_back((*line)["name"].GetString());
    EXPECT_EQ(milestones, (std::vector<std::string>{"first gift", "tool lv2", "end"}));

    const auto& end = *run.ofType("state").back();
    EXPECT_STREQ(end["playState"].GetString(), "final");
    EXPECT_EQ(end["map"]["digPosition"].GetDouble(), 200.0);
    EXPECT_EQ(end["map"]["mapPosition"].GetDouble(), 200.0);
}

TEST(SimProgram, AGameWhoseProgressCannotBeSavedPlaysToTheEndAndSaysSoOnce) {
    // A writable folder that cannot be made: below a plain file, as on a full or read-only disk
    // every save fails (root ignores read-only permissions, a file in the way stops everyone).
    TemporaryFolder folder("quarrow-sim-unwritable-");
    std::ofstream(folder.path() + "file") << "in the way";
    const SimRun run = runSim(std::string(kOpenTheGame) + digRounds(14) + "wait 10\nstate\n",
                              {"--writable", folder.path() + "file/writable", "--confirm", "no"});
    ASSERT_EQ(run.status, 0);
    const auto names = run.eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "saveFailed"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "saveRecovered"), 0);
    EXPECT_GT(run.frameOf("show final scene"), 0);
    EXPECT_STREQ(run.ofType("state").back()->operator[]("playState").GetString(), "final");
}

TEST(SimProgram, TheSameSeedScriptAndStartTimeGiveTheSameOutput) {
    const std::string script = "tap\nwait 0.5\n" + digRounds(3, 30) + "state\n";
    const std::vector<std::string> arguments = {"--seed",     "5",         "--start-time",
                                                "1800000000", "--confirm", "no"};
    const SimRun first = runSim(script, arguments);
    const SimRun second = runSim(script, arguments);
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.text(), second.text());
    // Another seed names another player.
    const SimRun other = runSim(script, {"--seed", "6", "--start-time", "1800000000", "--confirm", "no"});
    EXPECT_NE(first.text(), other.text());
}

// Sessions in one process must each play the game a fresh process plays: anything the first
// leaves behind (a controller, a listener, the competitor, a dialog) would change the second.
TEST(SimProgram, SessionsInOneProcessPlayAsSeparateProcessesDo) {
    const std::vector<std::string> bot = {"--player", "casual", "--seed", "7", "--events"};
    std::vector<std::string> twice = bot;
    twice.insert(twice.end(), {"--sessions", "2"});
    const std::string one = runProgram(bot).text();
    ASSERT_NE(one.find("\"summary\""), std::string::npos);
    EXPECT_EQ(runProgram(twice).text(), one + one);

    // On one writable folder the second session carries on the first's saved game, as a second
    // process would.
    TemporaryFolder shared("quarrow-sim-sessions-");
    TemporaryFolder apart("quarrow-sim-processes-");
    const std::string script = std::string(kOpenTheGame) + digRounds(2, 30) + "state\n";
    const SimRun inOne = runSim(script, {"--writable", shared.path(), "--sessions", "2"});
    const std::string first = runSim(script, {"--writable", apart.path()}).text();
    const std::string second = runSim(script, {"--writable", apart.path()}).text();
    ASSERT_EQ(inOne.status, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(inOne.text(), first + second);
}

// A phone may end an app in the background without a word: what the app wrote on its way
// there is all that is left. The program is fed its script live and killed once it is there.
TEST(SimProgram, GoingToTheBackgroundSavesBeforeTheAppCanBeKilled) {
    TemporaryFolder writable("quarrow-sim-writable-");
    int toSim[2];
    int fromSim[2];
    ASSERT_EQ(::pipe(toSim), 0);
    ASSERT_EQ(::pipe(fromSim), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(toSim[0], STDIN_FILENO);
        ::dup2(fromSim[1], STDOUT_FILENO);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        for (const int fd : {toSim[0], toSim[1], fromSim[0], fromSim[1], quiet}) ::close(fd);
        ::execl(QUARROW_SIM_BINARY, "quarrow-sim", "--resources", QUARROW_SIM_FIXTURES, "--writable",
                writable.path().c_str(), "--mute", "update view", "--no-events", nullptr);
        std::_Exit(127);
    }
    ::close(toSim[0]);
    ::close(fromSim[1]);
    const std::string script = std::string(kOpenTheGame) + "taps 25 10\nwait 1\nbackground\nstate\n";
    ASSERT_EQ(::write(toSim[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));

    // Read until the state line that follows the background; the script's input stays open, so
    // the program waits there for more.
    std::FILE* output = ::fdopen(fromSim[0], "r");
    ASSERT_NE(output, nullptr);
    rapidjson::Document state;
    char buffer[1 << 16];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
        state.Parse(buffer);
        if (!state.HasParseError() && std::string(state["type"].GetString()) == "state") break;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::fclose(output);
    ::close(toSim[1]);
    ASSERT_TRUE(state.IsObject() && state.HasMember("map")) << "no state line came";
    const double dug = state["map"]["digPosition"].GetDouble();
    ASSERT_GT(dug, 10.0);

    const rapidjson::Document saved = savedUserData(writable.path());
    ASSERT_TRUE(saved.IsObject()) << "no readable save";
    const std::int32_t stored = saved["IntByTag"]["position"].GetInt();
    EXPECT_EQ(UserDataCodec::applyMask("position", stored), static_cast<std::int32_t>(dug));
}

const rapidjson::Document& summaryOf(const SimRun& run) {
    const auto summaries = run.ofType("summary");
    EXPECT_EQ(summaries.size(), 1u);
    static const rapidjson::Document none(rapidjson::kObjectType);
    return summaries.empty() ? none : *summaries.front();
}

std::vector<std::string> botActions(const SimRun& run) {
    std::vector<std::string> actions;
    for (const auto* line : run.ofType("input")) {
        if (line->HasMember("by")) actions.emplace_back((*line)["action"].GetString());
    }
    return actions;
}

TEST(SimBot, TheSteadyPlayerIsTheBotAtItsRate) {
    EXPECT_EQ(runProgram({"--player", "steady", "--events"}).text(),
              runProgram({"--bot", "6", "--events"}).text());
    EXPECT_EQ(runProgram({"--player", "steady", "--bot", "4"}).text(), runProgram({"--bot", "4"}).text());
}

TEST(SimBot, TheIdlePlayerPutsThePhoneAwayForHoursBetweenShortSittings) {
    const SimRun run = runProgram({"--player", "idle", "--events"});
    ASSERT_EQ(run.status, 0);
    const auto& summary = summaryOf(run);
    ASSERT_TRUE(summary.HasMember("sessions"));
    EXPECT_STREQ(summary["reason"].GetString(), "end");
    EXPECT_STREQ(summary["player"].GetString(), "idle");
    const auto& sittings = summary["sessions"].GetArray();
    ASSERT_GE(sittings.Size(), 2u);
    double played = 0.0;
    for (rapidjson::SizeType i = 0; i < sittings.Size(); ++i) {
        const double seconds = sittings[i]["seconds"].GetDouble();
        played += seconds;
        EXPECT_EQ(sittings[i]["t"].GetDouble(), played - seconds) << "sitting " << i;
        if (i + 1 == sittings.Size()) break;
        // About a minute on the screen, then hours in the pocket.
        EXPECT_GE(seconds, 45.0);
        EXPECT_LE(seconds, 75.5);
        const double gone =
            sittings[i + 1]["calendar"].GetDouble() - sittings[i]["calendar"].GetDouble() - seconds;
        EXPECT_GE(gone, 2.0 * 3600.0 - 1.0) << "break after sitting " << i;
    }
    EXPECT_NEAR(played, summary["seconds"].GetDouble(), 0.1);
    EXPECT_GT(summary["calendarSeconds"].GetDouble(), played + 2.0 * 3600.0);
    // The milestones tell play time and calendar time apart.
    const auto& end = summary["milestones"].GetArray()[summary["milestones"].Size() - 1];
    EXPECT_STREQ(end["name"].GetString(), "end");
    EXPECT_NEAR(end["t"].GetDouble(), played, 0.1);
    EXPECT_NEAR(end["calendar"].GetDouble(), summary["calendarSeconds"].GetDouble(), 0.1);

    // Each break is the app's going to the background and coming back, as on a phone.
    const std::vector<std::string> actions = botActions(run);
    const auto away = std::count(actions.begin(), actions.end(), "background");
    EXPECT_EQ(away, static_cast<long>(sittings.Size()) - 1);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "foreground"), away);
    const auto firstAway = std::find(actions.begin(), actions.end(), "background");
    ASSERT_NE(firstAway, actions.end());
    EXPECT_EQ(*std::next(firstAway), "foreground");
}

TEST(SimBot, OnlyAnUnsteadyPlayerWavesDialogsAwayWithTheBackKey) {
    const std::vector<std::string> idle = botActions(runProgram({"--player", "idle", "--events"}));
    EXPECT_NE(std::find(idle.begin(), idle.end(), "back"), idle.end());
    const std::vector<std::string> steady = botActions(runProgram({"--player", "steady", "--events"}));
    EXPECT_EQ(std::find(steady.begin(), steady.end(), "back"), steady.end());
}

TEST(SimBot, TheCasualPlayerTapsTwoToFourTimesASecondWithPauses) {
    const SimRun run = runProgram({"--player", "casual", "--events"});
    std::vector<double> taps;
    for (const auto* line : run.ofType("input")) {
        if (line->HasMember("by") && !line->HasMember("for") &&
            std::string((*line)["action"].GetString()) == "tap")
            taps.push_back((*line)["t"].GetDouble());
    }
    ASSERT_GT(taps.size(), 50u);
    double shortest = 1e9;
    int pauses = 0;
    for (std::size_t i = 1; i < taps.size(); ++i) {
        shortest = std::min(shortest, taps[i] - taps[i - 1]);
        if (taps[i] - taps[i - 1] >= 1.0) ++pauses;
    }
    // A frame is 1/60 s: a tap may come up to a frame early.
    EXPECT_GE(shortest, 0.25 - 1.0 / 60.0);
    EXPECT_GE(pauses, 2);
    EXPECT_LT(static_cast<double>(taps.size()) / (taps.back() - taps.front()), 4.0);
}

TEST(SimBot, ThePlayersWhimsFollowTheSeed) {
    const std::string first = runProgram({"--player", "casual", "--seed", "3"}).text();
    EXPECT_EQ(first, runProgram({"--player", "casual", "--seed", "3"}).text());
    EXPECT_NE(first, runProgram({"--player", "casual", "--seed", "4"}).text());
}

TEST(SimProgram, RefusesABadCommandLine) {
    EXPECT_EQ(runSim("", {"--frame-time", "0"}).status, 2);
    EXPECT_EQ(runSim("", {"--until", "5"}).status, 2);
}

}  // namespace
}  // namespace sim
