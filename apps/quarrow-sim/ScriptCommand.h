// One line of a simulator script: what the player or the platform side does next. The parser
// knows nothing of the game; the runner gives the commands their meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

enum class CommandKind {
    Frames,      // frames N
    Wait,        // wait SECONDS
    Tap,         // tap [X Y]
    Down,        // down X Y
    Move,        // move X Y
    Up,          // up X Y
    Taps,        // taps N RATE
    Hold,        // hold SECONDS
    Back,        // back
    Button,      // button NAME
    Callback,    // callback NAME [DATA]
    State,       // state
    Quit,        // quit
    Screenshot,  // screenshot FILE
    DebugMenu,   // debugmenu
    Type,        // type TEXT
    Background,  // background
    Foreground,  // foreground
};

// Design coordinates, y up.
struct ScriptPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ScriptPoint&) const = default;
};

struct ScriptCommand {
    CommandKind kind = CommandKind::State;
    // frames N, taps N.
    long count = 0;
    // wait, hold.
    double seconds = 0.0;
    // taps: per second.
    double rate = 0.0;
    // tap, down, move, up; a tap without one goes to the window centre.
    std::optional<ScriptPoint> point;
    // button, screenshot, type: the rest of the line; callback: the first word.
    std::string name;
    // callback: the rest of the line after the name, possibly empty.
    std::string data;
    bool operator==(const ScriptCommand&) const = default;
};

struct ParsedLine {
    // Empty for a blank line or a comment (a line whose first non-blank is '#'), and on error.
    std::optional<ScriptCommand> command;
    // What is wrong with the line; "" when it is fine.
    std::string error;
};

ParsedLine parseScriptLine(std::string_view line);

}  // namespace sim
