// Shared set-up of the dig-world tests: a headless host running a scene with the map view and
// the map action container, the small fixture configuration, a private writable folder, and
// recorders for the events, dialogs and sounds the world produces.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/base/GameObjects.h"
#include "game/base/RapidEventManager.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/online/GameTracer.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/scene/GameWorldHooks.h"
#include "game/world/DigWorld.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"
#include "tests/support/LogCapture.h"

namespace world_test {

namespace fs = std::filesystem;

inline fs::path fixtureDir() { return fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "world"; }

// One line per thing the world did, in order: "event:<name>", "dialog:<kind>:<parameter>",
// "sound:<name>", "music:<name>", "music stop".
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        _writable = fs::temp_directory_path() /
                    ("quarrow-world-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_writable);
        fs::create_directories(_writable);
        forgetSingletons();
        files().reset();
        files().setSearchPaths({fixtureDir().string()});
        files().setWritablePath(_writable.string());
        JsonManager::getInstance()->loadJson("prop.json", false);

        _savedHooks = DigWorld::hooks();
        // The game's tools, bombs, diggers and layers; the dialogs and sounds are recorded.
        installGameWorldHooks();
        DigWorld::hooks().openGiftDialog = [this](GiftDialogKind kind, const std::string& parameter,
                                                  engine::Node* parent) {
            record("dialog:" + kindName(kind) + ":" + parameter);
            dialogParents.push_back(parent);
        };
        DigWorld::hooks().audio.playSound = [this](const std::string& name) { record("sound:" + name); };
        DigWorld::hooks().audio.playMusic = [this](const std::string& name, bool) {
            record("music:" + name);
        };
        DigWorld::hooks().audio.stopMusic = [this](bool) { record("music stop"); };

        scene = engine::Scene::create();
        mapView = engine::Node::create();
        actionContainer = engine::Node::create();
        scene->addChild(mapView);
        scene->addChild(actionContainer);
        GameControlor::getInstance()->setMapView(mapView);
        GameControlor::getInstance()->setMapActionContainer(actionContainer);
        host.runScene(scene);
        host.step(1);
    }

    void TearDown() override {
        DigWorld::hooks() = _savedHooks;
        forgetSingletons();
        files().reset();
        std::error_code error;
        fs::remove_all(_writable, error);
    }

public:
    static void forgetSingletons() { GameObjects::resetAll(); }

protected:
    static engine::FileUtils& files() { return *engine::FileUtils::getInstance(); }
    static MapControlor& map() { return *MapControlor::getInstance(); }
    static GameControlor& game() { return *GameControlor::getInstance(); }

    // Replaces the fixture map before the model reads it.
    static void useMap(const std::string& text) { JsonManager::getInstance()->parseJson("map.json", text); }

    // Records these events (with their first float or int datum where given).
    void listen(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            RapidEventManager::getInstance()->addEventListener(
                name, RapidEventListener::create(this, [this](RapidEvent* event) {
                    record("event:" + event->name);
                    events.push_back(event->name);
                    eventData.push_back(event->data.empty() ? RapidEventData() : event->data.front());
                }));
        }
    }

    void record(const std::string& line) { trace.push_back(line); }
    std::size_t countOf(const std::string& line) const {
        return static_cast<std::size_t>(std::count(trace.begin(), trace.end(), line));
    }

    static std::string kindName(GiftDialogKind kind) {
        switch (kind) {
            case GiftDialogKind::File:
                return "file";
            case GiftDialogKind::Prop:
                return "prop";
            case GiftDialogKind::Buff:
                return "buff";
            case GiftDialogKind::Wisdom:
                return "wisdom";
        }
        return "?";
    }

    // The index of the first item with that name at that position, −1 if none.
    static int indexOf(const std::string& name, int position) {
        for (int i = 0; i < map().getItemCount(); ++i) {
            if (map().getItem(i).name == name && map().getItem(i).position == position) return i;
        }
        return -1;
    }

    testsupport::LogCapture logs;
    engine::HeadlessHost host;
    engine::Scene* scene = nullptr;
    engine::Node* mapView = nullptr;
    engine::Node* actionContainer = nullptr;
    std::vector<std::string> trace;
    std::vector<std::string> events;
    std::vector<RapidEventData> eventData;
    std::vector<engine::Node*> dialogParents;

private:
    fs::path _writable;
    WorldHooks _savedHooks;
};

}  // namespace world_test
