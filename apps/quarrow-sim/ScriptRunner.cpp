/*
 * Carries out parsed script commands on a simulator session. runLines() reads and parses text and
 * passes each command to run(), which picks the helper for its kind; the helpers send touches and
 * keys to the session's host or step its frames. While the session logs activity, an "input" line
 * tells of most player actions. A command that cannot be done writes an "error" line and the
 * script goes on, while the end of the session stops it.
 */
#include "apps/quarrow-sim/ScriptRunner.h"

#include <string>

#include "apps/quarrow-sim/ButtonFinder.h"
#include "apps/quarrow-sim/SimSession.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInput.h"
#include "game/app/DebugMenu.h"

namespace sim {

bool ScriptRunner::run(const ScriptCommand& command) {
    // A command that arrives after the end does nothing, which lets a caller use run() without
    // asking the session first.
    if (_session.ended()) return false;
    const engine::Vec2 centre = _session.centre();
    // The parser guarantees a point for down, move and up, so from a script the fallback serves a
    // bare tap. For commands built in code it covers the others too.
    const auto pointOr = [&command](const engine::Vec2& fallback) {
        return command.point ? engine::Vec2(command.point->x, command.point->y) : fallback;
    };
    switch (command.kind) {
        case CommandKind::Frames:
            _session.step(command.count);
            break;
        case CommandKind::Wait:
            _session.stepSeconds(command.seconds);
            break;
        case CommandKind::Tap:
            tap(pointOr(centre));
            break;
        case CommandKind::Down:
        case CommandKind::Move:
        case CommandKind::Up:
            touch(command.kind, pointOr(centre));
            break;
        case CommandKind::Taps:
            taps(command.count, command.rate);
            break;
        case CommandKind::Hold:
            hold(command.seconds);
            break;
        case CommandKind::Back:
            if (_session.logsActivity()) _session.out().write(JsonLine("input").add("action", "back"));
            _session.host().pressKey(engine::KeyCode::Back);
            break;
        case CommandKind::Button:
            button(command.name);
            break;
        case CommandKind::Callback:
            _session.callBack(command.name, command.data);
            break;
        case CommandKind::State:
            _session.writeState();
            break;
        case CommandKind::Quit:
            _session.endRun("script");
            break;
        case CommandKind::Screenshot:
            screenshot(command.name);
            break;
        case CommandKind::DebugMenu:
            toggleDebugMenu();
            break;
        case CommandKind::Type:
            type(command.name);
            break;
        case CommandKind::Background:
        case CommandKind::Foreground:
            moveApp(command.kind == CommandKind::Background);
            break;
    }
    // Done after each command, also one that ended the session, so log lines are not held back
    // until the next command.
    _session.flushLogLines();
    // Asked again after the command, since stepping frames or quitting may have ended the session.
    // A command that failed with an error line still returns true.
    return !_session.ended();
}

void ScriptRunner::runLines(std::istream& input) {
    std::string text;
    // The session is tested before the read, so no further line is taken from the input once the
    // run is over. With live typing, the read would otherwise wait for a line that is not going to
    // be used.
    while (!_session.ended() && std::getline(input, text)) {
        // Blank lines and comments count as well, so the number in an error matches the line in
        // the script.
        ++_line;
        const ParsedLine parsed = parseScriptLine(text);
        if (!parsed.error.empty()) {
            _session.out().write(
                JsonLine("error").add("line", static_cast<long>(_line)).add("message", parsed.error));
            continue;
        }
        // A blank line or a comment has neither error nor command and falls through to the next
        // read.
        if (parsed.command && !run(*parsed.command)) break;
    }
}

void ScriptRunner::writeInput(const char* action, const engine::Vec2& point) {
    if (!_session.logsActivity()) return;
    _session.out().write(JsonLine("input").add("action", action).add("x", point.x).add("y", point.y));
}

void ScriptRunner::tap(const engine::Vec2& point) {
    // Written before the touch is sent, so the input line comes ahead of what the touch sets off.
    writeInput("tap", point);
    _session.host().tap(point);
}

void ScriptRunner::touch(CommandKind kind, const engine::Vec2& point) {
    auto& host = _session.host();
    switch (kind) {
        case CommandKind::Down:
            writeInput("down", point);
            host.touchDown(point);
            break;
        case CommandKind::Move:
            writeInput("move", point);
            host.touchMove(point);
            break;
        // run() passes just three kinds, so this is Up.
        default:
            writeInput("up", point);
            host.touchUp(point);
            break;
    }
}

void ScriptRunner::taps(long count, double rate) {
    // Tap i lands on the frame nearest to its time i / rate, so that the rate holds on average at
    // any frame time; the command lasts count / rate seconds. Faster than the frame rate, several
    // taps share a frame.
    const std::int64_t start = _session.frame();
    // The end is tested before each tap because the step after the last one may have finished the
    // run.
    for (long i = 0; i < count && !_session.ended(); ++i) {
        tap(_session.centre());
        // The target is counted from the start, not from the last tap, so rounding does not add
        // up. At 60 frames a second and 7 taps a second the targets are frames 9, 17 and 26, which
        // makes steps of 9, 8 and 9. Taps that share a frame give a step of 0.
        _session.step(start + _session.framesFor(static_cast<double>(i + 1) / rate) - _session.frame());
    }
}

void ScriptRunner::hold(double seconds) {
    // Taken once, so that the finger goes up where it went down even if the centre changes
    // meanwhile.
    const engine::Vec2 centre = _session.centre();
    touch(CommandKind::Down, centre);
    _session.stepSeconds(seconds);
    touch(CommandKind::Up, centre);
}

void ScriptRunner::writeError(const std::string& message) {
    // _line is the line last read by runLines(); for commands given straight to run() it stays at
    // 0.
    _session.out().write(JsonLine("error").add("line", static_cast<long>(_line)).add("message", message));
}

void ScriptRunner::button(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // With no scene running, the search is skipped and the button is reported as not found.
    const auto found = scene != nullptr ? findShownButton(*scene, name) : std::nullopt;
    if (!found) {
        writeError("no shown button is named or labelled \"" + name + "\"");
        return;
    }
    if (_session.logsActivity()) {
        _session.out().write(JsonLine("input")
                                 .add("action", "button")
                                 .add("name", name)
                                 .add("x", found->point.x)
                                 .add("y", found->point.y));
    }
    // Sent straight to the host and not through tap(), which would log a second input line for the
    // same action.
    _session.host().tap(found->point);
}

void ScriptRunner::screenshot(const std::string& path) {
    // The picture is taken first and logged afterwards, so an input line means that it worked; a
    // failure leaves just the error line.
    if (const std::string error = _session.screenshot(path); !error.empty()) {
        writeError(error);
        return;
    }
    if (_session.logsActivity())
        _session.out().write(JsonLine("input").add("action", "screenshot").add("name", path));
}

void ScriptRunner::toggleDebugMenu() {
    // As the desktop program does it: the developer commands and the F1 key that opens the menu
    // over any scene, or closes it.
    if (!_debugShortcutInstalled) {
        // Installed on the first use and once per runner. It must come before the key press below,
        // which has its effect through this shortcut.
        DebugMenu::installDesktopShortcut(false);
        _debugShortcutInstalled = true;
    }
    if (_session.logsActivity()) _session.out().write(JsonLine("input").add("action", "debugmenu"));
    _session.host().pressKey(engine::KeyCode::F1);
}

void ScriptRunner::type(const std::string& text) {
    engine::TextInput* input = engine::TextInput::getInstance();
    engine::TextField* field = input->getAttachedField();
    // Text goes to the field that holds the keyboard, so a script has to tap a field before it
    // types.
    if (field == nullptr) {
        writeError("type needs a text field with the keyboard on it (tap the field first)");
        return;
    }
    if (_session.logsActivity())
        _session.out().write(JsonLine("input").add("action", "type").add("name", text));
    // The field's old text goes first, one backspace a character at most, as a player would.
    for (std::size_t left = field->getString().size(); left > 0 && !field->getString().empty(); --left)
        input->deleteBackward();
    input->insertText(text);
}

void ScriptRunner::moveApp(bool toBackground) {
    // A repeated move is refused, so the session sees background and foreground strictly in turn.
    if (_session.inBackground() == toBackground) {
        writeError(toBackground ? "the app is in the background already"
                                : "the app is in the foreground already");
        return;
    }
    const char* action = toBackground ? "background" : "foreground";
    if (_session.logsActivity()) _session.out().write(JsonLine("input").add("action", action));
    if (toBackground) {
        _session.enterBackground();
    } else {
        _session.enterForeground();
    }
}

}  // namespace sim
