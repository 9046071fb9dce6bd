#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/world/WorldTestSupport.h"

namespace {

using world_test::WorldTest;

// A whole game on the small map by touches alone: the tool digs the ground, breaks the rocks,
// swims the water, finds the gifts, and the end of the map shows the final scene once.
class PlayToTheEndTest : public WorldTest {};

TEST_F(PlayToTheEndTest, TouchesAloneReachTheFinalSceneExactlyOnce) {
    listen({"show final scene", "show bomb button"});
    engine::Node* roles = engine::Node::create();
    scene->addChild(roles);
    RoleControlor::getInstance()->setRoleContainer(roles);
    RoleControlor::getInstance()->setParticleContainer(roles);
    map();
    mapView->setPositionY(game().getDigLineY());
    PropControlor::getInstance()->pushProp("lv1");
    // The game scene's frame step while play runs.
    scene->schedule([](float dt) { GameControlor::getInstance()->update(dt); }, 0.0f, "play");

    int touches = 0;
    for (; touches < 5000 && countOf("event:show final scene") == 0; ++touches) {
        PropControlor::getInstance()->touchBegin();
        host.step(1);
        PropControlor::getInstance()->touchEnd();
        host.step(1);
    }
    host.step(120);
    PropControlor::getInstance()->touchBegin();  // the tools are locked now
    host.step(10);

    EXPECT_EQ(countOf("event:show final scene"), 1u) << touches << " touches";
    EXPECT_EQ(countOf("event:show bomb button"), 1u);
    EXPECT_FLOAT_EQ(map().getMapPosition(), 200.0f);
    EXPECT_FLOAT_EQ(map().getDigPosition(), 200.0f);
    EXPECT_TRUE(game().getPauseUpdate());
    EXPECT_TRUE(PropControlor::getInstance()->getLocked());
    for (const char* dialog :
         {"dialog:buff:buff_speed", "dialog:wisdom:buff_wisdom", "dialog:buff:buff_debuff", "dialog:prop:lv2",
          "dialog:file:Dear diary, it is dark down here."}) {
        EXPECT_EQ(countOf(dialog), 1u) << dialog;
    }
    // Below the first rock the digger lands on soil; below the second, in water, silently.
    EXPECT_EQ(countOf("sound:dropland"), 1u);
    for (const auto& item : map().getItems()) {
        if (item.name == "npc") continue;
        EXPECT_TRUE(item.isReached()) << item.name << " at " << item.position;
    }
}

}  // namespace
