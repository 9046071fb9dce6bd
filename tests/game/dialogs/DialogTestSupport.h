// Shared set-up of the button, dialog and sharing tests: the layouts, texts, styles and
// armatures of tests/game/fixtures/dialogs (with the props and world fixtures behind them), a
// fresh writable folder and singletons, a running scene with the map action container, and a
// platform side that answers from a table and records every command.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MessageBox.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontFallback.h"
#include "engine/ui/CsbLoader.h"
#include "game/base/GameObjects.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/data/I18N.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/online/GameTracer.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/scene/GameWorldHooks.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogStack.h"
#include "game/world/DigWorld.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"
#include "tests/support/LogCapture.h"

namespace dialog_test {

namespace fs = std::filesystem;

inline fs::path fixtures(const char* folder) {
    return fs::path(__FILE__).parent_path().parent_path() / "fixtures" / folder;
}

// Records the events of the given names with their data.
class EventRecorder {
public:
    explicit EventRecorder(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            RapidEventManager::getInstance()->addEventListener(
                name,
                RapidEventListener::create(this, [this](RapidEvent* event) { events.push_back(*event); }));
        }
        RapidEventManager::getInstance()->addWaitListeners();
    }
    ~EventRecorder() { RapidEventManager::getInstance()->removeAllEventListenersByOwner(this); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    struct Sent {
        Sent(const RapidEvent& event) : name(event.name), data(event.data) {}  // NOLINT: recorded copies
        std::string name;
        std::vector<RapidEventData> data;
    };
    std::vector<Sent> events;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        _writable = fs::temp_directory_path() /
                    ("quarrow-dialogs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_writable);
        fs::create_directories(_writable);
        forgetSingletons();
        auto* files = engine::FileUtils::getInstance();
        files->reset();
        std::vector<std::string> paths = {fixtures("dialogs").string(), fixtures("props").string(),
                                          fixtures("world").string(), fixtures("rank").string()};
        for (const char* font : {"DejaVuSans.ttf", "DroidSansFallbackFull.ttf"}) {
            const std::string found = engine::findSystemFontFile(font);
            if (!found.empty()) paths.push_back(fs::path(found).parent_path().string());
        }
        files->setSearchPaths(paths);
        files->setWritablePath(_writable.string() + "/");
        engine::CsbLoader::purgeCache();
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
            (fixtures("dialogs") / "dialogs.ExportJson").string());
        engine::clearRecordedMessageBoxes();
        sdk::resetForTesting();
        sdk::setBackend([this](const std::string& command, const std::string& argument) {
            commands.emplace_back(command, argument);
            const auto answer = answers.find(command);
            return answer == answers.end() ? std::string() : answer->second;
        });
        JsonManager::getInstance()->loadJson("prop.json", false);
        I18N::getInstance()->setLanguageType("en");

        scene = engine::RefPtr<engine::Scene>(engine::Scene::create());
        actionContainer = engine::Node::create();
        scene->addChild(actionContainer);
        mapView = engine::Node::create();
        scene->addChild(mapView);
        GameControlor::getInstance()->setMapView(mapView);
        GameControlor::getInstance()->setMapActionContainer(actionContainer);
        // The dialogs act on the game's world: its tools, bombs and diggers.
        _savedHooks = DigWorld::hooks();
        installGameWorldHooks();
        host.runScene(scene.get());
        host.step(1);
    }

    void TearDown() override {
        DigWorld::hooks() = _savedHooks;
        DialogStack::getInstance()->clear();
        scene->removeAllChildren();
        host.step(1);
        forgetSingletons();
        sdk::resetForTesting();
        engine::FileUtils::getInstance()->reset();
        std::error_code error;
        fs::remove_all(_writable, error);
    }

    static void forgetSingletons() { GameObjects::resetAll(); }

    // Adds the dialog to the scene as the game does and pushes it on the stack.
    template <typename T>
    T* open(T* dialog) {
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr) return nullptr;
        scene->addChild(dialog, Dialog::kZOrder);
        DialogStack::getInstance()->push(dialog);
        return dialog;
    }

    // Whether the node is still somewhere below the scene.
    // Searched from the scene down, so that a node that has been freed is only compared, never read.
    bool inScene(const engine::Node* node) const { return contains(scene.get(), node); }
    static bool contains(const engine::Node* tree, const engine::Node* node) {
        if (tree == node) return true;
        for (const engine::Node* child : tree->getChildren()) {
            if (contains(child, node)) return true;
        }
        return false;
    }

    // The middle of a node of the dialog's layout, converted buttons' views included (by name).
    static engine::Vec2 pointOf(const Dialog* dialog, const std::string& name) {
        const engine::Node* node = dialog->getUiContainer()->findDescendantByName(name);
        EXPECT_NE(node, nullptr) << name;
        if (node == nullptr) return {};
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    // The world point of a node's origin.
    static engine::Vec2 worldOf(const engine::Node* node) { return node->convertToWorldSpace({0, 0}); }

    std::size_t commandCount(const std::string& command) const {
        std::size_t count = 0;
        for (const auto& sent : commands) count += sent.first == command ? 1 : 0;
        return count;
    }

    engine::HeadlessHost host;
    engine::RefPtr<engine::Scene> scene;
    engine::Node* actionContainer = nullptr;
    engine::Node* mapView = nullptr;
    std::map<std::string, std::string> answers;
    std::vector<std::pair<std::string, std::string>> commands;
    testsupport::LogCapture log;

private:
    fs::path _writable;
    WorldHooks _savedHooks;
};

}  // namespace dialog_test
