#include <gtest/gtest.h>

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/props/LevelView.h"
#include "tests/game/props/PropsTestSupport.h"

namespace {

using props_test::PropsTest;

// lv1 → lv2 → lv3, where lv3 is the last level; lv2 and lv3 wear out with time.
class LevelViewTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        auto& document = JsonManager::getInstance()->getRootNode("prop.json");
        rapidjson::Value lv3(document["props"]["lv2"], document.GetAllocator());
        document["props"].AddMember("lv3", lv3, document.GetAllocator());
        setPropString("lv2", "updateProp", "lv3");
        setPropInt("lv2", "updateLife", 50);
        setPropNumber("lv2", "updateConsume", 1);
        setPropNumber("lv2", "resetTimeLimit", 6);
        setPropNumber("lv2", "timeConsume", 1);
        setPropInt("lv2", "lifeTop", 20);
        setPropNumber("lv3", "timeConsume", 1);
        view = LevelView::create();
        roleContainer->addChild(view);
        startPlay();
    }

    void found(const char* level) {
        userData().setBoolByTag(std::string("prop_") + level + "_actived", true);
        sendEventByName(std::string("prop_") + level + "_actived");
        host.step(10);  // the unlock waits 0.1 s
    }
    // Frames of play as the game scene runs them: the tools, then the views.
    void play(float seconds) {
        const int frames = static_cast<int>(seconds / host.frameTime());
        for (int frame = 0; frame < frames; ++frame) {
            props().update(host.frameTime());
            sendEventByName("update view");
            host.step(1);
        }
    }
    bool blinking() const { return view->getProgress()->getName() == LevelView::kBlinkName; }

    LevelView* view = nullptr;
};

TEST_F(LevelViewTest, OnlyTheLastLevelWearsTheTopBadge) {
    found("lv2");
    props().replaceBaseProp("lv2");  // lv3 still to be found
    play(0.5f);
    EXPECT_FLOAT_EQ(view->getLabel()->getScale(), 0.75f);
    props().replaceBaseProp("lv3");  // the end of the chain
    play(0.5f);
    EXPECT_FLOAT_EQ(view->getLabel()->getScale(), 1.0f);
}

TEST_F(LevelViewTest, TheBarBlinksOnlyInTheLastSecondsBeforeTheToolFallsBack) {
    found("lv2");
    found("lv3");
    props().replaceBaseProp("lv2");
    struct Step {
        const char* what;
        float seconds;  // played before looking, without a tap
        bool blinks;
    };
    // Tapped into overcharge, then left alone: the charge goes after 6 s, the warning comes at 3 s.
    for (int tap = 0; tap < 3; ++tap) props().touchBegin(), props().touchEnd();
    ASSERT_GT(tool()->getLife(), static_cast<float>(tool()->getLifeTop()));
    for (const Step& step : {Step{"just tapped", 0.1f, false}, Step{"two seconds on", 2.0f, false},
                             Step{"in the last three", 1.5f, true}}) {
        SCOPED_TRACE(step.what);
        play(step.seconds);
        EXPECT_EQ(blinking(), step.blinks);
    }
    // A tap restarts the overcharge clock, and the warning stops.
    props().touchBegin();
    props().touchEnd();
    play(0.1f);
    EXPECT_FALSE(blinking());
}

TEST_F(LevelViewTest, AToolThatWearsOutBlinksOnlyWhenItIsNearlyWorn) {
    props().replaceBaseProp("lv3");  // life 20, one a second; no next level
    play(2.0f);
    EXPECT_FALSE(blinking());
    play(16.0f);
    EXPECT_TRUE(blinking());
}

TEST_F(LevelViewTest, AToolHeldWhenItsNextLevelIsFoundCanChargeToIt) {
    found("lv2");
    props().replaceBaseProp("lv2");
    ASSERT_FALSE(tool()->isNextPropEnabled());
    found("lv3");
    EXPECT_TRUE(tool()->isNextPropEnabled());
    for (int tap = 0; tap < 10 && tool()->getID() == "lv2"; ++tap) props().touchBegin(), props().touchEnd();
    EXPECT_EQ(tool()->getID(), "lv3");
}

}  // namespace
