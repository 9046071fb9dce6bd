/*
 * Runs tables of script lines through parseScriptLine, which returns an optional command and an
 * error text. The tests cover its three outcomes: a command with an empty error, neither of the
 * two for a blank line or a comment, and an error without a command. A caller therefore has to
 * look at both fields, since a missing command alone does not mean that the line was wrong.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/quarrow-sim/ScriptCommand.h"

namespace sim {
namespace {

struct GoodLine {
    const char* text;
    ScriptCommand expected;
};

TEST(ScriptCommand, ParsesEveryCommandForm) {
    // Fields that a row leaves out keep their defaults in the expected command. A bare "tap" thus
    // expects no point at all, which leaves the choice of the place to whoever runs the command.
    // Zero is a valid count for "frames" and a valid time for "wait".
    const std::vector<GoodLine> cases = {
        {"frames 30", {.kind = CommandKind::Frames, .count = 30}},
        {"frames 0", {.kind = CommandKind::Frames, .count = 0}},
        {"wait 1.5", {.kind = CommandKind::Wait, .seconds = 1.5}},
        {"wait 0", {.kind = CommandKind::Wait, .seconds = 0.0}},
        {"tap", {.kind = CommandKind::Tap}},
        {"tap 320 -10.5", {.kind = CommandKind::Tap, .point = ScriptPoint{320.0f, -10.5f}}},
        {"down 1 2", {.kind = CommandKind::Down, .point = ScriptPoint{1.0f, 2.0f}}},
        {"move 3 4", {.kind = CommandKind::Move, .point = ScriptPoint{3.0f, 4.0f}}},
        {"up 5 6", {.kind = CommandKind::Up, .point = ScriptPoint{5.0f, 6.0f}}},
        {"taps 20 8", {.kind = CommandKind::Taps, .count = 20, .rate = 8.0}},
        {"taps 3 0.5", {.kind = CommandKind::Taps, .count = 3, .rate = 0.5}},
        {"hold 2", {.kind = CommandKind::Hold, .seconds = 2.0}},
        {"back", {.kind = CommandKind::Back}},
        {"state", {.kind = CommandKind::State}},
        {"quit", {.kind = CommandKind::Quit}},
        // Names and data keep their inner spaces; only the ends are trimmed.
        {"button btn_shi_yong", {.kind = CommandKind::Button, .name = "btn_shi_yong"}},
        {"button   Use it now  ", {.kind = CommandKind::Button, .name = "Use it now"}},
        {"callback videoADClosed completed",
         {.kind = CommandKind::Callback, .name = "videoADClosed", .data = "completed"}},
        {"callback replayDialog", {.kind = CommandKind::Callback, .name = "replayDialog", .data = ""}},
        {"callback x {\"a\": 1, \"b\": \"# not a comment\"}",
         {.kind = CommandKind::Callback, .name = "x", .data = "{\"a\": 1, \"b\": \"# not a comment\"}"}},
        // A screenshot path or typed text keeps its inner spaces too.
        {"screenshot /tmp/shots/title en.png",
         {.kind = CommandKind::Screenshot, .name = "/tmp/shots/title en.png"}},
        {"debugmenu", {.kind = CommandKind::DebugMenu}},
        {"type 1200", {.kind = CommandKind::Type, .name = "1200"}},
        {"type  Old Mole ", {.kind = CommandKind::Type, .name = "Old Mole"}},
        {"background", {.kind = CommandKind::Background}},
        {"foreground", {.kind = CommandKind::Foreground}},
        // Tabs, leading blanks and Windows line ends.
        {"\t frames\t12 \r", {.kind = CommandKind::Frames, .count = 12}},
    };
    for (const GoodLine& c : cases) {
        const ParsedLine parsed = parseScriptLine(c.text);
        EXPECT_EQ(parsed.error, "") << c.text;
        // Stops the test at a line without a command, because the next check dereferences the
        // optional.
        ASSERT_TRUE(parsed.command.has_value()) << c.text;
        EXPECT_EQ(*parsed.command, c.expected) << c.text;
    }
}

TEST(ScriptCommand, BlankLinesAndCommentsAreNoCommands) {
    // A '#' starts a comment only as the first character that is not blank, and needs no space
    // after it, as "#tap" shows. Further along a line it is plain data, as in the callback row of
    // the table above.
    for (const char* text : {"", "   ", "\t\r", "# a comment", "   # indented comment", "#tap"}) {
        const ParsedLine parsed = parseScriptLine(text);
        EXPECT_FALSE(parsed.command.has_value()) << '"' << text << '"';
        EXPECT_EQ(parsed.error, "") << '"' << text << '"';
    }
}

// A line that must be refused, with a part of the message it must give.
struct BadLine {
    const char* text;
    // A word the message must contain, so that it tells the writer what to fix.
    const char* hint;
};

TEST(ScriptCommand, RefusesMalformedLinesWithAMessage) {
    // Command words are case-sensitive, so "Tap" is unknown. Numbers must use up their whole word:
    // "10x" is refused, not read as 10. The words "nan" and "inf" are listed because common number
    // parsers accept them, yet neither is a usable waiting time. A tap rate of 0 is refused
    // although a count of 0 frames is fine.
    const std::vector<BadLine> cases = {
        {"jump", "unknown command \"jump\""},
        {"Tap", "unknown command"},
        {"frames", "frames"},
        {"frames -1", "0 or more"},
        {"frames 2.5", "whole number"},
        {"frames 10x", "whole number"},
        {"frames 1 2", "frames"},
        {"wait", "seconds"},
        {"wait -1", "0 or more"},
        {"wait nan", "seconds"},
        {"wait inf", "seconds"},
        {"tap 10", "X Y"},
        {"tap 10 20 30", "X Y"},
        {"tap a b", "X Y"},
        {"down", "X Y"},
        {"up 1", "X Y"},
        {"taps 5", "N RATE"},
        {"taps 5 0", "N RATE"},
        {"taps -1 5", "N RATE"},
        {"hold", "seconds"},
        {"back now", "nothing"},
        {"state please", "nothing"},
        {"button", "name"},
        {"button   ", "name"},
        {"callback", "NAME"},
        {"screenshot", "file"},
        {"screenshot \t ", "file"},
        {"debugmenu now", "nothing"},
        {"type", "text"},
        {"background 5", "nothing"},
        {"foreground now", "nothing"},
    };
    for (const BadLine& c : cases) {
        const ParsedLine parsed = parseScriptLine(c.text);
        EXPECT_FALSE(parsed.command.has_value()) << c.text;
        // Only a piece of the message is compared, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(parsed.error.find(c.hint), std::string::npos) << c.text << " -> " << parsed.error;
    }
}

}  // namespace
}  // namespace sim
