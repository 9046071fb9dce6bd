/*
 * Fills the developer menu with its standard entries, each a small function that passes the work
 * to the manager or platform bridge concerned. Most act at once; the resource update runs through
 * handlers and reports its outcome in a message box.
 */
#include "game/app/DebugMenuCommands.h"

#include "engine/base/Director.h"
#include "engine/base/MessageBox.h"
#include "game/app/DebugMenu.h"
#include "game/app/DebugMenuJumpPanel.h"
#include "game/base/SdkBridge.h"
#include "game/base/TypedEvents.h"
#include "game/data/UserData.h"
#include "game/online/UpdateManager.h"
#include "game/props/PropControlor.h"

namespace {

void toggleStatistics() {
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(!director->isDisplayStats());
}

void cleanProcess() {
    // The save goes first, so that the restarted game finds none.
    UserData::getInstance()->deleteSavedData();
    SDK_Call("reboot", "");
}

void updateResources() {
    UpdateManager* manager = UpdateManager::getInstance();
    manager->setPercentHandler([](float) {});
    // Both handlers are in place before update() is called, so even an immediate result is
    // reported.
    manager->setFinishHandler([](int result) {
        // The code after this uses only the handler's own argument and captures nothing, so it
        // does not touch the destroyed manager.
        UpdateManager::destoryInstance();
        const std::string text = debugUpdateResultText(result);
        engine::showMessageBox(text, text);
    });
    manager->update();
}

}  // namespace

std::string debugUpdateResultText(int result) {
    switch (result) {
        case UpdateManager::kResultFinished:
            return "Update Success";
        case UpdateManager::kResultUpToDate:
            return "Already Up to date";
        // Any code other than the two above reads as a failure, including one added later.
        default:
            return "Update Fail";
    }
}

void addDebugCommands() {
    DebugMenu::addDebugCommands("fps toggle", toggleStatistics);
    DebugMenu::addDebugCommands(events::kDebugViewToggle.name,
                                [] { events::send(events::kDebugViewToggle); });
    DebugMenu::addDebugCommands("clean process", cleanProcess);
    // The panel becomes a child of the scene, not of the menu, so it stays when the menu closes
    // after the command.
    DebugMenu::addDebugCommands("jump to", [] { DebugMenuJumpPanel::show(); });
    DebugMenu::addDebugCommands("snickers", [] { PropControlor::getInstance()->pushProp("debug_snickers"); });
    DebugMenu::addDebugCommands("3m", [] { PropControlor::getInstance()->pushProp("debug_3m"); });
    DebugMenu::addDebugCommands("update resources", updateResources);
    DebugMenu::addDebugCommands("reboot", [] { SDK_Call("reboot", ""); });
}
