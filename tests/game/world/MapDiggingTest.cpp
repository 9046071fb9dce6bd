/*
 * Checks what strokes, falls, gifts and bombs do to the map. A stroke in ground moves the map
 * position and the dig position together, while a broken rock moves the dig position at once and
 * lets the map position follow over the next frames, which is why those tests step the host.
 * Bombing also has two stages: getBombPosition marks the items, and the "bombed item" event later
 * removes their views. Results are read from the positions, from the trace, and from events and
 * eventData, which run in parallel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "game/nodes/BoundLessContainer.h"
#include "game/nodes/BoundLessNode.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/game/world/WorldTestSupport.h"

namespace {

using world_test::WorldTest;

// Rock events carry the item's index in their name, so a test can listen to one rock only. The
// format must hold exactly one %d, and a result beyond 119 characters would be cut.
std::string named(const char* format, int index) {
    char buffer[120];
    std::snprintf(buffer, sizeof buffer, format, index);
    return buffer;
}

class MapDiggingTest : public WorldTest {};

TEST_F(MapDiggingTest, AStrokeInGroundMovesAttackOverHardness) {
    struct Case {
        float start;
        int attack;
        float end;
        int shownNumber;  // −1: no "show dig number"
    };
    // The move is attack divided by hardness: 30 / 10 = 3 metres in soil, 30 / 20 = 1.5 in stone.
    // In the last case the stroke is worth 10 metres and the number says so, although only 1 metre
    // is left before the end at 200.
    const std::vector<Case> cases = {
        {5.0f, 30, 8.0f, 3},        // soil, hardness 10
        {101.0f, 30, 102.5f, 1},    // stone, hardness 20: 1.5 m shown as 1
        {134.0f, 30, 135.5f, -1},   // water, hardness 20: the same move, no number
        {199.0f, 100, 200.0f, 10},  // stops at the end of the map
    };
    listen({"show dig number"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Both positions start at the same depth because both are compared with the expected end.
        map().setMapPositionWithDebug(c.start, true);
        map().setDigPosition(c.start);
        events.clear();
        eventData.clear();
        map().dig(c.attack);
        EXPECT_FLOAT_EQ(map().getMapPosition(), c.end);
        EXPECT_FLOAT_EQ(map().getDigPosition(), c.end);
        if (c.shownNumber < 0) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(eventData[0].intValue, c.shownNumber);
        }
    }
}

TEST_F(MapDiggingTest, EveryStrokeAnnouncesTheHoleColourAtTheDigPosition) {
    std::vector<engine::Color3B> colours;
    RapidEventManager::getInstance()->addEventListener(
        "change hole bottom view", RapidEventListener::create(this, [&](RapidEvent* event) {
            // The colour is copied while the event is handled, so the check at the end does not
            // depend on how long the pointer stays valid.
            colours.push_back(*static_cast<engine::Color3B*>(event->data.at(0).pointerValue));
        }));
    map().dig(20);
    // The first stroke was at the top, in soil. This one is in the stone from 100, so the second
    // colour must differ.
    map().setMapPositionWithDebug(110.0f, true);
    map().setDigPosition(110.0f);
    map().dig(20);
    EXPECT_EQ(colours, (std::vector<engine::Color3B>{{120, 80, 40}, {100, 100, 110}}));
}

TEST_F(MapDiggingTest, RockLifeRatiosThenBreakAndFall) {
    const int rock = indexOf("rock", 50);
    listen({named("update rock %d life", rock), named("shake rock %d", rock), named("break rock %d", rock)});
    map().setMapPositionWithDebug(50.0f, true);
    map().setDigPosition(50.0f);

    // The life falls from 100 to 70, 40 and 10. The rock still holds, so the map position must not
    // move.
    for (int stroke = 0; stroke < 3; ++stroke) map().dig(30);
    EXPECT_FLOAT_EQ(map().getMapPosition(), 50.0f);
    EXPECT_FLOAT_EQ(map().getRockLife(), 10.0f);
    map().dig(30);

    // The ratio is the life left over the full life, taken after the stroke. The last stroke
    // leaves -20 of 100, and -0.2 is passed on without being raised to zero.
    const std::vector<float> ratios = {0.7f, 0.4f, 0.1f, -0.2f};
    // Four strokes with an update and a shake each, then one break, make 9. Updates therefore have
    // even indexes and shakes odd ones.
    ASSERT_EQ(events.size(), 9u);
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[2 * i], named("update rock %d life", rock));
        EXPECT_EQ(events[2 * i + 1], named("shake rock %d", rock));
        EXPECT_NEAR(eventData[2 * i].floatValue, ratios[i], 1e-6);
        EXPECT_NEAR(eventData[2 * i + 1].floatValue, ratios[i], 1e-6);
    }
    EXPECT_EQ(events[8], named("break rock %d", rock));

    // The hole bottom is below the rock at once; the camera follows in 2 / 80 s, slow at first.
    EXPECT_FLOAT_EQ(map().getDigPosition(), 52.0f);
    // Props stay locked for the length of the fall and are freed on landing, together with the
    // landing sound.
    EXPECT_TRUE(PropControlor::getInstance()->getLocked());
    EXPECT_EQ(countOf("sound:dropland"), 0u);
    host.step(1);
    EXPECT_GT(map().getMapPosition(), 50.0f);
    EXPECT_LT(map().getMapPosition(), 51.0f);
    host.step(1);
    EXPECT_FLOAT_EQ(map().getMapPosition(), 52.0f);
    EXPECT_FALSE(PropControlor::getInstance()->getLocked());
    EXPECT_EQ(countOf("sound:dropland"), 1u);
}

TEST_F(MapDiggingTest, AnyMoveBetweenStrokesRestartsTheRock) {
    map().setMapPositionWithDebug(50.0f, true);
    map().dig(30);
    map().dig(30);
    EXPECT_FLOAT_EQ(map().getRockLife(), 40.0f);
    // The new position is still inside the rock at [50, 52), yet the damage is forgotten. The next
    // stroke starts from 100 again and leaves 70, not 10.
    map().setMapPositionWithDebug(50.5f, true);
    EXPECT_FLOAT_EQ(map().getRockLife(), -1.0f);
    map().dig(30);
    EXPECT_FLOAT_EQ(map().getRockLife(), 70.0f);
}

TEST_F(MapDiggingTest, TheFallTargetIsTruncatedToWholeMetres) {
    map().setMapPositionWithDebug(128.7f, true);
    // The attack equals the life, so a rock left with exactly 0 counts as broken. The fall ends at
    // 133, the rock's bottom, and not at 133.7.
    map().dig(50);  // rock [128, 133) of life 50
    EXPECT_FLOAT_EQ(map().getDigPosition(), 133.0f);
    host.step(10);
    EXPECT_FLOAT_EQ(map().getMapPosition(), 133.0f);
}

TEST_F(MapDiggingTest, AFallInWaterIsFasterAndLandsWithoutTheThud) {
    // This map has water from 0 to 100 with a rock of life 50 at [10, 12), so the fall both starts
    // and ends in water.
    useMap(R"({"metterPixelLength": 10, "digLine": 0.3,
        "layers": {"background": 1, "hole": 2, "cover": 3, "rock": 4, "effect": 5, "role": 6},
        "mainType": {"mapItem": ["deep water"], "rock": ["rock"]},
        "minItems": ["0|100|deep water|20|0|background|w.png||||1", "10|2|rock|50|0|rock|r.png||||1"]})");
    map().setMapPositionWithDebug(10.0f, true);
    // The second stroke already breaks the rock: 50, 20, -10. The other two come during the fall
    // and must not push the dig position beyond 12.
    for (int stroke = 0; stroke < 4; ++stroke) map().dig(30);
    EXPECT_FLOAT_EQ(map().getDigPosition(), 12.0f);
    host.step(1);  // 2 / 200 s fits in one frame
    EXPECT_FLOAT_EQ(map().getMapPosition(), 12.0f);
    EXPECT_EQ(countOf("sound:dropland"), 0u);
    EXPECT_FALSE(PropControlor::getInstance()->getLocked());
}

TEST_F(MapDiggingTest, WithoutGroundToDigAStrokeDigsNothingAndSaysSoOnce) {
    struct Case {
        const char* title;
        const char* ground;  // the only ground entry of the map
        float start;
    };
    // The first map has no ground at 5, as its only segment starts at 20. The second has ground
    // with hardness 0, by which the attack cannot be divided.
    const std::vector<Case> cases = {
        {"above the first segment", "20|100|soil|10|0|background|s.png||||1", 5.0f},
        {"ground without hardness", "0|100|soil|0|0|background|s.png||||1", 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        MapControlor::destroyInstance();
        useMap(std::string(R"({"metterPixelLength": 10, "digLine": 0.3,
            "layers": {"background": 1, "hole": 2, "cover": 3, "rock": 4, "effect": 5, "role": 6},
            "mainType": {"mapItem": ["soil"], "rock": ["rock"]}, "minItems": [")") +
               c.ground + "\"]}");
        map().setMapPositionWithDebug(c.start, true);
        map().setDigPosition(c.start);
        listen({"show dig number"});
        events.clear();
        // A new capture for each case keeps the count of messages apart: three strokes on one map
        // must log the line once.
        data_test::LogCapture log;
        for (int stroke = 0; stroke < 3; ++stroke) map().dig(30);
        EXPECT_FLOAT_EQ(map().getMapPosition(), c.start);
        EXPECT_FLOAT_EQ(map().getDigPosition(), c.start);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [](const std::string& line) {
                                    return line.find("the stroke digs nothing") != std::string::npos;
                                }),
                  1);
    }
}

TEST_F(MapDiggingTest, GiftsOpenTheirDialogWithTheirSound) {
    struct Case {
        const char* name;
        int position;
        std::vector<std::string> trace;
    };
    // The file dialog gets the text of the page, not the item's name. The tree has no effect at
    // all but is still marked as reached.
    const std::vector<Case> cases = {
        {"buff_speed", 30, {"dialog:buff:buff_speed", "sound:itemGet"}},
        {"buff_wisdom", 35, {"dialog:wisdom:buff_wisdom", "sound:diary"}},
        {"buff_debuff", 40, {"dialog:buff:buff_debuff", "sound:debuff"}},
        {"file_page", 45, {"dialog:file:Dear diary, it is dark down here.", "sound:diary"}},
        {"lv2", 60, {"dialog:prop:lv2", "event:prop_lv2_actived", "sound:itemGet"}},
        {"trigger_bomb", 70, {"event:show bomb button"}},
        {"tree", 15, {}},
    };
    listen({"prop_lv2_actived", "show bomb button"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        const int index = indexOf(c.name, c.position);
        // The item is touched directly, without moving the map, so the trace holds the effects of
        // this one item.
        map().touchItem(index);
        EXPECT_EQ(trace, c.trace);
        EXPECT_TRUE(map().getItem(index).isReached());
        trace.clear();
        map().touchItem(index);
        EXPECT_TRUE(trace.empty());
    }
}

TEST_F(MapDiggingTest, BombLandingSkipsRocksAndWater) {
    struct Case {
        float from;
        int depth;
        int landing;
        std::vector<std::pair<const char*, int>> bombed;
    };
    // In the first case 100 + 30 = 130 lies in the rock [128, 133), whose bottom 133 lies in the
    // water [133, 140), so the landing is 140. In the last case 160.5 is cut to 160, and the rock
    // at 128 is bombed because the cursor stands on it.
    const std::vector<Case> cases = {
        // Into the rock, then into the water below it. The walk starts at the cursor's rock, so
        // the rock passed long ago at 50 is bombed as well.
        {100.0f, 30, 140, {{"rock", 50}, {"rock", 128}, {"water", 133}}},
        {100.0f, 20, 120, {{"rock", 50}}},
        {0.0f, 51, 52, {{"rock", 50}}},
        {0.0f, 10, 10, {}},  // the first rock is still below: nothing is bombed
        {120.0f, 15, 140, {{"rock", 50}, {"rock", 128}, {"water", 133}}},
        {150.5f, 10, 160, {{"rock", 128}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.depth));
        // Bombed marks stay in the model, so every case gets a new world. Otherwise the count
        // below would include items from earlier cases.
        TearDown();
        SetUp();
        map().setMapPositionWithDebug(c.from, true);
        const int rockCursor = map().getCursor("rock");
        const int groundCursor = map().getCursor("mapItem");
        EXPECT_EQ(map().getBombPosition(c.depth), c.landing);
        // Looking for the landing walks along the chains but must leave the cursors where the map
        // position put them.
        EXPECT_EQ(map().getCursor("rock"), rockCursor);
        EXPECT_EQ(map().getCursor("mapItem"), groundCursor);
        int bombedCount = 0;
        for (const auto& item : map().getItems()) bombedCount += item.isBombed() ? 1 : 0;
        // The total shows that nothing outside the list was bombed, and the loop after it shows
        // that each listed item was.
        EXPECT_EQ(bombedCount, static_cast<int>(c.bombed.size()));
        for (const auto& [name, position] : c.bombed)
            EXPECT_TRUE(map().getItem(indexOf(name, position)).isBombed());
    }
}

TEST_F(MapDiggingTest, BombedViewsGoAndDriedWaterIsRebuilt) {
    std::vector<int> rebuilt;
    // The hook is replaced by a recorder, so the test sees which items ask for a new view without
    // building any.
    DigWorld::hooks().views.addViewNode = [&](int index) { rebuilt.push_back(index); };
    const int rock = indexOf("rock", 128);
    const int water = indexOf("water", 133);
    auto addView = [](const char* layer, int tag) {
        BoundLessNode* view = BoundLessNode::create();
        view->setTag(tag);
        map().getLayer(layer)->addBoundLessNode(view);
        return view;
    };
    addView("rock", rock);
    addView("background", water);
    map().setMapPositionWithDebug(100.0f, true);
    map().getBombPosition(30);
    // The item is only marked so far. Its view stays until the event arrives.
    EXPECT_NE(map().getLayer("rock")->getChildByTag(rock), nullptr);

    sendEventByName("bombed item");
    EXPECT_EQ(map().getLayer("rock")->getChildByTag(rock), nullptr);
    EXPECT_EQ(map().getLayer("background")->getChildByTag(water), nullptr);
    // The rock disappears for good, while the water gets a new view in its dried state.
    EXPECT_EQ(rebuilt, std::vector<int>{water});
    EXPECT_TRUE(map().getItem(water).isBombed());

    map().setMapPositionWithDebug(135.0f, true);
    // Dried water still counts as water by position. Only the second query takes the bombed mark
    // into account.
    EXPECT_TRUE(map().isInWater());
    EXPECT_FALSE(map().isNotInDryWater());

    // The listeners went with their views.
    sendEventByName("bombed item");
    EXPECT_EQ(rebuilt.size(), 1u);
}

}  // namespace
