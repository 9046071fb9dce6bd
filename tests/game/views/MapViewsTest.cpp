/*
 * Runs the map views against a real map model in a headless scene, without the game scene around
 * them. Tests move the model and then call MapViews::updateView, which builds or removes the item
 * views near the new position; other changes reach the views as named events. Views are found in
 * their layer by a tag equal to the item's index. The rock and the hole bottom are also checked by
 * themselves, for tint, shake and picture order.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "game/base/WinPos.h"
#include "game/nodes/BoundLessContainer.h"
#include "game/nodes/ColorWithLightSprite.h"
#include "game/views/HoleBottomView.h"
#include "game/views/MapViews.h"
#include "game/views/RockView.h"
#include "tests/game/scene/SceneTestSupport.h"

namespace scene_test {
namespace {

// The map views without the game scene: a map view in a running scene, the model and the views.
class MapViewsTest : public SceneTest {
protected:
    // The order matters: the controller needs the map view and the action container, and the scene
    // must be running, before the views are installed and updated for the first time. The layer
    // hook is set before MapViews::install. Tests therefore start at position 0 with the nearby
    // views already built.
    void SetUp() override {
        SceneTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        mapView = engine::Node::create();
        // Where the game scene puts it: the dig line of the fixture map.
        mapView->setPosition(WinPos::byAnchor(0.5f, 0.3f));
        scene->addChild(mapView);
        GameControlor::getInstance()->setMapView(mapView);
        GameControlor::getInstance()->setMapActionContainer(engine::Node::create());
        host.runScene(scene);
        host.step(1);
        DigWorld::hooks().views.buildLayers = MapViews::buildLayers;
        MapViews::install();
        map().setMapPosition(0);
        MapViews::updateView();
    }

    // Name and position together pick out an item, since a name alone need not be unique. Returns
    // -1 when nothing matches, so callers must check it before using it as an index.
    int indexOf(const std::string& name, int position) const {
        for (int i = 0; i < map().getItemCount(); ++i) {
            if (map().getItem(i).name == name && map().getItem(i).position == position) return i;
        }
        return -1;
    }
    // Returns null when the item has no view in that layer, which is how the tests tell built from
    // not built.
    engine::Node* viewOf(const std::string& layer, int index) const {
        return map().getLayer(layer)->getChildByTag(index);
    }
    // Sets the dug depth and the shown depth to the same value, so no fall is in progress, and
    // updates the views by hand. A test that needs a fall has to set the two positions itself.
    void moveTo(float position) {
        map().setDigPosition(position);
        map().setMapPosition(position);
        MapViews::updateView();
    }

    engine::Node* mapView = nullptr;
};

TEST_F(MapViewsTest, ItemViewsLiveOnlyWhileTheirItemIsNearTheWindow) {
    struct Check {
        float at;
        std::string name;
        int position;
        std::string layer;
        bool built;
    };
    const std::vector<Check> checks{
        {0, "soil", 0, "background", true},     {0, "soil", 0, "hole", true},
        {0, "soil", 0, "cover", true},          {0, "headScene", 0, "effect", true},
        {0, "npc", 0, "effect", false},         {0, "line", 100, "effect", false},
        {0, "water", 200, "background", false}, {150, "line", 100, "effect", true},
        {150, "soil", 0, "background", true},   {250, "soil", 0, "background", false},
        {250, "line", 100, "effect", false},    {250, "water", 200, "background", true},
        {250, "water", 200, "cover", false},
    };
    // The checks run in order on one map, so they cover removal as well as building: the soil at 0
    // has its background at 0 and at 150 and has lost it at 250. The last entry pairs a nearby
    // item with a layer in which it has no view.
    for (const Check& check : checks) {
        moveTo(check.at);
        const int index = indexOf(check.name, check.position);
        ASSERT_NE(index, -1) << check.name;
        EXPECT_EQ(viewOf(check.layer, index) != nullptr, check.built)
            << check.name << " at " << check.position << " in " << check.layer << " seen from " << check.at;
    }
    // Building again is idempotent: one node per item and layer.
    const std::size_t nodes = map().getLayer("background")->getChildrenCount();
    // The position has not changed, so a rise in the count would mean that existing views were
    // added a second time.
    MapViews::updateView();
    EXPECT_EQ(map().getLayer("background")->getChildrenCount(), nodes);
}

TEST_F(MapViewsTest, AReachedGiftIsNotRebuiltWhenItComesBack) {
    const int gift = indexOf("buff_speed", 40);
    // The gift at 40 is in range even from 0. When it is missing later, seen from 30, distance
    // cannot be the reason.
    ASSERT_NE(viewOf("gift", gift), nullptr);
    moveTo(45);
    ASSERT_TRUE(map().getItem(gift).isReached());
    // Far enough to remove the view; otherwise the return would find the old one instead of
    // deciding whether to build.
    moveTo(400);
    EXPECT_EQ(viewOf("gift", gift), nullptr);
    moveTo(30);
    EXPECT_EQ(viewOf("gift", gift), nullptr);
}

TEST_F(MapViewsTest, DriedWaterIsRebuiltWithItsDryPicturesAndNoLongerSplashes) {
    const int water = indexOf("water", 200);
    map().setMapPosition(190);
    // The bombing marks the item in the model, the event tells the listeners, and the update then
    // has to leave a view with the dry pictures. The picture names are looked for in the log.
    map().bombTouchItem(water);
    sendEventByName("bombed item");
    MapViews::updateView();
    engine::Node* walls = viewOf("background", water);
    ASSERT_NE(walls, nullptr);
    ASSERT_TRUE(map().getItem(water).isBombed());
    EXPECT_TRUE(logs.contains("water_left_dry.png"));
    EXPECT_TRUE(logs.contains("dong_gan.png"));
    // Cleared so that the count below covers this touch alone.
    sounds.clear();
    // The event carries a pointer to this local variable, so the variable has to outlive the
    // sendEvent call.
    engine::Vec2 touch = walls->convertToWorldSpace({0, -100});
    RapidEventManager::getInstance()->sendEvent(
        RapidEvent::create("touch bubble", static_cast<void*>(&touch)));
    EXPECT_EQ(soundCount("water_click"), 0u);
}

TEST_F(MapViewsTest, TheHoleBottomHidesInWaterAndAtTheEndAndTheLightOnlyInWater) {
    struct Case {
        float dig;
        bool bottomShown;
        bool lightShown;
    };
    // At 205 the position is inside the water that starts at 200, which hides both nodes. At 1200,
    // the end, the hole bottom goes but the light stays.
    for (const Case& c : std::vector<Case>{{10, true, true}, {205, false, false}, {1200, false, true}}) {
        moveTo(c.dig);
        EXPECT_EQ(MapViews::getHoleBottomView()->isVisible(), c.bottomShown) << c.dig;
        EXPECT_EQ(MapViews::getHoleLight()->isVisible(), c.lightShown) << c.dig;
    }
    // During a fall the hole bottom is drawn at the landing point.
    map().setDigPosition(30);
    // The shown position lags 10 m behind the dug one, which is what a fall looks like to the
    // views.
    map().setMapPosition(20);
    MapViews::updateView();
    // The remaining 10 m are 100 pixels on the map, so the landing point is at -100. The hole
    // bottom sits 10 pixels above it, while the stencil of the cover clip is exactly on it.
    EXPECT_FLOAT_EQ(MapViews::getHoleBottomView()->getPositionY(), -100.0f + 10.0f);
    EXPECT_FLOAT_EQ(MapViews::getCoverClip()->getStencil()->getPositionY(), -100.0f);
}

TEST_F(MapViewsTest, TheHoleBottomLeavesWithTheFinalSceneEvenWithoutAViewUpdate) {
    moveTo(195);
    ASSERT_TRUE(MapViews::getHoleBottomView()->isVisible());
    // An automatic stroke reaches the end in the frame that shows the final scene: no view
    // update follows it.
    map().setDigPosition(200);
    map().setMapPosition(200);
    // The last view update was at 195 and left the hole bottom visible. As updateView is not
    // called again here, the hiding has to come from this event and the frames that follow.
    sendEventByName("final clean");
    host.step(30);
    EXPECT_FALSE(MapViews::getHoleBottomView()->isVisible());
}

TEST_F(MapViewsTest, TheRockReddensWithItsLifeAndShakesHarderWhenWeak) {
    struct Tint {
        float ratio;
        std::uint8_t g;
    };
    // Green and blue fall together on a straight line from 255 at full life to 63 at 0.15 and stay
    // there below it. Half life lies 0.35 / 0.85 of the way up from 63, which gives 142.
    for (const Tint& t : std::vector<Tint>{{1.0f, 255}, {0.5f, 142}, {0.15f, 63}, {0.0f, 63}}) {
        EXPECT_EQ(RockView::lifeTint(t.ratio), engine::Color3B(255, t.g, t.g)) << t.ratio;
    }
    const int rock = indexOf("rock", 50);
    engine::Node* node = viewOf("rock", rock);
    ASSERT_NE(node, nullptr);
    // The node with the item's tag is a holder; the RockView is its first child.
    auto* view = dynamic_cast<RockView*>(node->getChildren().front());
    ASSERT_NE(view, nullptr);
    // The item's index is part of the event name, so the event addresses this rock alone.
    RapidEventManager::getInstance()->sendEvent(
        RapidEvent::create("update rock " + std::to_string(rock) + " life", 0.5f));
    EXPECT_EQ(view->getRockPicture()->getColor(), engine::Color3B(255, 142, 142));

    // At full life: −5 stored, then x = 5, −3.5, 2.45, −1.715, 1.2005 every 0.03 s, then 0.
    RapidEventManager::getInstance()->sendEvent(
        RapidEvent::create("shake rock " + std::to_string(rock), 1.0f));
    // Each turn is the last one times -0.7: 5, -3.5, 2.45 and so on. The time per move depends on
    // the life sent with the event: 0.03 s at full life and 0.015 s at none.
    EXPECT_FLOAT_EQ(view->getShakeTime(), 0.03f);
    // The move to 1.2005 ends in the same frame as the step that rests the rock at 0, so a frame
    // never shows it.
    const std::vector<float> xs{5.0f, -3.5f, 2.45f, -1.715f, 0.0f};
    // Each move ends exactly on its target; collect the positions the frames pass through.
    std::vector<float> seen;
    for (int i = 0; i < 60; ++i) {
        host.step(1);
        seen.push_back(view->getPositionX());
    }
    // The index advances only when the expected turning point is seen, so the points must come in
    // this order, while positions between them are ignored.
    std::size_t next = 0;
    for (float x : seen) {
        if (next < xs.size() && std::fabs(x - xs[next]) < 0.01f) ++next;
    }
    EXPECT_EQ(next, xs.size()) << "reached the first " << next << " of the shake's turning points";
    EXPECT_FLOAT_EQ(view->getPositionX(), 0.0f);
    // The stored distance must be back at 0, or the next shake would start with what this one left
    // over.
    EXPECT_FLOAT_EQ(view->getShakeDistance(), 0.0f);

    // A second stroke during a shake raises the amplitude but runs one sequence only.
    RapidEventManager::getInstance()->sendEvent(
        RapidEvent::create("shake rock " + std::to_string(rock), 0.0f));
    RapidEventManager::getInstance()->sendEvent(
        RapidEvent::create("shake rock " + std::to_string(rock), 0.0f));
    // Both events arrive without a frame between them, so two sequences would still be running
    // side by side if the second did not replace or reuse the first.
    EXPECT_EQ(view->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(view->getShakeTime(), 0.015f);
}

TEST_F(MapViewsTest, TheHoleBottomCyclesItsPicturesAndTakesTheGroundColours) {
    // The heap index is shared by all hole bottom views, so it is reset; otherwise the expected
    // order would depend on the views made earlier.
    HoleBottomView::setHeapIndex(0);
    HoleBottomView* view = HoleBottomView::create();
    std::string bottoms;
    std::string heaps;
    for (int i = 0; i < 10; ++i) {
        view->changeView();
        // Takes the one digit that tells the pictures apart out of each file name, so a run of ten
        // changes can be compared as a string.
        bottoms += view->getBottom()->getFile().substr(7, 1);
        heaps += view->getHeap()->getFile().substr(5, 1);
    }
    // The bottoms go up and down between 1 and 4 without repeating an end: 2, 3, 4, 3, 2, 1 and
    // again. The heaps simply alternate.
    EXPECT_EQ(bottoms, "2343212343");
    EXPECT_EQ(heaps, "2121212121");
    // The dark part has half of each ground colour channel: 120, 80, 40 becomes 60, 40, 20.
    EXPECT_EQ(view->getHeap()->getBase()->getColor(), engine::Color3B(120, 80, 40));
    EXPECT_EQ(view->getHeap()->getDark()->getColor(), engine::Color3B(60, 40, 20));
}

}  // namespace
}  // namespace scene_test
