// Shared set-up of the game-scene tests: a headless host, the small scene fixtures on the search
// path, a private writable folder, fresh singletons, and recorders for sounds and events.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/base/GameObjects.h"
#include "game/base/RapidEventManager.h"
#include "game/data/I18N.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/online/GameTracer.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoaderQueue.h"
#include "game/ui/DialogStack.h"
#include "game/world/DigWorld.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"
#include "tests/support/LogCapture.h"

namespace scene_test {

namespace fs = std::filesystem;

inline fs::path fixtureDir() { return fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "scene"; }

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        writable = fs::temp_directory_path() /
                   ("quarrow-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(writable);
        fs::create_directories(writable);
        forgetSingletons();
        files().reset();
        files().setSearchPaths({fixtureDir().string()});
        files().setWritablePath(writable.string());
        setenv("LC_ALL", "en", 1);
        for (const char* name : {"prop.json", "map.json", "overStepAI.json", "playerNames.json"}) {
            JsonManager::getInstance()->loadJson(name, false);
        }
        savedHooks = DigWorld::hooks();
        DigWorld::hooks().audio.playSound = [this](const std::string& name) { sounds.push_back(name); };
        DigWorld::hooks().audio.playMusic = [this](const std::string& name, bool) {
            sounds.push_back("music:" + name);
        };
        DigWorld::hooks().audio.stopMusic = [this](bool) { sounds.push_back("music stop"); };
    }

    void TearDown() override {
        DigWorld::hooks() = savedHooks;
        engine::Director::getInstance()->reset();
        forgetSingletons();
        files().reset();
        std::error_code error;
        fs::remove_all(writable, error);
    }

    static void forgetSingletons() { GameObjects::resetAll(); }

    // A new game scene running in the host; the previous one (if any) leaves.
    GameScene* startScene() {
        engine::Scene* scene = engine::Scene::create();
        game = GameScene::create();
        scene->addChild(game);
        host.runScene(scene);
        host.step(1);
        return game;
    }

    // Frames until the background queue has finished; sheets decode on a worker thread, so
    // this waits in real time (bounded), not for a number of frames.
    void stepUntilLoaded() {
        ASSERT_TRUE(host.stepUntil([this] { return game->getLoadedEnough(); }));
    }

    // Loading done, first touch, sweep done: play runs.
    void startPlaying() {
        if (!game) startScene();
        stepUntilLoaded();
        tapScreen();
        for (int i = 0; i < 300 && !game->getRunning(); ++i) host.step(1);
        ASSERT_TRUE(game->getRunning());
    }

    void tapScreen() { host.tap({host.designSize().width / 2, host.designSize().height / 2}); }

    std::size_t soundCount(const std::string& name) const {
        return static_cast<std::size_t>(std::count(sounds.begin(), sounds.end(), name));
    }

    static engine::FileUtils& files() { return *engine::FileUtils::getInstance(); }
    static UserData& user() { return *UserData::getInstance(); }
    static MapControlor& map() { return *MapControlor::getInstance(); }

    testsupport::LogCapture logs;
    engine::HeadlessHost host;
    GameScene* game = nullptr;
    std::vector<std::string> sounds;
    fs::path writable;

private:
    WorldHooks savedHooks;
};

}  // namespace scene_test
