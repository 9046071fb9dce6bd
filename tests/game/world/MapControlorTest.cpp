/*
 * Checks the map model: a table of items placed in metres, linked into one chain per main type,
 * each chain with a cursor. Most tests share one pattern: move the map position with
 * setMapPosition or setMapPositionWithDebug, then read the cursors, the reached flags, the
 * position queries, or the trace of dialogs, sounds and events that the move caused. The model
 * reads the stored position when it is built, so a test that needs a stored value writes it before
 * map() first builds the model, or destroys the instance first. The last test works without the
 * fixture and builds the model with no map to load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "game/nodes/BoundLessContainer.h"
#include "game/nodes/BoundLessNode.h"
#include "tests/game/world/WorldTestSupport.h"

namespace {

using world_test::WorldTest;

class MapControlorTest : public WorldTest {};

TEST_F(MapControlorTest, ItemTableIsSortedLinkedPerMainTypeAndEndsAtTheLastGround) {
    // The last ground covers [140, 200), so the total length is its bottom edge.
    EXPECT_EQ(map().getTotalLength(), 200);
    const auto& items = map().getItems();
    // Equal neighbours are allowed because items of different types can share a position: a soil
    // and the prop lv2 both stand at 60.
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_LE(items[i - 1].position, items[i].position);

    // A repeated entry gives equal copies at its spacing.
    std::vector<int> soilTops;
    for (const auto& item : items) {
        if (item.name == "soil" && item.length == 20) soilTops.push_back(item.position);
    }
    EXPECT_EQ(soilTops, (std::vector<int>{0, 20, 40, 60, 80}));

    // Every main type forms one chain in position order, starting at its cursor.
    for (const std::string type : {"mapItem", "rock", "buff", "file", "prop", "trigger", "npc"}) {
        SCOPED_TRACE(type);
        int count = 0;
        // The head of a chain has prevIndex -1, so the walk starts with that value. This needs a
        // map still at the top, where the cursor stands on the first item of its type.
        int previous = -1;
        for (int c = map().getCursor(type); c != -1; c = map().getItem(c).nextIndex) {
            EXPECT_EQ(map().getMainType(map().getItem(c).name), type);
            EXPECT_EQ(map().getItem(c).prevIndex, previous);
            if (previous != -1) {
                EXPECT_LE(map().getItem(previous).position, map().getItem(c).position);
            }
            previous = c;
            ++count;
        }
        // A type with an empty chain would skip the loop body and pass without a single check.
        EXPECT_GT(count, 0);
    }
    // The answer for an unknown type is the same -1 that ends a chain, so a walk like the one
    // above simply does not start.
    EXPECT_EQ(map().getCursor("no such type"), -1);
    EXPECT_EQ(map().getMainType("unlisted"), "");
}

// The model is made early when the player leaves at the title (the position is saved), before
// the game scene has its map view: the layers must reach the view all the same.
TEST_F(MapControlorTest, LayersAreShownInTheMapViewAtTheirZOrderWhicheverIsMadeFirst) {
    const std::vector<std::pair<std::string, int>> layers = {
        {"background", 1}, {"hole", 2}, {"cover", 3}, {"rock", 4}, {"gift", 5}, {"effect", 6}, {"role", 7}};
    for (const bool modelFirst : {false, true}) {
        SCOPED_TRACE(modelFirst ? "model first" : "view first");
        // The instance is dropped in both rounds, so that the next map() call builds a new model
        // under the order being tried.
        MapControlor::destroyInstance();
        if (modelFirst) {
            // With no map view set, the new model keeps its layers without a parent until
            // showLayersIn hands them over.
            game().setMapView(nullptr);
            map();
            EXPECT_EQ(map().getLayer("gift")->getParent(), nullptr);
            game().setMapView(mapView);
            map().showLayersIn(mapView);
        }
        // In the view-first round this call builds the model, which must attach the layers by
        // itself. In the other round the model already exists.
        map();
        for (const auto& [name, z] : layers) {
            SCOPED_TRACE(name);
            BoundLessContainer* layer = map().getLayer(name);
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getParent(), mapView);
            EXPECT_EQ(layer->getLocalZOrder(), z);
        }
        // Showing again adds nothing twice.
        const std::size_t children = mapView->getChildrenCount();
        map().showLayersIn(mapView);
        EXPECT_EQ(mapView->getChildrenCount(), children);
    }
    // Base y is minus the position times 10 pixels per metre, so 12.5 gives -125, and the layers
    // must take over the same value.
    map().setMapPosition(12.5f);
    EXPECT_FLOAT_EQ(map().getBaseY(), -125.0f);
    EXPECT_FLOAT_EQ(map().getLayer("gift")->getBaseY(), -125.0f);
}

TEST_F(MapControlorTest, MovingDownReachesEachTypeInPositionOrderAndTypesInNameOrder) {
    listen({"show bomb button", "prop_lv2_actived"});
    // This first short move happens before the trace is cleared, so the trace below holds only
    // what the move from 10 to 90 causes.
    map().setMapPosition(10.0f);
    trace.clear();

    // A single move passes every gift from 30 to 70. Each one in between must act, not just the
    // one nearest to the new position.
    map().setMapPosition(90.0f);

    const std::vector<std::string> expected = {
        "dialog:buff:buff_speed",
        "sound:itemGet",  // buff, 30
        "dialog:wisdom:buff_wisdom",
        "sound:diary",  // buff, 35
        "dialog:buff:buff_debuff",
        "sound:debuff",  // buff, 40
        "dialog:file:Dear diary, it is dark down here.",
        "sound:diary",  // file, 45
        "dialog:prop:lv2",
        "event:prop_lv2_actived",
        "sound:itemGet",           // prop, 60
        "event:show bomb button",  // trigger, 70
    };
    EXPECT_EQ(trace, expected);
    // Reaching the prop also leaves a lasting flag in the user data, beside the event.
    EXPECT_TRUE(UserData::getInstance()->getBoolByTag("prop_lv2_actived", false));
    for (engine::Node* parent : dialogParents) EXPECT_EQ(parent, scene);
    // A cursor rests on the last item of its type at or above the position: 40 is the last of the
    // buffs at 30, 35 and 40, and the ground at 80 covers 90.
    EXPECT_EQ(map().getItem(map().getCursor("buff")).position, 40);
    EXPECT_EQ(map().getItem(map().getCursor("mapItem")).position, 80);

    // Reached items act once: going on past them and back does nothing again.
    trace.clear();
    // The move back to 20 puts the cursors above the gifts again, so the move to 95 passes them a
    // second time. Only their reached flags keep the trace empty.
    map().setMapPositionWithDebug(20.0f, true);
    map().setMapPosition(95.0f);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(map().getItem(map().getCursor("buff")).position, 40);
}

TEST_F(MapControlorTest, ReachingAGiftHidesItsView) {
    const int gift = indexOf("buff_speed", 30);
    BoundLessNode* view = BoundLessNode::create();
    // The tag holds the item's index in the table, which is the only link between a view and its
    // item here.
    view->setTag(gift);
    map().getLayer("gift")->addBoundLessNode(view);
    map().setMapPosition(31.0f);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(map().getItem(gift).isReached());
}

TEST_F(MapControlorTest, AStoredPositionRebuildsReachedItemsSilently) {
    // This has to come before the first map() call, because the model takes the stored position
    // while it is being built.
    UserData::getInstance()->setIntByTag("position", 150);
    listen({"show bomb button", "prop_lv2_actived", "update gift distance"});

    EXPECT_FLOAT_EQ(map().getDigPosition(), 150.0f);
    EXPECT_FLOAT_EQ(map().getMapPosition(), 150.0f);
    EXPECT_FLOAT_EQ(map().getBaseY(), -1500.0f);
    // All gifts lie above 150, so running their effects again on load would show up here as
    // dialogs, sounds or events.
    EXPECT_TRUE(trace.empty());
    for (const auto& item : map().getItems()) {
        SCOPED_TRACE(item.name + " at " + std::to_string(item.position));
        EXPECT_EQ(item.isReached(), item.position <= 150);
    }
    // Rebuilding marks the prop as reached but does not write its flag. That is left to really
    // reaching it, as in the test of moving down.
    EXPECT_FALSE(UserData::getInstance()->getBoolByTag("prop_lv2_actived", false));
    EXPECT_EQ(map().getItem(map().getCursor("mapItem")).position, 140);
}

TEST_F(MapControlorTest, AStoredPositionOutsideTheMapIsClampedToIt) {
    struct Case {
        std::int32_t stored;
        float loaded;
    };
    // The extremes of the integer type go the same way as 500 and -30: too large becomes the end
    // at 200, negative becomes 0.
    for (const Case& c : std::vector<Case>{{500, 200.0f},
                                           {-30, 0.0f},
                                           {std::numeric_limits<std::int32_t>::max(), 200.0f},
                                           {std::numeric_limits<std::int32_t>::min(), 0.0f}}) {
        SCOPED_TRACE(c.stored);
        // An existing model would keep its old position, so each case builds a new one after
        // storing its value.
        MapControlor::destroyInstance();
        UserData::getInstance()->setIntByTag("position", c.stored);
        EXPECT_FLOAT_EQ(map().getDigPosition(), c.loaded);
        EXPECT_FLOAT_EQ(map().getMapPosition(), c.loaded);
        EXPECT_FLOAT_EQ(map().getBaseY(), -10.0f * c.loaded);
    }
}

TEST_F(MapControlorTest, PositionsClampToTheEndExceptTheDebugMove) {
    map().setMapPosition(500.0f);
    EXPECT_FLOAT_EQ(map().getMapPosition(), 200.0f);
    map().setDigPosition(300.0f);
    EXPECT_FLOAT_EQ(map().getDigPosition(), 200.0f);
    // The dig position is limited at the bottom end only: 300 becomes 200, but -4 stays as it is.
    map().setDigPosition(-4.0f);
    EXPECT_FLOAT_EQ(map().getDigPosition(), -4.0f);
    map().setMapPositionWithDebug(500.0f, true);
    EXPECT_FLOAT_EQ(map().getMapPosition(), 500.0f);
}

TEST_F(MapControlorTest, JumpingBackMovesEachCursorToTheLastItemAbove) {
    // Going deep first moves the cursors past their items, so the second move has to bring them
    // back up.
    map().setMapPositionWithDebug(150.0f, true);
    map().setMapPositionWithDebug(36.0f, true);
    // At 36 the buffs at 30 and 35 lie above and the one at 40 below, so the cursor goes to 35.
    // The soil at 20 covers [20, 40).
    EXPECT_EQ(map().getItem(map().getCursor("buff")).position, 35);
    EXPECT_EQ(map().getItem(map().getCursor("mapItem")).position, 20);
    EXPECT_EQ(map().getItem(map().getCursor("rock")).position, 50);  // the first rock: nothing above
    // A cursor with nothing above it still points at the first rock, so it alone does not prove
    // contact. The touched item does, and it is -1 here.
    EXPECT_EQ(map().getTouchedItem("rock"), -1);
    // The prop at 60 is below 36 again but stays reached: moving back changes cursors, not flags.
    EXPECT_TRUE(map().getItem(indexOf("lv2", 60)).isReached());
}

TEST_F(MapControlorTest, ItemByPositionUsesClosedOpenIntervals) {
    struct Case {
        float p;
        const char* type;
        int expectedTop;  // −1: none
    };
    // The values sit on both sides of the borders: 127.9 is still the stone from 100, while 128
    // belongs to the next ground. The rock covers [50, 52), so 51 hits it and 52 does not. The end
    // of the map at 200 belongs to no ground.
    const std::vector<Case> cases = {
        {0.0f, "mapItem", 0},     {19.9f, "mapItem", 0},    {20.0f, "mapItem", 20},
        {127.9f, "mapItem", 100}, {128.0f, "mapItem", 128}, {139.0f, "mapItem", 133},
        {199.9f, "mapItem", 140}, {200.0f, "mapItem", -1},  {51.0f, "rock", 50},
        {52.0f, "rock", -1},      {10.0f, "rock", -1},      {130.0f, "rock", 128},
    };
    for (const bool deep : {false, true}) {
        // Answers do not depend on where the cursors are, and do not move them.
        map().setMapPositionWithDebug(deep ? 150.0f : 0.0f, true);
        const int cursor = map().getCursor("mapItem");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.p) + " " + c.type + (deep ? " from deep" : " from top"));
            const int index = map().getItemByPosition(c.type, c.p);
            if (c.expectedTop < 0) {
                EXPECT_EQ(index, -1);
            } else {
                ASSERT_NE(index, -1);
                EXPECT_EQ(map().getItem(index).position, c.expectedTop);
            }
        }
        EXPECT_EQ(map().getCursor("mapItem"), cursor);
    }
}

TEST_F(MapControlorTest, WaterRockAndTouchedItemQueries) {
    struct Case {
        float p;
        bool water;
        bool rock;
    };
    for (const auto& c : std::vector<Case>{{10, false, false},
                                           {50, false, true},
                                           {51.9f, false, true},
                                           {52, false, false},
                                           {130, false, true},
                                           {133, true, false},
                                           {139.9f, true, false},
                                           {140, false, false}}) {
        SCOPED_TRACE(c.p);
        map().setMapPositionWithDebug(c.p, true);
        map().findRock();
        EXPECT_EQ(map().isInWater(), c.water);
        // No water has been bombed here, so both queries agree. They part once water is dried,
        // which the digging tests cover.
        EXPECT_EQ(map().isNotInDryWater(), c.water);
        EXPECT_EQ(map().getIsTouchRock(), c.rock);
        // The rock at 50 has a life of 100 and the one at 128 a life of 50, so the depth tells
        // which value to expect. Without a rock the answer is -1.
        EXPECT_FLOAT_EQ(map().getCurrentRockTopLife(), c.rock ? (c.p < 100 ? 100.0f : 50.0f) : -1.0f);
    }
}

TEST_F(MapControlorTest, NearestGiftDistanceLooksAheadOfTheMapPosition) {
    map().setMapPositionWithDebug(25.0f, true);
    const float bottom = map().getScreenBottomMapPosition();
    // The first value is measured from the bottom edge of the screen and the second from the map
    // position. For the gift at 30 seen from 25, the second is 5.
    auto [distance, ahead] = map().getNearestGiftDistance();
    EXPECT_FLOAT_EQ(ahead, 5.0f);
    EXPECT_FLOAT_EQ(distance, 30.0f - bottom);

    // Before the gift's tip-show position there is nothing to tip about.
    map().setMapPositionWithDebug(12.0f, true);
    EXPECT_FLOAT_EQ(map().getNearestGiftDistance().first, -1.0f);

    map().setMapPositionWithDebug(61.0f, true);
    EXPECT_FLOAT_EQ(map().getNearestGiftDistance().first, -1.0f);
}

TEST_F(MapControlorTest, ScreenEdgesFollowTheMapViewPlacementAndScale) {
    mapView->setPosition(0.0f, 300.0f);
    mapView->setScale(0.5f);
    map().setMapPositionWithDebug(50.0f, true);
    const float height = engine::Director::getInstance()->getWinSize().height;
    // The view stands 300 pixels above the bottom edge. At scale 0.5 that shows 600 map pixels, or
    // 60 metres, so the bottom edge is at 110.
    EXPECT_FLOAT_EQ(map().getScreenBottomMapPosition(), 50.0f + 300.0f / 0.5f / 10.0f);
    // The rest of the window height lies above the view's origin and is converted in the same way,
    // but subtracted.
    EXPECT_FLOAT_EQ(map().getScreenTopMapPosition(), 50.0f - (height - 300.0f) / 0.5f / 10.0f);
}

TEST_F(MapControlorTest, SavePositionStoresWholeMetres) {
    map().setDigPosition(73.9f);
    map().savePosition(false);
    // The fraction is cut off, not rounded, so 73.9 gives 73. The default of -1 would show that
    // nothing had been stored.
    EXPECT_EQ(UserData::getInstance()->getIntByTag("position", -1), 73);
}

TEST(MapConfigurationTest, AMissingMapIsLoggedAndGivesAnEmptyModel) {
    testsupport::LogCapture logs;
    engine::HeadlessHost host;
    // A model left by an earlier test would hide the missing map, so the singletons are dropped
    // before the search path changes.
    world_test::WorldTest::forgetSingletons();
    engine::FileUtils::getInstance()->reset();
    engine::FileUtils::getInstance()->setSearchPaths({"/nonexistent-quarrow"});
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto writable =
        std::filesystem::temp_directory_path() / ("quarrow-world-empty-" + std::to_string(::getpid()));
    engine::FileUtils::getInstance()->setWritablePath(writable.string());
    EXPECT_EQ(MapControlor::getInstance()->getItemCount(), 0);
    EXPECT_EQ(MapControlor::getInstance()->getTotalLength(), 0);
    // With no items there is neither ground nor rock to find. The point of these two calls is that
    // they return normally.
    MapControlor::getInstance()->dig(10);
    MapControlor::getInstance()->setMapPosition(3.0f);
    EXPECT_TRUE(logs.contains("map.json"));
    // The empty model must not reach later tests, which would otherwise find it instead of
    // building their own.
    world_test::WorldTest::forgetSingletons();
    engine::FileUtils::getInstance()->reset();
    std::filesystem::remove_all(writable);
}

}  // namespace
