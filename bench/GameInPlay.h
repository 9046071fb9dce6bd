// The real game on the headless host, launched with a writable folder of its own, entered with a
// tap and moved to a depth: the starting point of the whole-game benchmarks.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/base/GameObjects.h"
#include "game/scene/GameScene.h"
#include "game/world/MapControlor.h"

namespace bench {

class GameInPlay {
public:
    // `name` tells the writable folders of different benchmarks apart (it lives under the
    // temporary folder, on disk here rather than in memory).
    GameInPlay(const std::string& name, float depth)
        : _writable(std::filesystem::temp_directory_path() /
                    ("quarrow-" + name + "-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_writable);
        std::filesystem::create_directories(_writable);
        engine::FileUtils& files = *engine::FileUtils::getInstance();
        files.setResourceRoot(QUARROW_ASSETS_DIR);
        files.setWritablePath(_writable.string());
        _delegate.applicationDidFinishLaunching();
        _game = findGameScene();
        if (!_game) return;
        _host.stepUntil([this] { return _game->getLoadedEnough(); }, 60.0);
        tapCentre();
        _host.stepUntil([this] { return _game->getRunning(); }, 30.0);
        // Silently, as the developer menu's jump does.
        MapControlor::getInstance()->setMapPositionWithDebug(depth, true);
        _host.stepSeconds(2.0f);  // the camera settles and the views of the new window are built
    }
    ~GameInPlay() {
        std::error_code error;
        std::filesystem::remove_all(_writable, error);
    }
    GameInPlay(const GameInPlay&) = delete;
    GameInPlay& operator=(const GameInPlay&) = delete;

    bool ready() const { return _game && _game->getRunning(); }
    engine::HeadlessHost& host() { return _host; }
    void tapCentre() { _host.tap({_host.designSize().width / 2, _host.designSize().height / 2}); }

private:
    static GameScene* findGameScene() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* game = dynamic_cast<GameScene*>(child)) return game;
        }
        return nullptr;
    }

    // Goes last, after the host has let the scene go: the next game in this process starts
    // from fresh game objects, as a new process (and each simulator session) does, instead of
    // inheriting this game's map, listeners and dialogs.
    struct FreshGameObjectsAfter {
        FreshGameObjectsAfter() = default;
        FreshGameObjectsAfter(const FreshGameObjectsAfter&) = delete;
        FreshGameObjectsAfter& operator=(const FreshGameObjectsAfter&) = delete;
        ~FreshGameObjectsAfter() { GameObjects::resetAll(); }
    };

    FreshGameObjectsAfter _freshAfter;
    std::filesystem::path _writable;
    engine::HeadlessHost _host;
    AppDelegate _delegate;
    GameScene* _game = nullptr;
};

}  // namespace bench
