// One simulated run: the headless host with a fixed frame time, a wall clock that starts at a
// chosen date and moves with the frames, the desktop services answering the game's platform
// commands, and the log of everything the game does written as JSON lines.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "apps/quarrow-sim/JsonLines.h"
#include "apps/quarrow-sim/PlayTracker.h"
#include "apps/quarrow-sim/SimOptions.h"
#include "apps/quarrow-sim/SimWindow.h"
#include "apps/quarrow-sim/TemporaryFolder.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/core/Log.h"

namespace platform {
class DesktopServices;
class HeadlessUi;
}  // namespace platform

class Dialog;
class RapidEvent;

namespace sim {

// One session at a time per process: it takes over the director, the file folders, the wall
// clock, the platform bridge and the event bus's observer, and gives them back when it goes.
class SimSession {
public:
    SimSession(const SimOptions& options, JsonLinesWriter& out);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // Runs the app's start-up (which runs its first scene) on the host.
    void launch(const std::function<void()>& start);

    // Whole frames at the fixed frame time; stops early once the run has ended.
    void step(std::int64_t frames);
    // As many frames as `seconds` takes, rounded to the nearest frame.
    void stepSeconds(double seconds);
    std::int64_t framesFor(double seconds) const;

    engine::HeadlessHost& host() { return *_host; }
    // With --window: "" when the window opened, else why not. Without it: "".
    std::string windowError() const;
    // Writes the frame drawn last as PNG; returns "" or what went wrong (no --window, say).
    std::string screenshot(const std::string& path) const;
    // The middle of the window in design coordinates.
    engine::Vec2 centre() const;
    std::int64_t frame() const { return _frame; }
    // How long each frame's game step took, in milliseconds of the wall clock.
    const std::vector<double>& frameMilliseconds() const { return _frameMilliseconds; }
    double seconds() const { return static_cast<double>(_frame) * _options.frameTime; }
    const SimOptions& options() const { return _options; }

    JsonLinesWriter& out() { return _out; }
    // Event, platform, dialog and input lines are written (scripts by default, the bot on request).
    bool logsActivity() const { return _printEvents; }
    PlayTracker& tracker() { return _tracker; }
    platform::HeadlessUi& ui() { return *_ui; }
    const std::string& writablePath() const { return _writablePath; }

    // A callback from the platform side: logged, then handed to the bridge.
    void callBack(const std::string& name, const std::string& data);

    // The app leaves the screen and comes back, as on a phone: the application delegate's
    // handling when there is one (the frames stop, the game saves and waits for the disk), else
    // just the frames. Frames stepped in the background run nothing but the wall clock.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return _inBackground; }
    // In the background: the wall clock moves on by `seconds` at once, with no frame, as when the
    // phone lies in a pocket for hours (stepping frames for that would take far longer).
    void passInBackground(double seconds);
    // The wall clock the game sees, in seconds since 1970.
    double wallSeconds() const { return _clock.seconds(); }

    // The run is over: the app quit, asked for a restart, or the script said so.
    bool ended() const { return _endReason.has_value(); }
    std::string endReason() const { return _endReason.value_or(""); }
    void endRun(const std::string& reason);

    // Runs after every frame (the bot plays here).
    using FrameObserver = std::function<void()>;
    void setFrameObserver(FrameObserver observer) { _frameObserver = std::move(observer); }

    // The dig depth that milestones are stamped with; without one they say 0.
    void setDepthSource(std::function<float()> depth) { _depth = std::move(depth); }
    float depth() const { return _depth ? _depth() : 0.0f; }

    // Fills the members of a "state" line; without one a state line says only the play state.
    using StateWriter = std::function<void(JsonLine& line)>;
    void setStateWriter(StateWriter writer) { _stateWriter = std::move(writer); }
    void writeState();

    // Tells the log about a dialog that was opened or closed.
    void onDialog(const char* action, const Dialog* dialog, std::size_t depth);

    // The engine's log lines that arrived since the last call, as JSON lines (only with --log).
    void flushLogLines();

private:
    void onEvent(const RapidEvent& event);
    std::string onCommand(const std::string& command, const std::string& argument);
    void prepareEnvironment();
    bool printsEvent(const std::string& name) const;

    SimOptions _options;
    JsonLinesWriter& _out;
    std::unique_ptr<TemporaryFolder> _temporary;
    std::string _writablePath;
    engine::ManualWallClock _clock;
    std::unique_ptr<engine::HeadlessHost> _host;
    // After the host: its GL renderer replaces the host's null one.
    std::unique_ptr<SimWindow> _window;
    std::shared_ptr<platform::HeadlessUi> _ui;
    std::unique_ptr<platform::DesktopServices> _services;
    PlayTracker _tracker;
    std::set<std::string> _muted;
    bool _printEvents = true;
    std::int64_t _frame = 0;
    std::vector<double> _frameMilliseconds;
    bool _inBackground = false;
    std::optional<std::string> _endReason;
    FrameObserver _frameObserver;
    StateWriter _stateWriter;
    std::function<float()> _depth;

    // Log lines may come from worker threads; they wait here for the main thread.
    std::mutex _logMutex;
    std::deque<std::string> _logLines;
    engine::LogSink _previousLogSink;
};

}  // namespace sim
