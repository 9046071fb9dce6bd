/*
 * Ties the game to the browser page. launch() first sets up the file folders, then the optional
 * leaderboard address, the platform services and the observers that feed the play tracker; only
 * then does it start the application delegate, and last it hands the frame and visibility hooks to
 * the host. From then on the hooks drive pausing, resuming and the regular saving of the dig
 * position. The observers and hooks hold pointers into this object, and the destructor takes the
 * observers back.
 */
#include "WebGame.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>

#include "PageCalls.h"
#include "apps/quarrow-sim/GameJson.h"
#include "apps/quarrow-sim/JsonLines.h"
#include "apps/quarrow-sim/StateSnapshot.h"
#include "apps/quarrow/RecorderAnalytics.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/data/JsonManager.h"
#include "game/online/RankRequest.h"
#include "game/online/TraceMsgSender.h"
#include "game/props/PropControlor.h"
#include "game/ui/DialogStack.h"
#include "game/world/MapControlor.h"
#include "platform/web/BrowserServices.h"

namespace {

// Where the page mounts the resource packs and the IndexedDB-backed writable folder.
constexpr const char* kResourceRoot = "/assets";
// The closing slash matters: file names are appended directly to the writable path, and the change
// listener compares it as a prefix, so "/quarrow-data2/x" does not match.
constexpr const char* kWritableFolder = "/quarrow-data/";

// "?leaderboard=https://scores.example.org" points this visit at another leaderboard server
// than the settings name (a phone on the network reaches the machine by its address, not by
// 127.0.0.1). Only for this visit: an address someone else made up must not redirect the
// player's later games.
void applyLeaderboardFromAddress() {
    // The page function returns malloc'd memory, so the pointer frees it with std::free on each
    // way out.
    std::unique_ptr<char, decltype(&std::free)> value(quarrow_page_query("leaderboard"), &std::free);
    if (!value) return;
    const std::string url = value.get();
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        engine::logWarning(
            "quarrow-web: ignoring leaderboard '%s': it must be an http:// or https:// address", url.c_str());
        return;
    }
    // Read as the game would (a writable copy first); the game's search paths are not set yet.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string copy = files->getWritablePath() + rank_request::kSettingsFile;
    const std::string shipped = std::string("configs/") + rank_request::kSettingsFile;
    JsonManager* store = JsonManager::getInstance();
    // Parsing puts the settings into the JsonManager's store under their file name; the edit below
    // changes that stored document in memory, and no file is written here.
    store->parseJson(rank_request::kSettingsFile,
                     files->getStringFromFile(files->isFileExist(copy) ? copy : shipped));
    rapidjson::Document& settings = store->getRootNode(rank_request::kSettingsFile);
    // RapidJSON's member functions need an object, so anything else is dropped from the store
    // again before the early return.
    if (!settings.IsObject()) {
        store->unloadJson(rank_request::kSettingsFile);
        engine::logWarning("quarrow-web: the leaderboard settings are unreadable; ignoring leaderboard '%s'",
                           url.c_str());
        return;
    }
    // AddMember does not replace an existing name but would add a second "baseUrl", so the old one
    // goes first. Removing a name that is absent does nothing.
    settings.RemoveMember("baseUrl");
    // Passing the allocator makes RapidJSON copy the text; without it the value would point into
    // `url`, which ends with this function.
    settings.AddMember("baseUrl", rapidjson::Value(url.c_str(), settings.GetAllocator()),
                       settings.GetAllocator());
    engine::logInfo("quarrow-web: the leaderboards ask %s", url.c_str());
}

engine::WebHost::Options hostOptions() {
    engine::WebHost::Options options;
    options.canvas = "#canvas";
    return options;
}

}  // namespace

// The tracker asks for the current tool through this function whenever it needs it, and gets an
// empty text while no tool is selected.
WebGame::WebGame()
    : _host(hostOptions()), _tracker({}, [] {
          const Prop* tool = PropControlor::getInstance()->getCurrentBaseProp();
          return tool != nullptr ? tool->getID() : std::string{};
      }) {}

// The send and dialog observers capture `this`, and the backend and the analytics use `_services`.
// They are unhooked here because the members are destroyed only after this body has run.
WebGame::~WebGame() {
    RapidEventManager::getInstance()->setSendObserver(nullptr);
    DialogStack::getInstance()->setObserver(nullptr);
    TraceMsgSender::setAnalyticsSdk(nullptr);
    sdk::setBackend({});
}

// The order counts: the writable path must be set before the leaderboard settings are looked up in
// it, and the backend and observers must be in place before the delegate starts the game, or its
// first events and calls would miss them.
bool WebGame::launch() {
    if (!_host.isOpen()) return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAppName(AppDelegate::kViewName);
    files->setResourceRoot(kResourceRoot);
    files->createDirectory(kWritableFolder);
    files->setWritablePath(kWritableFolder);
    files->setChangeListener([](const std::string& path) {
        if (path.rfind(kWritableFolder, 0) == 0) quarrow_page_storage_changed();
    });
    applyLeaderboardFromAddress();
    // Answers true while the later pack is still on its way. The lambda keeps `arrived` between
    // calls, so the cache is purged once, at the first call after the arrival, and later calls
    // return at once without asking the page.
    files->setArrivalCheck([files, arrived = false]() mutable {
        if (arrived) return false;
        if (quarrow_page_later_resources_pending() != 0) return true;
        arrived = true;
        // Lookups made before the pack was written may have found nothing.
        files->purgeCachedEntries();
        return false;
    });

    _services = platform::makeBrowserServices(
        [](const std::string& name, const std::string& data) { javaCallBack(name, data); });
    sdk::bindEngineThread();
    sdk::setBackend([services = _services.get()](const std::string& command, const std::string& argument) {
        return services->call(command, argument);
    });
    TraceMsgSender::setAnalyticsSdk(std::make_shared<RecorderAnalytics>(*_services));

    RapidEventManager::getInstance()->setSendObserver(
        [this](const RapidEvent& event) { _tracker.onEvent(event); });
    DialogStack::getInstance()->setObserver([this](DialogStack::Change change, Dialog* dialog) {
        if (change == DialogStack::Change::Pushed) _tracker.onDialogPushed(sim::dialogName(dialog));
    });

    _delegate.applicationDidFinishLaunching();
    // Set only after the delegate has started the game; stateJson() and saveNow() leave the game's
    // controllers alone until then.
    _launched = true;

    engine::WebHost::Hooks hooks;
    // The delegate goes first so that what it saves on entering the background is part of the copy
    // the flush makes. The isAnimating() test keeps a repeated hidden event from sending the game
    // to the background twice, while the flush still runs.
    hooks.hidden = [this] {
        if (engine::Director::getInstance()->isAnimating()) _delegate.applicationDidEnterBackground();
        quarrow_page_storage_flush();
    };
    hooks.shown = [this] {
        if (!engine::Director::getInstance()->isAnimating()) _delegate.applicationWillEnterForeground();
    };
    hooks.frameDone = [this](double milliseconds) {
        quarrow_page_frame_done(milliseconds);
        keepPositionFresh(milliseconds);
    };
    hooks.gesture = [] { quarrow_page_unlock_audio(); };
    _host.start(std::move(hooks));
    return true;
}

// Before a scene runs the object holds only its type and the play state, since addGameState()
// reads controllers that need the running scene.
std::string WebGame::stateJson() const {
    sim::JsonLine line("state");
    line.add("playState", _tracker.playState());
    if (_launched && engine::Director::getInstance()->getRunningScene() != nullptr) sim::addGameState(line);
    return sim::toJsonText(line.object());
}

void WebGame::pressBack() { _host.pressBack(); }

void WebGame::saveNow() {
    if (!_launched || engine::Director::getInstance()->getRunningScene() == nullptr) return;
    MapControlor* map = MapControlor::getInstance();
    map->savePosition(true);
    // Remembering the position and restarting the count spares keepPositionFresh() from saving the
    // same position again.
    _savedPosition = static_cast<int>(map->getDigPosition());
    _sincePositionSave = 0.0;
}

// Counts frames by the director's interval, not by the measured time it is passed: at 1/60 s a
// frame, the position is compared about every 60 frames.
void WebGame::keepPositionFresh(double) {
    constexpr double kMostSecondsUnsaved = 1.0;
    _sincePositionSave += engine::Director::getInstance()->getAnimationInterval();
    if (_sincePositionSave < kMostSecondsUnsaved) return;
    _sincePositionSave = 0.0;
    MapControlor* map = MapControlor::getInstance();
    const int position = static_cast<int>(map->getDigPosition());
    // Compared as whole numbers, so a move from 12.2 to 12.9 saves nothing. The starting value of
    // -1 lets a first position of 0 be saved.
    if (position == _savedPosition) return;
    // Saved with the next frame's save of the user data, like any other change.
    map->savePosition(false);
    _savedPosition = position;
}
