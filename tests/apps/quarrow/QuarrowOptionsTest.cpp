// The desktop game's command line: every flag in both spellings, and refusals that say why.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QuarrowOptions.h"

namespace {

// Puts a program name in front, as argv has it, so the cases list only what follows it. The vector
// is taken by value, and the insertion changes this function's own copy.
ParsedQuarrowOptions parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "quarrow");
    return parseQuarrowOptions(arguments);
}

TEST(QuarrowOptions, ReadsEveryFlag) {
    // Each check looks only at the fields its flags should set; the loop below has already made
    // sure that the parser reported no error.
    struct Case {
        std::vector<std::string> arguments;
        std::function<void(const QuarrowOptions&)> check;
    };
    const std::vector<Case> cases = {
        {{"--writable", "/saves"}, [](const QuarrowOptions& o) { EXPECT_EQ(o.writable, "/saves"); }},
        {{"--writable=/saves"}, [](const QuarrowOptions& o) { EXPECT_EQ(o.writable, "/saves"); }},
        {{"--language", "tc"}, [](const QuarrowOptions& o) { EXPECT_EQ(o.language, "tc"); }},
        // The old spelling stays an alias, as in the simulator.
        {{"--lang", "th"}, [](const QuarrowOptions& o) { EXPECT_EQ(o.language, "th"); }},
        {{"--lang=ms"}, [](const QuarrowOptions& o) { EXPECT_EQ(o.language, "ms"); }},
        {{"--resources", "/r"}, [](const QuarrowOptions& o) { EXPECT_EQ(o.resources, "/r"); }},
        {{"--developer"},
         [](const QuarrowOptions& o) {
             // The implication goes one way: the developer flag leaves the debug menu closed,
             // while the debug menu flag in the next case switches the developer menu on as well.
             EXPECT_TRUE(o.developer);
             EXPECT_FALSE(o.debugMenu);
         }},
        {{"--debug-menu"},
         [](const QuarrowOptions& o) {
             EXPECT_TRUE(o.debugMenu);
             EXPECT_TRUE(o.developer) << "a menu open at start needs the developer menu";
         }},
        {{"--window", "1280x720"},
         [](const QuarrowOptions& o) {
             EXPECT_EQ(o.windowWidth, 1280);
             EXPECT_EQ(o.windowHeight, 720);
         }},
        {{"--gles", "--hidden"},
         [](const QuarrowOptions& o) {
             EXPECT_TRUE(o.gles);
             EXPECT_TRUE(o.hidden);
         }},
        {{"--screenshot", "shot.png", "--at", "2.5"},
         [](const QuarrowOptions& o) {
             EXPECT_EQ(o.screenshotFile, "shot.png");
             EXPECT_FLOAT_EQ(o.screenshotAt, 2.5f);
         }},
        {{"--log-level", "debug"},
         [](const QuarrowOptions& o) { EXPECT_EQ(o.logLevel, engine::LogLevel::debug); }},
        {{"--log-level=error"},
         [](const QuarrowOptions& o) { EXPECT_EQ(o.logLevel, engine::LogLevel::error); }},
        {{"-h"}, [](const QuarrowOptions& o) { EXPECT_TRUE(o.help); }},
    };
    for (const Case& c : cases) {
        // Names the failing case by its first argument. The ASSERT below ends the whole test, so
        // the cases after a refused one are not tried.
        SCOPED_TRACE(c.arguments.front());
        const ParsedQuarrowOptions parsed = parse(c.arguments);
        ASSERT_EQ(parsed.error, "");
        c.check(parsed.options);
    }
}

TEST(QuarrowOptions, APlayersRunHasNoDeveloperMenu) {
    const ParsedQuarrowOptions parsed = parse({});
    EXPECT_EQ(parsed.error, "");
#ifndef QUARROW_DEVELOPER_BUILD
    // A developer build is free to switch the menu on by default, so this is checked only in the
    // others. The debug menu must stay closed in both.
    EXPECT_FALSE(parsed.options.developer);
#endif
    EXPECT_FALSE(parsed.options.debugMenu);
}

TEST(QuarrowOptions, RefusesWhatItCannotHonour) {
    struct Case {
        std::vector<std::string> arguments;
        // Only a part of the message that must appear in it, so an entry may leave out the end,
        // such as the value that was refused.
        std::string error;
    };
    // The near misses matter most. A flag without its value and one with nothing after the equals
    // sign get different messages. "0x720" has the right form but a zero size, while "405x720x3"
    // and "2s" begin with a good value, so the parser has to read to the end of the text before it
    // accepts.
    const std::vector<Case> cases = {
        {{"--langauge", "fr"}, "unknown flag \"--langauge\""},
        {{"fr"}, "unknown flag \"fr\""},
        {{"--language", "xx"}, "no texts in the language \"xx\""},
        // A locale name is not one of the game's codes: the player learns which ones are.
        {{"--lang", "fr_FR"}, "the game speaks zh en fr de es ru ko ja pt tc vi th id ms"},
        {{"--writable"}, "--writable needs DIR"},
        {{"--writable="}, "--writable needs a value"},
        {{"--window", "big"}, "--window needs WIDTHxHEIGHT, got \"big\""},
        {{"--window", "0x720"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "405x720x3"}, "--window needs WIDTHxHEIGHT"},
        {{"--at", "-1"}, "--at needs seconds"},
        {{"--at", "2s"}, "--at needs seconds"},
        {{"--developer=yes"}, "--developer takes no value"},
        {{"--log-level", "verbose"}, "--log-level needs debug, info, warning or error, got \"verbose\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const std::string error = parse(c.arguments).error;
        // A command line that is wrongly accepted fails here too, because its error is empty and
        // does not contain the expected words.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(QuarrowOptions, TheHelpNamesTheFlagsTheFoldersAndTheKeys) {
    const std::string usage = quarrowUsage();
    // "th id ms" is the end of the language list, the same order as in the refusal of "fr_FR"
    // above, so a list that is cut short is noticed.
    for (const char* expected : {"--writable DIR", "--language CODE", "--lang is --language", "--developer",
                                 "~/.local/share/Quarrow", "F1", "F11", "th id ms"}) {
        EXPECT_NE(usage.find(expected), std::string::npos) << expected;
    }
}

TEST(QuarrowOptions, EachLanguageHasALocaleThePlatformReadsBack) {
    // Most codes checked here simply get the encoding appended, but tc becomes zh with a region.
    // Without the region it could not be told from zh when the locale is read back.
    EXPECT_EQ(localeForLanguage("tc"), "zh_TW.UTF-8");
    EXPECT_EQ(localeForLanguage("zh"), "zh.UTF-8");
    EXPECT_EQ(localeForLanguage("pt"), "pt.UTF-8");
}

}  // namespace
