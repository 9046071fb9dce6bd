// The developer menu: a scrolling column of coloured buttons over the running scene, one per
// command registered in the process-wide list; a click runs the command and closes the menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/event/KeyCode.h"
#include "engine/scene/Node.h"
#include "game/app/DebugMenuInfo.h"

class ButtonBase;

// Main thread only. No screen of the game opens the menu: a developer configuration calls
// showDebugMenu (the desktop program through installDesktopShortcut).
class DebugMenu : public engine::Node {
public:
    static constexpr const char* kName = "debug menu";
    static constexpr int kZOrder = 10000;
    static constexpr float kWidth = 300.0f;
    static constexpr float kRowHeight = 60.0f;

    // Appends to the list; it only grows, in registration order. Names may repeat.
    static void addDebugCommands(const std::string& name, std::function<void()> command);
    static const std::vector<DebugMenuInfo>& getDebugCommands();

    // A menu over the running scene; null (after a log line) when no scene runs.
    static DebugMenu* showDebugMenu();
    // Row i takes colour i mod 6 of the menu's palette.
    static engine::Color3B getRowColor(int row);

    // For a developer's desktop run: registers the standard commands (once per process) and lets
    // kDesktopKey open the menu over whatever scene runs, or close it again. With `openAtStart`
    // the menu also opens as soon as a scene runs. F1 is the players' help key, not this one.
    static constexpr engine::KeyCode kDesktopKey = engine::KeyCode::F12;
    static void installDesktopShortcut(bool openAtStart);

    // Autoreleased; lists the commands registered so far.
    static DebugMenu* create();
    bool init() override;
    // Its event-bus listeners go with it.
    void onExit() override;

    // The button of a row (rows count from the top); null when there is no such row.
    ButtonBase* getRowButton(int row) const;

protected:
    DebugMenu() = default;

private:
    ButtonBase* makeRowButton(int row, int rowCount, const DebugMenuInfo& entry);
    void close();
};
