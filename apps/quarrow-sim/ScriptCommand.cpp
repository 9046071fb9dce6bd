/*
 * Turns one line of script text into a command or an error message. parseScriptLine() trims the
 * line, looks its first word up in a table and hands the words and the whole line to the parser
 * stored there. Parsers with numeric arguments work on the words; those that take free text cut it
 * from the line, so that its spacing survives. The views point into the caller's text, and the
 * result copies what it keeps into strings of its own.
 */
#include "apps/quarrow-sim/ScriptCommand.h"

#include <map>
#include <vector>

#include "apps/quarrow-sim/TextNumbers.h"

namespace sim {
namespace {

using Words = std::vector<std::string_view>;

// A result holds a command or a message, not both; a blank line or a comment has neither.
ParsedLine failure(std::string message) { return {std::nullopt, std::move(message)}; }
ParsedLine success(ScriptCommand command) { return {std::move(command), {}}; }

std::string_view trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has no last character to measure to, so it returns early with an
    // empty view.
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// What follows the command word, with its own spaces kept (names and data may have some).
std::string_view restAfterWord(std::string_view line) {
    // Expects a line without leading blanks, or the first "word" found would be empty. A line of
    // one word gives an empty rest.
    const auto space = line.find_first_of(" \t");
    return space == std::string_view::npos ? std::string_view{} : trimmed(line.substr(space));
}

std::optional<ScriptPoint> pointOf(const Words& words) {
    // The command word counts too, so X and Y make three words.
    if (words.size() != 3) return std::nullopt;
    const auto x = parseReal(words[1]);
    const auto y = parseReal(words[2]);
    if (!x || !y) return std::nullopt;
    return ScriptPoint{static_cast<float>(*x), static_cast<float>(*y)};
}

std::optional<double> secondsOf(const Words& words) {
    if (words.size() != 2) return std::nullopt;
    const auto seconds = parseReal(words[1]);
    // Negative time is refused here, so the parsers built on this need no check of their own; 0 is
    // allowed.
    if (!seconds || *seconds < 0.0) return std::nullopt;
    return seconds;
}

using Parser = ParsedLine (*)(CommandKind kind, const Words& words, std::string_view line);

ParsedLine noArguments(CommandKind kind, const Words& words, std::string_view) {
    // words[0] exists because parseScriptLine() returns early on an empty line.
    if (words.size() != 1) return failure(std::string(words[0]) + " takes nothing after it");
    return success({.kind = kind});
}

ParsedLine frames(CommandKind kind, const Words& words, std::string_view) {
    // A wrong number of words and a word that is no integer both end as an empty count, so one
    // message serves both.
    const auto count = words.size() == 2 ? parseInteger(words[1]) : std::nullopt;
    if (!count || *count < 0) return failure("frames takes a whole number of frames, 0 or more");
    return success({.kind = kind, .count = *count});
}

ParsedLine seconds(CommandKind kind, const Words& words, std::string_view) {
    const auto value = secondsOf(words);
    if (!value) return failure(std::string(words[0]) + " takes a number of seconds, 0 or more");
    return success({.kind = kind, .seconds = *value});
}

ParsedLine optionalPoint(CommandKind kind, const Words& words, std::string_view) {
    // A bare command leaves the point empty, and the runner then chooses the place. A lone X is an
    // error, not half a point.
    if (words.size() == 1) return success({.kind = kind});
    const auto point = pointOf(words);
    if (!point) return failure("tap takes nothing (the window centre) or X Y");
    return success({.kind = kind, .point = point});
}

ParsedLine requiredPoint(CommandKind kind, const Words& words, std::string_view) {
    const auto point = pointOf(words);
    if (!point) return failure(std::string(words[0]) + " takes X Y");
    return success({.kind = kind, .point = point});
}

ParsedLine taps(CommandKind kind, const Words& words, std::string_view) {
    const auto count = words.size() == 3 ? parseInteger(words[1]) : std::nullopt;
    const auto rate = words.size() == 3 ? parseReal(words[2]) : std::nullopt;
    // The rate must be above 0 because the runner divides by it to time the taps. A count of 0 is
    // accepted and taps nothing.
    if (!count || *count < 0 || !rate || *rate <= 0.0)
        return failure("taps takes N RATE: a whole number of taps and taps per second above 0");
    return success({.kind = kind, .count = *count, .rate = *rate});
}

// The rest of the line, which must not be empty.
ParsedLine restOfLine(CommandKind kind, std::string_view line, const char* missing) {
    // Cut from the line and not joined from the words: "button New  game" gives "New  game" with
    // both spaces.
    const auto rest = restAfterWord(line);
    if (rest.empty()) return failure(missing);
    return success({.kind = kind, .name = std::string(rest)});
}

ParsedLine button(CommandKind kind, const Words&, std::string_view line) {
    return restOfLine(kind, line, "button takes the name of a node or the text of its label");
}

ParsedLine screenshot(CommandKind kind, const Words&, std::string_view line) {
    return restOfLine(kind, line, "screenshot takes the file to write the PNG to");
}

ParsedLine type(CommandKind kind, const Words&, std::string_view line) {
    return restOfLine(kind, line, "type takes the text to type");
}

ParsedLine callback(CommandKind kind, const Words& words, std::string_view line) {
    if (words.size() < 2) return failure("callback takes NAME and optional DATA");
    // The first call drops the command word, the second the name: "callback paid a  b" leaves
    // "paid a  b" and then "a  b". With no data the second call returns an empty view, which is
    // valid.
    const auto afterName = restAfterWord(restAfterWord(line));
    return success({.kind = kind, .name = std::string(words[1]), .data = std::string(afterName)});
}

// The kind is stored beside the parser because several commands share one parser, such as down,
// move and up.
struct Grammar {
    CommandKind kind;
    Parser parse;
};

const std::map<std::string_view, Grammar>& grammar() {
    // Built on the first call and kept. The keys are string literals, so the views in the map stay
    // valid.
    static const std::map<std::string_view, Grammar> table = {
        {"frames", {CommandKind::Frames, frames}},
        {"wait", {CommandKind::Wait, seconds}},
        {"tap", {CommandKind::Tap, optionalPoint}},
        {"down", {CommandKind::Down, requiredPoint}},
        {"move", {CommandKind::Move, requiredPoint}},
        {"up", {CommandKind::Up, requiredPoint}},
        {"taps", {CommandKind::Taps, taps}},
        {"hold", {CommandKind::Hold, seconds}},
        {"back", {CommandKind::Back, noArguments}},
        {"button", {CommandKind::Button, button}},
        {"callback", {CommandKind::Callback, callback}},
        {"state", {CommandKind::State, noArguments}},
        {"quit", {CommandKind::Quit, noArguments}},
        {"screenshot", {CommandKind::Screenshot, screenshot}},
        {"debugmenu", {CommandKind::DebugMenu, noArguments}},
        {"type", {CommandKind::Type, type}},
        {"background", {CommandKind::Background, noArguments}},
        {"foreground", {CommandKind::Foreground, noArguments}},
    };
    return table;
}

}  // namespace

ParsedLine parseScriptLine(std::string_view line) {
    line = trimmed(line);
    // A '#' marks a comment only at the start of the line; "type #1" types "#1".
    if (line.empty() || line.front() == '#') return {};
    const Words words = splitWords(line);
    // The match is exact, so "Tap" is an unknown command.
    const auto found = grammar().find(words[0]);
    if (found == grammar().end()) return failure("unknown command \"" + std::string(words[0]) + "\"");
    return found->second.parse(found->second.kind, words, line);
}

}  // namespace sim
