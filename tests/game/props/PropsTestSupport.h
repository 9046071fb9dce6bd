// Shared set-up of the props tests: the small "prop.json" and role armatures of the fixtures
// folder, a fresh writable folder and user data, a running scene with the role and effect
// containers, and stand-ins for the dig world, the sounds and the particles that record calls.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "game/base/RapidEventManager.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/PropParticles.h"
#include "game/props/PropSound.h"
#include "game/props/RoleControlor.h"
#include "game/props/StrokeEffects.h"
#include "game/world/DigWorld.h"
#include "tests/support/LogCapture.h"

namespace props_test {

namespace fs = std::filesystem;

// Goes from this header's folder up to tests/game and down to fixtures/props. It uses the path
// seen by the compiler, so the source tree must still be there when the tests run.
inline fs::path fixtures() { return fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "props"; }

struct RecordingWorld final : DigWorld {
    bool inWater = false;
    // Being in water counts as wet unless a test clears this, so setting inWater alone is enough
    // for both queries.
    bool wetWater = true;
    bool onRock = false;
    std::vector<int> digs;
    engine::Node* actions = nullptr;
    engine::Node* view = nullptr;

    bool isInWater() override { return inWater; }
    bool isNotInDryWater() override { return inWater && wetWater; }
    bool getIsTouchRock() override { return onRock; }
    void dig(int attack) override {
        // The amount arrives with the buff already multiplied in, so tests compare whole strokes,
        // for example 6 for attack 3 under a factor of 2.
        digs.push_back(attack);
        // Like the game controller: every stroke ends with the diggers' strike.
        RoleControlor::getInstance()->roleDig();
    }
    engine::Node* getMapActionContainer() override { return actions; }
    engine::Node* getMapView() override { return view; }
};

struct RecordingSound final : PropSound {
    std::vector<std::string> effects;
    std::vector<std::string> music;
    void playEffect(const std::string& name) override { effects.push_back(name); }
    void playMusic(const std::string& name, bool loop) override {
        music.push_back(name + (loop ? " loop" : " once"));
    }
    // Goes into the same list as the starts, so the order of starts and stops can be checked.
    void stopMusic() override { music.emplace_back("stop"); }
};

struct Splash {
    engine::Node* parent;
    std::string file;
    int z;
    engine::Vec2 position;
};

struct RecordingParticles final : PropParticles {
    std::vector<Splash> added;
    // Notes the request and adds no node, so the parent's children stay as they were.
    void addOneShot(engine::Node* parent, const std::string& file, int z,
                    const engine::Vec2& position) override {
        added.push_back({parent, file, z, position});
    }
};

// Counts the sends of the events named at construction.
class EventCounter {
public:
    explicit EventCounter(std::vector<std::string> names) {
        for (const auto& name : names) {
            // The listener captures this object and is registered under it as owner. That is why
            // the destructor removes the listeners by owner and why copying is deleted: a copy
            // would own none of them.
            auto* listener =
                RapidEventListener::create(this, [this, name](RapidEvent*) { sent.push_back(name); });
            RapidEventManager::getInstance()->addEventListener(name, listener);
        }
        // Lets events sent right after construction be counted, without a frame in between.
        RapidEventManager::getInstance()->addWaitListeners();
    }
    ~EventCounter() { RapidEventManager::getInstance()->removeAllEventListenersByOwner(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    // Hands over the list and leaves it empty, so the next check sees only what was sent since
    // this one.
    std::vector<std::string> take() { return std::exchange(sent, {}); }
    std::vector<std::string> sent;
};

class PropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // Process id and counter together give every set-up its own folder, so tests running in
        // parallel do not share user data.
        _writable = fs::temp_directory_path() /
                    ("quarrow-props-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_writable);
        fs::create_directories(_writable);
        auto* files = engine::FileUtils::getInstance();
        files->reset();
        files->setSearchPaths({fixtures().string()});
        files->setWritablePath(_writable.string() + "/");
        // Has to come before loadJson: it deletes the JSON manager too, and with it any loaded
        // document. UserData is next created with the new writable path in force.
        destroySingletons();
        JsonManager::getInstance()->loadJson("prop.json", false);
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
            (fixtures() / "roles.ExportJson").string());

        scene = engine::RefPtr<engine::Scene>(engine::Scene::create());
        host.runScene(scene.get());
        roleContainer = engine::Node::create();
        particleContainer = engine::Node::create();
        auto* actions = engine::Node::create();
        auto* view = engine::Node::create();
        // The scene holds these nodes; the pointers in the fixture and in the recording world are
        // only borrowed from it.
        for (auto* node : {roleContainer, particleContainer, actions, view}) scene->addChild(node);
        host.step();

        auto installedWorld = std::make_unique<RecordingWorld>();
        // The pointer is taken before ownership moves to DigWorld. It is valid until TearDown
        // replaces the world; sound and particles are handled the same way.
        world = installedWorld.get();
        world->actions = actions;
        world->view = view;
        DigWorld::replace(std::move(installedWorld));
        auto installedSound = std::make_unique<RecordingSound>();
        sound = installedSound.get();
        PropSound::replace(std::move(installedSound));
        auto installedParticles = std::make_unique<RecordingParticles>();
        particles = installedParticles.get();
        PropParticles::replace(std::move(installedParticles));
        // Mid-range numbers: every random position, scale and sign is repeatable.
        stroke_effects::setRandomSource([] { return 0.75; });

        RoleControlor::getInstance()->setRoleContainer(roleContainer);
        RoleControlor::getInstance()->setParticleContainer(particleContainer);
    }

    void TearDown() override {
        destroySingletons();
        DigWorld::replace(nullptr);
        PropSound::replace(nullptr);
        PropParticles::replace(nullptr);
        stroke_effects::setRandomSource(nullptr);
        engine::ArmatureDataManager::getInstance()->clear();
        engine::FileUtils::getInstance()->reset();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(_writable, error);
    }

    static void destroySingletons() {
        // Controllers go before the user data and JSON stores they work from. getInstance() makes
        // a new object on the next use.
        PropControlor::destroyInstance();
        RoleControlor::destroyInstance();
        BombControlor::destroyInstance();
        UserData::destroyInstance();
        JsonManager::deleteInstance();
    }

    static PropControlor& props() { return *PropControlor::getInstance(); }
    static RoleControlor& roles() { return *RoleControlor::getInstance(); }
    static UserData& userData() { return *UserData::getInstance(); }
    // Asks the controller anew each time, so the answer changes after a level-up or a worn-out
    // tool. Keep the pointer to go on watching one tool.
    static Prop* tool() { return props().getCurrentBaseProp(); }
    static Prop* buff() { return props().getCurrentBuffProp(); }

    // One member of a prop's configuration, set (or added) before the prop is made.
    static void setPropMember(const std::string& id, const char* key, rapidjson::Value value) {
        auto& document = JsonManager::getInstance()->getRootNode("prop.json");
        // The prop must already be in the document, since rapidjson's operator[] adds no missing
        // member.
        rapidjson::Value& entry = document["props"][id.c_str()];
        // AddMember does not look for an existing key and would leave two members of the same
        // name, so a present one is overwritten. Both branches move the value out of the
        // parameter.
        if (auto found = entry.FindMember(key); found != entry.MemberEnd()) {
            found->value = value;
        } else {
            // The key is copied into the document's allocator, so it need not outlive the call.
            entry.AddMember(rapidjson::Value(key, document.GetAllocator()), value, document.GetAllocator());
        }
    }
    static void setPropNumber(const std::string& id, const char* key, double value) {
        setPropMember(id, key, rapidjson::Value(value));
    }
    // Kept apart from setPropNumber because rapidjson stores the number type: a value written as a
    // double cannot be read back with GetInt.
    static void setPropInt(const std::string& id, const char* key, int value) {
        setPropMember(id, key, rapidjson::Value(value));
    }
    static void setPropString(const std::string& id, const char* key, const std::string& value) {
        auto& document = JsonManager::getInstance()->getRootNode("prop.json");
        // The text is copied too; otherwise the document would point into a string the caller may
        // already have destroyed.
        setPropMember(id, key, rapidjson::Value(value.c_str(), document.GetAllocator()));
    }

    // The game's start of play: the first tool, and the roles that show it.
    void startPlay() {
        // Pushes onto whatever the controller holds, so a test that loops over cases destroys the
        // controller first.
        props().pushProp("lv1");
        roles().setRole("lv1");
    }

    // Keeps the expected lines (pictures the fixtures lack, no user-data template) out of the output.
    testsupport::LogCapture quiet;
    // Declared before the scene and so destroyed after it: the scene reference is released while
    // the host still exists.
    engine::HeadlessHost host;
    engine::RefPtr<engine::Scene> scene;
    engine::Node* roleContainer = nullptr;
    engine::Node* particleContainer = nullptr;
    RecordingWorld* world = nullptr;
    RecordingSound* sound = nullptr;
    RecordingParticles* particles = nullptr;

private:
    fs::path _writable;
};

}  // namespace props_test
