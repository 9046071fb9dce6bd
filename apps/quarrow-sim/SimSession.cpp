/*
 * Plays one run of the game without a phone: it takes over the engine's and the game's shared
 * objects, steps frames at a fixed frame time and writes what happens as JSON lines. The
 * constructor hooks in callbacks that capture this; events, dialogs, platform commands and log
 * text arrive through them and go to the shared writer, some by way of the tracker. launch() comes
 * first, then step(), which checks for an end reason before each frame. That reason is set once
 * through endRun(), whether the game quits, wants a restart or a caller stops it. The destructor
 * unhooks the callbacks before the members go.
 */
#include "apps/quarrow-sim/SimSession.h"

#include <stdlib.h>  // Required for: setenv(), srand48()

#include <chrono>
#include <cmath>

#include "apps/quarrow-sim/GameJson.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/TextureCache.h"
#include "game/app/AppDelegate.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/props/PropControlor.h"
#include "game/ui/DialogStack.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/HeadlessUi.h"

#ifndef QUARROW_SIM_ASSETS
#error "QUARROW_SIM_ASSETS (the checkout's assets folder) comes from the build"
#endif

namespace sim {
namespace {

// The identity the platform side reports unless the run names another: the player's UID is
// made from it, so a varying one would make every run's user data differ.
constexpr const char* kDeviceId = "quarrow-sim";

// The locale that makes the game and the platform side choose `language`.
std::string localeFor(const std::string& language) {
    if (language == "tc") return "zh_TW.UTF-8";
    if (language == "zh") return "zh_CN.UTF-8";
    return language + ".UTF-8";
}

// An empty path stays empty instead of becoming "/", the root of the disk; "out" becomes "out/",
// and "out/" is left alone.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

}  // namespace

SimSession::SimSession(const SimOptions& options, JsonLinesWriter& out)
    : _options(options),
      _out(out),
      _clock(options.startTime, engine::ManualWallClock::FollowFrames::Yes),
      _tracker(
          [this] {
              // This must not be called from the tracker's constructor: _tracker is declared ahead
              // of _frame and _depth, which have no value yet at that point.
              Milestone now;
              now.frame = _frame;
              now.seconds = seconds();
              now.depth = depth();
              return now;
          },
          [] {
              const Prop* tool = PropControlor::getInstance()->getCurrentBaseProp();
              return tool != nullptr ? tool->getID() : std::string{};
          }) {
    for (const std::string& name : options.mutedEvents) _muted.insert(name);
    // An explicit choice wins; left unset, printing is on exactly when no bot rate is given. With
    // botRate 5 and events unset this is false, with events set to true it is true.
    _printEvents = options.events.value_or(!options.botRate.has_value());
    _out.setStampSource([this] { return JsonLinesWriter::Stamp{_frame, seconds()}; });
    _tracker.setMilestoneSink([this](const Milestone& milestone) {
        _out.write(JsonLine("milestone").add("name", milestone.name).add("depth", milestone.depth));
    });
    // Comes before the host and the services are built, so that they start with the log sink,
    // folders, locale and random seed already in place.
    prepareEnvironment();

    engine::HeadlessHost::Options hostOptions;
    hostOptions.frameTime = static_cast<float>(options.frameTime);
    _host = std::make_unique<engine::HeadlessHost>(hostOptions);
    if (options.window) _window = std::make_unique<SimWindow>(hostOptions.frameSize);
    // Like the pictures decoded in the background, answers from the network thread come at a
    // frame of the run's own, not whenever the thread is done.
    engine::HttpClient::getInstance()->setSimulatedLatency(static_cast<unsigned>(options.httpLatencyFrames));

    _ui = std::make_shared<platform::HeadlessUi>();
    _ui->videoAvailable = options.videoAvailable;
    _ui->videoResult = options.videoResult;
    _ui->confirmAnswer = options.confirmAnswer;
    platform::DesktopSettings settings;
    settings.arguments = {"quarrow-sim"};
    // A restart requested by the game just ends the run with the reason "reboot"; the arguments
    // for a new process are ignored.
    settings.restart = [this](const std::vector<std::string>&) { endRun("reboot"); };
    _services = std::make_unique<platform::DesktopServices>(
        std::move(settings), _ui,
        [this](const std::string& name, const std::string& data) { callBack(name, data); });
    // The fixed identity goes in first, so that a "uid" among the run's own answers is set after
    // it and takes its place.
    _services->setAnswer("uid", kDeviceId);
    for (const auto& [command, answer] : options.answers) _services->setAnswer(command, answer);
    sdk::setBackend([this](const std::string& command, const std::string& argument) {
        return onCommand(command, argument);
    });
    sdk::bindEngineThread();

    RapidEventManager::getInstance()->setSendObserver([this](const RapidEvent& event) { onEvent(event); });
    DialogStack::getInstance()->setObserver([this](DialogStack::Change change, Dialog* dialog) {
        onDialog(change == DialogStack::Change::Pushed ? "push" : "pop", dialog,
                 DialogStack::getInstance()->size());
    });
}

SimSession::~SimSession() {
    // These callbacks hold a bare this, so they are cleared while the members they use still
    // exist. The members without an explicit reset here, the temporary folder among them, are
    // destroyed after this body.
    RapidEventManager::getInstance()->setSendObserver(nullptr);
    DialogStack::getInstance()->setObserver(nullptr);
    sdk::setBackend(nullptr);
    // The previous sink was stored only with log lines on, so it is handed back under the same
    // condition; otherwise a sink that was never filled in would replace the one in use.
    if (_options.logLines) engine::setLogSink(std::move(_previousLogSink));
    // The director lets go of its textures while the GL context is still there.
    _host.reset();
    engine::HttpClient::getInstance()->setSimulatedLatency(std::nullopt);
    _window.reset();
    engine::FileUtils::getInstance()->setWritablePath("");
}

void SimSession::prepareEnvironment() {
    if (_options.logLines) {
        // Installed ahead of the other steps so that what they log is caught too. The line is
        // copied because the view need not outlive the call.
        _previousLogSink = engine::setLogSink([this](std::string_view line) {
            std::lock_guard lock(_logMutex);
            _logLines.emplace_back(line);
        });
    }
    if (_options.writable.empty()) {
        _temporary = std::make_unique<TemporaryFolder>("quarrow-sim-");
        _writablePath = _temporary->path();
    } else {
        _writablePath = withSlash(_options.writable);
    }
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(_options.resources.empty() ? std::string(QUARROW_SIM_ASSETS) : _options.resources);
    files->setWritablePath(_writablePath);
    // The game and the platform side both read the device language from the locale.
    const std::string locale = localeFor(_options.language);
    // The last argument, 1, overwrites values inherited from the shell. LC_ALL outranks the other
    // two, which are set alike for code that reads them directly.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) setenv(variable, locale.c_str(), 1);
    engine::AudioEngine::getInstance()->useSilentBackend();
    srand48(_options.seed);
}

// An empty start just skips the call. Pictures requested during start-up are waited for, so the
// first step finds them decoded; _frame stays as it is.
void SimSession::launch(const std::function<void()>& start) {
    if (start) start();
    engine::TextureCache::getInstance()->waitForAsyncDecodes();
    flushLogLines();
}

std::int64_t SimSession::framesFor(double secondsToRun) const {
    // Halves round away from zero. At 1/60 s a frame, 0.5 s gives 30 frames, 0.01 s is 0.6 of a
    // frame and gives 1, and 0.005 s is 0.3 and gives none.
    return std::llround(secondsToRun / _options.frameTime);
}

void SimSession::step(std::int64_t frames) {
    // A call after the end does nothing, and a reason set inside a frame lets that frame finish
    // but starts no other.
    for (std::int64_t i = 0; i < frames && !ended(); ++i) {
        // Timed around the host's step alone: waiting for pictures and writing log lines stay out
        // of the figure.
        const auto begin = std::chrono::steady_clock::now();
        _host->step(1);
        if (!_options.frameTimesFile.empty()) {
            _frameMilliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        }
        // Raised after the step, so the stamp source still gives frame 0 while the first frame
        // runs, and 1 for the log lines flushed below.
        ++_frame;
        // The director runs no frame in the background, but the world's clock goes on.
        if (_inBackground) _clock.advance(_options.frameTime);
        // A picture asked for in this frame is ready for the next one, however fast the machine.
        engine::TextureCache::getInstance()->waitForAsyncDecodes();
        flushLogLines();
        if (engine::Director::getInstance()->isEnded()) {
            // A reason already set during this frame stays. Leaving the loop here also means that
            // the frame observer does not run for the quitting frame.
            endRun("quit");
            break;
        }
        if (_frameObserver) _frameObserver();
    }
}

std::string SimSession::windowError() const { return _window ? _window->error() : std::string{}; }

std::string SimSession::screenshot(const std::string& path) const {
    if (!_window) return "screenshot needs a window: run with --window";
    if (!_window->error().empty()) return "no window: " + _window->error();
    return _window->saveFrame(path);
}

void SimSession::stepSeconds(double secondsToRun) { step(framesFor(secondsToRun)); }

engine::Vec2 SimSession::centre() const {
    const engine::Size size = _host->designSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

void SimSession::callBack(const std::string& name, const std::string& data) {
    // Written before it is handed on, so that the callback stands in the log ahead of whatever it
    // sets off.
    if (_printEvents) _out.write(JsonLine("callback").add("name", name).add("data", data));
    javaCallBack(name, data);
}

void SimSession::enterBackground() {
    _inBackground = true;
    if (AppDelegate* app = AppDelegate::getInstance()) {
        app->applicationDidEnterBackground();
    } else {
        engine::Director::getInstance()->stopAnimation();
    }
    flushLogLines();
}

void SimSession::enterForeground() {
    _inBackground = false;
    if (AppDelegate* app = AppDelegate::getInstance()) {
        app->applicationWillEnterForeground();
    } else {
        engine::Director::getInstance()->startAnimation();
    }
    flushLogLines();
}

void SimSession::passInBackground(double secondsToPass) {
    // Ignored in the foreground, where the clock follows the frames. Passing 3600 moves
    // wallSeconds() on by an hour, while _frame and seconds() stay where they are.
    if (_inBackground && secondsToPass > 0.0) _clock.advance(secondsToPass);
}

void SimSession::endRun(const std::string& reason) {
    // The first reason wins: a "quit" that follows a "reboot" changes nothing.
    if (_endReason) return;
    _endReason = reason;
}

void SimSession::writeState() {
    // Waiting log lines go out first, so that they stand before the state they led up to.
    flushLogLines();
    JsonLine line("state");
    line.add("playState", _tracker.playState());
    if (_stateWriter) _stateWriter(line);
    _out.write(line);
}

void SimSession::onDialog(const char* action, const Dialog* dialog, std::size_t depth) {
    const std::string name = dialogName(dialog);
    // The tracker hears of pushes even when activity lines are off, while pops go only to the log.
    // The string_view makes this compare the text; == on the bare pointers would compare
    // addresses.
    if (std::string_view(action) == "push") _tracker.onDialogPushed(name);
    if (_printEvents) {
        _out.write(JsonLine("dialog")
                       .add("action", action)
                       .add("dialog", name)
                       .add("depth", static_cast<long>(depth)));
    }
}

void SimSession::flushLogLines() {
    if (!_options.logLines) return;
    std::deque<std::string> lines;
    {
        // The lock covers just the swap, so a worker thread that logs does not wait for the
        // output, and a line logged during the writing goes into the emptied queue without a
        // deadlock.
        std::lock_guard lock(_logMutex);
        lines.swap(_logLines);
    }
    for (const std::string& text : lines) _out.write(JsonLine("log").add("message", text));
}

bool SimSession::printsEvent(const std::string& name) const { return _printEvents && !_muted.contains(name); }

void SimSession::onEvent(const RapidEvent& event) {
    // The tracker comes before the filter, so muted or unprinted events still count for it.
    _tracker.onEvent(event);
    if (!printsEvent(event.name)) return;
    JsonLine line("event");
    line.add("name", event.name);
    rapidjson::Value data = eventDataJson(event, line.allocator());
    line.add("data", data);
    _out.write(line);
}

std::string SimSession::onCommand(const std::string& command, const std::string& argument) {
    // The answer is needed for the line, so callbacks the service makes during this call are
    // printed ahead of their command.
    std::string answer = _services->call(command, argument);
    if (_printEvents)
        _out.write(JsonLine("sdk").add("command", command).add("argument", argument).add("answer", answer));
    return answer;
}

}  // namespace sim
