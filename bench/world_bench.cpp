// The dig world's frame step (the game controller's update) at the top, on the way down and at the
// bottom of a generated 10,000 m map: the cost must not grow with depth.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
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

namespace {

namespace fs = std::filesystem;

constexpr int kMapLength = 10000;

std::string entry(int position, int length, const std::string& name, int hardness, const std::string& layer,
                  const std::string& image, const std::string& param = "") {
    return '"' + std::to_string(position) + '|' + std::to_string(length) + '|' + name + '|' +
           std::to_string(hardness) + "|0|" + layer + '|' + image + "|||" + param + "|1\"";
}

// Every 50 m: soil, stone and a little water, a section line; a rock every 100 m and a gift of
// each kind on the way, so that each cursor has items all the way down.
std::string generatedMap() {
    std::string items;
    auto add = [&items](const std::string& item) { items += (items.empty() ? "" : ",\n") + item; };
    for (int top = 0; top < kMapLength; top += 50) {
        add(entry(top, 30, "soil", 10, "background", "soil.png"));
        add(entry(top + 30, 15, "stone", 20, "background", "stone.png"));
        add(entry(top + 45, 5, "water", 20, "background", "water.png"));
        add(entry(top, 1, "line", 0, "effect", "line.png"));
        add(entry(top + 10, 1, "tree", 0, "effect", "tree.png"));
        if (top % 100 == 0) add(entry(top + 20, 2, "rock", 50, "rock", "rock.png"));
        const char* gifts[] = {"buff_speed", "buff_wisdom", "buff_debuff", "file_page", "lv2"};
        add(entry(top + 25, 1, gifts[(top / 50) % 5], 0, "gift", "box.png", "Dear diary"));
    }
    add(entry(0, 1, "npc", 0, "effect", "npc.png"));
    return R"({
    "metterPixelLength": 10, "digLine": 0.3,
    "layers": {"background": 1, "hole": 2, "cover": 3, "rock": 4, "gift": 5, "effect": 6, "role": 7},
    "mainType": {
        "mapItem": ["soil", "stone", "water"], "rock": ["rock"], "npc": ["npc"], "interSection": ["line"],
        "buff": ["buff_speed", "buff_wisdom", "buff_debuff"], "file": ["file_page"], "prop": ["lv2"],
        "trigger": ["trigger_bomb"], "decoration": ["tree"]
    },
    "minItems": [
)" + items +
           R"(
    ],
    "mapItemConfig": {
        "soil": {"holeColor": "120,80,40", "rockColor": "90,90,90"},
        "stone": {"holeColor": "100,100,110", "rockColor": "60,60,60"},
        "water": {"holeColor": "20,60,200", "rockColor": "60,60,60"}
    },
    "npcIntervalMin": 10, "npcIntervalMax": 20, "npcStartPosition": 5, "npcFirstAppearPosition": 40,
    "npcFirstAppearAI": "steady", "npcDistanceMax": 60, "nextTipShowPosition": 0
})";
}

void forgetSingletons() { GameObjects::resetAll(); }

// A running scene with the map view and the map action container, the generated map and the
// small fixture tables for tools, bombs and the competitor; sounds and dialogs go nowhere.
class World {
public:
    World() : _writable(fs::temp_directory_path() / ("quarrow-world-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(_writable);
        fs::create_directories(_writable);
        forgetSingletons();
        engine::FileUtils& files = *engine::FileUtils::getInstance();
        files.reset();
        files.setSearchPaths({QUARROW_WORLD_FIXTURES});
        files.setWritablePath(_writable.string());
        JsonManager::getInstance()->loadJson("prop.json", false);
        JsonManager::getInstance()->parseJson("map.json", generatedMap());
        DigWorld::hooks() = WorldHooks{};
        installGameWorldHooks();
        DigWorld::hooks().audio =
            WorldAudio{[](const std::string&) {}, [](const std::string&, bool) {}, [](bool) {}};

        engine::Scene* scene = engine::Scene::create();
        engine::Node* mapView = engine::Node::create();
        engine::Node* actionContainer = engine::Node::create();
        scene->addChild(mapView);
        scene->addChild(actionContainer);
        GameControlor::getInstance()->setMapView(mapView);
        GameControlor::getInstance()->setMapActionContainer(actionContainer);
        _host.runScene(scene);
        _host.step(1);
        mapView->setPositionY(GameControlor::getInstance()->getDigLineY());
    }
    ~World() {
        forgetSingletons();
        engine::FileUtils::getInstance()->reset();
        std::error_code error;
        fs::remove_all(_writable, error);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

private:
    fs::path _writable;
    engine::HeadlessHost _host;
};

void frameStepAtDepth(benchmark::State& state) {
    World world;
    const auto depth = static_cast<float>(state.range(0));
    MapControlor* map = MapControlor::getInstance();
    if (depth > 0.0f) map->setMapPositionWithDebug(depth, true);
    map->setDigPosition(depth);
    GameControlor* game = GameControlor::getInstance();
    // Past the first frames: the competitor is placed and the speed sampled.
    for (int frame = 0; frame < 120; ++frame) game->update(1.0f / 60.0f);
    for (auto _ : state) game->update(1.0f / 60.0f);
    if (game->getPauseUpdate()) state.SkipWithError("play ended during the run");
    state.counters["items"] = static_cast<double>(map->getItemCount());
}

}  // namespace

BENCHMARK(frameStepAtDepth)->Arg(0)->Arg(100)->Arg(5000)->Arg(kMapLength - 10);

BENCHMARK_MAIN();
