/*
 * Feeds argument lists, without a program name, to parseOptions and looks at the options or the
 * error text it returns. An empty error means that the options can be used; otherwise the message
 * has to tell the user what was wrong. The accepted cases bring their own check, since each
 * concerns different fields, while the refused ones name a piece of the message. A last test looks
 * for option names in the usage text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/quarrow-sim/SimOptions.h"

namespace sim {
namespace {

// The check looks only at the fields its arguments should change; the defaults of the others are
// covered by the test below.
struct GoodCase {
    std::vector<std::string> arguments;
    std::function<void(const SimOptions&)> check;
};

TEST(SimOptions, DefaultsMakeARepeatableScriptRun) {
    // An empty list is valid. The fixed seed and the fixed frame time make two runs without
    // options start alike.
    const ParsedOptions parsed = parseOptions({});
    ASSERT_EQ(parsed.error, "");
    const SimOptions& o = parsed.options;
    EXPECT_EQ(o.language, "en");
    EXPECT_EQ(o.seed, 1);
    EXPECT_DOUBLE_EQ(o.frameTime, 1.0 / 60.0);
    EXPECT_EQ(o.httpLatencyFrames, 1);
    EXPECT_TRUE(o.writable.empty());
    EXPECT_TRUE(o.script.empty());
    // An absent rate means that no bot plays. It is not the same as a rate of 0, which is refused.
    EXPECT_FALSE(o.botRate.has_value());
    EXPECT_TRUE(o.videoAvailable);
    EXPECT_EQ(o.videoResult, "completed");
    EXPECT_TRUE(o.confirmAnswer);
}

TEST(SimOptions, ReadsEveryOption) {
    const std::vector<GoodCase> cases = {
        {{"--resources", "/r"}, [](const SimOptions& o) { EXPECT_EQ(o.resources, "/r"); }},
        {{"--writable=/w"}, [](const SimOptions& o) { EXPECT_EQ(o.writable, "/w"); }},
        {{"--language", "tc"}, [](const SimOptions& o) { EXPECT_EQ(o.language, "tc"); }},
        // The desktop game's short spelling works here too, with either form of value.
        {{"--lang", "fr"}, [](const SimOptions& o) { EXPECT_EQ(o.language, "fr"); }},
        {{"--lang=th"}, [](const SimOptions& o) { EXPECT_EQ(o.language, "th"); }},
        {{"--seed", "-42"}, [](const SimOptions& o) { EXPECT_EQ(o.seed, -42); }},
        {{"--start-time", "1234.5"}, [](const SimOptions& o) { EXPECT_DOUBLE_EQ(o.startTime, 1234.5); }},
        {{"--frame-time", "0.02"}, [](const SimOptions& o) { EXPECT_DOUBLE_EQ(o.frameTime, 0.02); }},
        {{"--http-latency", "30"}, [](const SimOptions& o) { EXPECT_EQ(o.httpLatencyFrames, 30); }},
        {{"--answer", "showVideoAD=nope", "--answer=uid=a=b"},
         [](const SimOptions& o) {
             // Guards the two index accesses below. On failure it leaves only this lambda, not the
             // whole test. Repeated answers add up in the order given, and both spellings of the
             // option may be mixed.
             ASSERT_EQ(o.answers.size(), 2u);
             EXPECT_EQ(o.answers[0], (std::pair<std::string, std::string>{"showVideoAD", "nope"}));
             // Only the first '=' separates: the answer may hold more.
             EXPECT_EQ(o.answers[1], (std::pair<std::string, std::string>{"uid", "a=b"}));
         }},
        {{"--answer", "gameID="}, [](const SimOptions& o) { EXPECT_EQ(o.answers.at(0).second, ""); }},
        {{"--video", "none"}, [](const SimOptions& o) { EXPECT_FALSE(o.videoAvailable); }},
        {{"--video", "skipped"},
         [](const SimOptions& o) {
             // One option sets two fields: "none" makes videos unavailable, while the other words
             // leave them available and choose how they end.
             EXPECT_TRUE(o.videoAvailable);
             EXPECT_EQ(o.videoResult, "skipped");
         }},
        {{"--confirm", "no"}, [](const SimOptions& o) { EXPECT_FALSE(o.confirmAnswer); }},
        {{"play.txt"}, [](const SimOptions& o) { EXPECT_EQ(o.script, "play.txt"); }},
        {{"--script", "play.txt"}, [](const SimOptions& o) { EXPECT_EQ(o.script, "play.txt"); }},
        {{"-"}, [](const SimOptions& o) { EXPECT_EQ(o.script, ""); }},
        {{"--bot", "7.5", "--until", "300"},
         [](const SimOptions& o) {
             // The optional throws if no rate was read, which GoogleTest reports as a failure. The
             // case names a bot as well because "--until" is refused without one.
             EXPECT_FLOAT_EQ(o.botRate.value(), 7.5f);
             EXPECT_FLOAT_EQ(o.untilDepth.value(), 300.0f);
         }},
        {{"--bot", "5", "--until-end", "--max-time", "60"},
         [](const SimOptions& o) {
             EXPECT_TRUE(o.untilEnd);
             EXPECT_DOUBLE_EQ(o.maxSeconds, 60.0);
         }},
        {{"--bot", "5", "--events"}, [](const SimOptions& o) { EXPECT_EQ(o.events, true); }},
        // Naming a player lets the bot play; the steady one at 6 taps a second unless told.
        {{"--player", "casual"},
         [](const SimOptions& o) {
             EXPECT_EQ(o.player, "casual");
             // Only the presence of a rate is checked, not its value: it marks that a bot plays,
             // and a rate given with "--bot" is refused for the casual player.
             EXPECT_TRUE(o.botRate.has_value());
         }},
        {{"--player=steady"}, [](const SimOptions& o) { EXPECT_FLOAT_EQ(o.botRate.value(), 6.0f); }},
        {{"--player", "steady", "--bot", "3"},
         [](const SimOptions& o) { EXPECT_FLOAT_EQ(o.botRate.value(), 3.0f); }},
        {{"--player", "idle", "--until-end"}, [](const SimOptions& o) { EXPECT_TRUE(o.untilEnd); }},
        {{"--no-events"}, [](const SimOptions& o) { EXPECT_EQ(o.events, false); }},
        {{"--window"}, [](const SimOptions& o) { EXPECT_TRUE(o.window); }},
        {{"--frame-times", "frames.txt"},
         [](const SimOptions& o) { EXPECT_EQ(o.frameTimesFile, "frames.txt"); }},
        {{"--mute", "update view", "--mute", "update NPC distance"},
         [](const SimOptions& o) {
             // Repeating the option adds a name instead of replacing the last one. A name may hold
             // spaces, so it has to arrive as a single argument.
             EXPECT_EQ(o.mutedEvents, (std::vector<std::string>{"update view", "update NPC distance"}));
         }},
        {{"--log"}, [](const SimOptions& o) { EXPECT_TRUE(o.logLines); }},
        {{"--bot", "6", "--sessions", "3"}, [](const SimOptions& o) { EXPECT_EQ(o.sessions, 3); }},
        {{"play.txt", "--sessions=2"}, [](const SimOptions& o) { EXPECT_EQ(o.sessions, 2); }},
        {{"-h"}, [](const SimOptions& o) { EXPECT_TRUE(o.help); }},
    };
    for (const GoodCase& c : cases) {
        const ParsedOptions parsed = parseOptions(c.arguments);
        // The first argument labels a failure, so a case must never have an empty list.
        EXPECT_EQ(parsed.error, "") << c.arguments.front();
        c.check(parsed.options);
    }
}

// Arguments that must be refused, with a part of the message they must give.
struct BadCase {
    std::vector<std::string> arguments;
    const char* hint;
};

TEST(SimOptions, RefusesWhatItCannotRun) {
    // Some rows break the rule of one option: a frame time must be above 0 and at most 1 s, so
    // both 0 and 5 fail. Others combine options that are fine alone but clash, such as "--until
    // 10" with "--until-end", or a bot with a script file. These can be judged only with the whole
    // list in view, as the options may come in different orders.
    const std::vector<BadCase> cases = {
        {{"--speed", "2"}, "unknown option \"--speed\""},
        {{"--seed"}, "--seed needs N"},
        {{"--seed", "x"}, "integer"},
        {{"--frame-time", "0"}, "above 0"},
        {{"--frame-time", "5"}, "above 1 s"},
        {{"--http-latency", "0"}, "whole number of frames from 1"},
        {{"--http-latency", "1.5"}, "whole number of frames from 1"},
        {{"--start-time", "-3"}, "seconds since 1970"},
        {{"--answer", "noequals"}, "COMMAND=ANSWER"},
        {{"--answer", "=x"}, "COMMAND=ANSWER"},
        {{"--video", "maybe"}, "completed, skipped or none"},
        {{"--confirm", "perhaps"}, "yes or no"},
        {{"--bot", "0"}, "above 0"},
        {{"--bot", "-1"}, "above 0"},
        {{"--until", "100"}, "for --bot"},
        {{"--bot", "5", "--until", "10", "--until-end"}, "either --until"},
        {{"--bot", "5", "play.txt"}, "not both"},
        {{"--player", "idle", "play.txt"}, "not both"},
        {{"--player", "lazy"}, "steady, casual or idle"},
        {{"--player"}, "needs steady|casual|idle"},
        {{"--player", "casual", "--bot", "3"}, "steady player's rate"},
        {{"a.txt", "b.txt"}, "only one script"},
        {{"--until-end=yes"}, "takes no value"},
        {{"--language="}, "language code"},
        {{"--frame-times="}, "needs a file name"},
        {{"--bot", "6", "--sessions", "0"}, "above 0"},
        {{"--bot", "6", "--sessions", "two"}, "above 0"},
        // A script on standard input is used up by the first session.
        {{"--sessions", "2"}, "the bot or a script file"},
    };
    for (const BadCase& c : cases) {
        const ParsedOptions parsed = parseOptions(c.arguments);
        // Only the message is checked. What the options hold after an error is left open, so
        // callers should not rely on it.
        EXPECT_NE(parsed.error.find(c.hint), std::string::npos)
            << c.arguments.front() << " -> " << parsed.error;
    }
}

TEST(SimOptions, UsageNamesEveryOption) {
    const std::string text = usage();
    // The names are listed by hand, so a new option is checked against the usage text only once it
    // is added here.
    for (const char* name : {"--resources", "--writable", "--language", "--seed", "--start-time",
                             "--frame-time", "--answer", "--video", "--confirm", "--bot", "--player",
                             "--until", "--until-end", "--events", "--mute", "--sessions"}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace sim
