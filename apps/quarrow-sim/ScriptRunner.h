// Plays a script on a session: each command becomes touches, keys, frames, platform callbacks
// or a state line. Commands are carried out as they are read, so a script can be typed live.
#pragma once

#include <cstdint>
#include <istream>

#include "apps/quarrow-sim/ScriptCommand.h"

namespace engine {
struct Vec2;
}

namespace sim {

class SimSession;

class ScriptRunner {
public:
    explicit ScriptRunner(SimSession& session) : _session(session) {}

    // False once the script or the game has ended the run.
    bool run(const ScriptCommand& command);
    // Reads and runs line by line until the end of the input, `quit`, or the end of the run. A
    // line that does not parse is reported as an "error" line with its number and skipped.
    void runLines(std::istream& input);

private:
    void tap(const engine::Vec2& point);
    void touch(CommandKind kind, const engine::Vec2& point);
    void taps(long count, double rate);
    void hold(double seconds);
    void button(const std::string& name);
    void screenshot(const std::string& path);
    void toggleDebugMenu();
    void type(const std::string& text);
    void moveApp(bool toBackground);
    void writeError(const std::string& message);
    void writeInput(const char* action, const engine::Vec2& point);

    SimSession& _session;
    std::int64_t _line = 0;
    bool _debugShortcutInstalled = false;
};

}  // namespace sim
