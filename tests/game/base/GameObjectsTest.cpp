#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/base/GameObjects.h"
#include "game/base/RapidEventManager.h"
#include "game/data/I18N.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/online/GameTracer.h"
#include "game/online/UpdateManager.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/scene/LoaderQueue.h"
#include "game/ui/DialogStack.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"
#include "game/world/OverStepAI.h"
#include "tests/game/world/WorldTestSupport.h"

namespace {

std::vector<std::string>& goneLog() {
    static std::vector<std::string> log;
    return log;
}

// Three process-wide objects of the kind the game has: the store, a model whose constructor
// asks for the store, and a controller that reaches the model only later.
struct Store {
    static Store* getInstance() {
        return GameObjects::instance(slot, "Store", [] { return std::make_unique<Store>(); });
    }
    ~Store() { goneLog().push_back("Store"); }
    static inline Store* slot = nullptr;
};

struct Model {
    static Model* getInstance() {
        return GameObjects::instance(slot, "Model", [] { return std::make_unique<Model>(); });
    }
    Model() { Store::getInstance(); }
    ~Model() { goneLog().push_back("Model"); }
    static inline Model* slot = nullptr;
};

// Saves through the store as it goes, even when the store went first.
struct Saver {
    static Saver* getInstance() {
        return GameObjects::instance(slot, "Saver", [] { return std::make_unique<Saver>(); });
    }
    ~Saver() {
        Store::getInstance();
        goneLog().push_back("Saver");
    }
    static inline Saver* slot = nullptr;
};

// Its making goes on after the constructor and asks for the object itself.
struct TwoStep {
    static TwoStep* getInstance() {
        return GameObjects::instance(
            slot, "TwoStep", [] { return std::make_unique<TwoStep>(); },
            [](TwoStep& made) { made.seenWhileMaking = TwoStep::getInstance(); });
    }
    TwoStep* seenWhileMaking = nullptr;
    static inline TwoStep* slot = nullptr;
};

class GameObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObjects::resetAll();
        goneLog().clear();
    }
    void TearDown() override { GameObjects::resetAll(); }
};

TEST_F(GameObjectsTest, TheLastMadeGoesFirstAndWhatAConstructorMadeCountsAsMadeBefore) {
    Model::getInstance();
    Saver::getInstance();
    EXPECT_EQ(GameObjects::liveNames(), (std::vector<std::string>{"Store", "Model", "Saver"}));
    GameObjects::resetAll();
    EXPECT_EQ(goneLog(), (std::vector<std::string>{"Saver", "Model", "Store"}));
    EXPECT_TRUE(GameObjects::liveNames().empty());
    EXPECT_EQ(Store::slot, nullptr);
    EXPECT_EQ(Model::slot, nullptr);
}

TEST_F(GameObjectsTest, AnObjectADestructorMakesAgainGoesInItsTurn) {
    Saver::getInstance();
    Store::getInstance();
    GameObjects::resetAll();
    // The store went first, the saver made a new one on its way out, and that went too.
    EXPECT_EQ(goneLog(), (std::vector<std::string>{"Store", "Saver", "Store"}));
    EXPECT_TRUE(GameObjects::liveNames().empty());
}

TEST_F(GameObjectsTest, DestroyingOneLeavesTheOthersAndTheNextCallMakesItAfresh) {
    Model* first = Model::getInstance();
    GameObjects::destroy(Model::slot);
    EXPECT_EQ(goneLog(), (std::vector<std::string>{"Model"}));
    EXPECT_EQ(GameObjects::liveNames(), (std::vector<std::string>{"Store"}));
    // Destroying what is not there is nothing.
    GameObjects::destroy(Model::slot);
    EXPECT_EQ(goneLog().size(), 1u);
    Model* second = Model::getInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Model::getInstance(), second);
    EXPECT_EQ(GameObjects::liveNames(), (std::vector<std::string>{"Store", "Model"}));
    (void)first;
}

TEST_F(GameObjectsTest, AnObjectIsReachableWhileItsMakingFinishes) {
    TwoStep* made = TwoStep::getInstance();
    EXPECT_EQ(made->seenWhileMaking, made);
    EXPECT_EQ(GameObjects::liveNames(), (std::vector<std::string>{"TwoStep"}));
}

// Every lazily made object of the game, reset by the one call: none is left, and what each held
// is gone (the competitor's name included, which nothing else can forget).
class GameSingletonsResetTest : public world_test::WorldTest {};

TEST_F(GameSingletonsResetTest, OneResetForgetsEveryObjectOfTheGame) {
    LoaderQueue::getInstance();
    DialogStack::getInstance()->push_back(nullptr);
    RapidEventManager::getInstance()->addEventListener("x",
                                                       RapidEventListener::create(this, [](RapidEvent*) {}));
    MapControlor::getInstance();
    OverStepAI::getInstance()->setCurrentNPCName("Ada");
    DepthRank::getInstance();
    APMRank::getInstance();
    UpdateManager::getInstance();
    GameTracer::getInstance();
    I18N::getInstance();
    PropControlor::getInstance();
    RoleControlor::getInstance();
    BombControlor::getInstance();
    std::vector<std::string> live = GameObjects::liveNames();
    std::sort(live.begin(), live.end());
    EXPECT_EQ(live, (std::vector<std::string>{
                        "APMRank", "BombControlor", "DepthRank", "DialogStack", "GameControlor", "GameTracer",
                        "I18N", "JsonManager", "LoaderQueue", "MapControlor", "OverStepAI", "PropControlor",
                        "RapidEventManager", "RoleControlor", "UpdateManager", "UserData"}));

    GameObjects::resetAll();
    EXPECT_TRUE(GameObjects::liveNames().empty());
    EXPECT_EQ(OverStepAI::getInstance()->getCurrentNPCName(), "");
    EXPECT_TRUE(DialogStack::getInstance()->empty());
    EXPECT_FALSE(RapidEventManager::getInstance()->isListenedTo("x"));
}

}  // namespace
