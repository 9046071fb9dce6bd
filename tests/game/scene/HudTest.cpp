/*
 * Tests the controls drawn over the game: the gift tip, the earth and bomb buttons and the bomb's
 * cooldown shade. Tests send the named events or move the map, then look up the nodes under the
 * scene by name and check visibility, position and sounds. Some changes show as soon as the event
 * is sent, while the bomb button's state is read after a stepped frame. One test tears down the
 * game's singletons and starts again to check that reveals last.
 */
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "game/props/Bomb.h"
#include "game/props/BombControlor.h"
#include "tests/game/scene/SceneTestSupport.h"

namespace scene_test {
namespace {

class HudTest : public SceneTest {
protected:
    // The tip's name is its state, "show" or "hide", so either one is accepted; the x position
    // passes over nodes with these names further left. Null means there is no tip.
    engine::Node* giftTip() const {
        for (engine::Node* child : game->getChildren()) {
            if ((child->getName() == "hide" || child->getName() == "show") && child->getPositionX() > 100)
                return child;
        }
        return nullptr;
    }
    engine::Node* bombButton() const { return game->getChildByName("bomb"); }
};

TEST_F(HudTest, AGiftTipShowsOnceWithOneSoundUntilTheGiftIsOnScreen) {
    startPlaying();
    engine::Node* tip = giftTip();
    ASSERT_NE(tip, nullptr);
    sounds.clear();
    // The diary page at 300 m is well below the screen seen from 100 m.
    map().setMapPositionWithDebug(100.0f, true);
    // Repeated events must not reveal the tip again: only the change from "hide" to "show" plays
    // the sound.
    for (int i = 0; i < 3; ++i) sendEventByName("update gift distance");
    const auto [distance, ahead] = map().getNearestGiftDistance();
    ASSERT_GT(distance, 0.0f) << map().getMapPosition() << " " << ahead << " "
                              << map().getScreenBottomMapPosition();
    EXPECT_EQ(tip->getName(), "show");
    EXPECT_EQ(soundCount("itemAppear"), 1u);

    map().setMapPositionWithDebug(290.0f, true);
    sendEventByName("update gift distance");
    EXPECT_EQ(tip->getName(), "hide");
    // The name changes at once, but the tip needs time to slide out to -150. Hiding plays no
    // sound, so the count stays at 1.
    host.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(tip->getPositionY(), -150.0f);
    EXPECT_EQ(soundCount("itemAppear"), 1u);
}

TEST_F(HudTest, RevealsAreRememberedAcrossARestart) {
    startPlaying();
    engine::Node* earth = game->getChildByName("earth");
    ASSERT_NE(earth, nullptr);
    EXPECT_FALSE(earth->isVisible());
    sendEventByName("show earth btn");
    EXPECT_TRUE(earth->isVisible());
    sounds.clear();
    sendEventByName("show bomb");
    EXPECT_EQ(soundCount("itemAppear"), 1u);
    EXPECT_NE(game->getChildByName("bomb reveal"), nullptr);
    user().flush();

    // A new start from the saved data: both are built visible and nothing reveals them again.
    engine::Director::getInstance()->reset();
    // The singletons hold state from the first run, so they are destroyed and rebuilt from the
    // user data. The listeners go too, or those of the old scene would still answer events.
    LoaderQueue::getInstance()->clear();
    MapControlor::destroyInstance();
    GameControlor::destroyInstance();
    RoleControlor::destroyInstance();
    PropControlor::destroyInstance();
    RapidEventManager::getInstance()->removeAllEventListeners();
    user().setBoolByTag("show bomb", true);
    // The fixture's pointer belongs to the scene that was just reset, so it is cleared until
    // startPlaying sets the new one.
    game = nullptr;
    startPlaying();
    EXPECT_TRUE(game->getChildByName("earth")->isVisible());
    host.step(1);
    EXPECT_TRUE(bombButton()->isVisible());
    sounds.clear();
    sendEventByName("show bomb");
    // The button is already visible, so the event must bring neither the sound nor a second reveal
    // animation.
    EXPECT_EQ(soundCount("itemAppear"), 0u);
    EXPECT_EQ(game->getChildByName("bomb reveal"), nullptr);
}

TEST_F(HudTest, TheBombButtonHidesWhileSwimmingAndShadesItsCooldown) {
    user().setBoolByTag("show bomb", true);
    startPlaying();
    host.step(1);
    engine::Node* button = bombButton();
    ASSERT_TRUE(button->isVisible());
    auto* shade = dynamic_cast<engine::ProgressTimer*>(button->getChildByName("cooldown"));
    auto* count = dynamic_cast<engine::Label*>(button->getChildByName("count"));
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(shade->isVisible());

    // Half of a 60 s cooldown left.
    Bomb* bomb = BombControlor::getInstance()->getCurrentBomb();
    ASSERT_NE(bomb, nullptr);
    // The key holds the second at which the cooldown ends, so half the maximum from now leaves
    // about 30 s of 60. updateCoolTime then works out the time left from the clock.
    user().setIntByTag(bomb_clock::kCoolDownKey,
                       bomb_clock::nowSeconds() + static_cast<int>(bomb->getCoolTimeMax() / 2));
    bomb->updateCoolTime();
    host.step(1);
    EXPECT_TRUE(shade->isVisible());
    EXPECT_TRUE(count->isVisible());
    // The shade covers the part still to wait, so 30 of 60 s gives 50 percent. The label shows
    // whole seconds with the fraction cut off.
    EXPECT_NEAR(shade->getPercentage(), bomb->getCoolTime() / bomb->getCoolTimeMax() * 100.0f, 0.01f);
    EXPECT_EQ(count->getString(), std::to_string(static_cast<int>(bomb->getCoolTime())));

    // An end time of 0 is long past, so the cooldown is over at the next update.
    user().setIntByTag(bomb_clock::kCoolDownKey, 0);
    bomb->updateCoolTime();
    // Counted before the frame that notices the end, because that frame adds the ready armature as
    // one new child.
    const std::size_t before = button->getChildrenCount();
    host.step(1);
    EXPECT_FALSE(shade->isVisible());
    EXPECT_FALSE(count->isVisible());
    EXPECT_EQ(button->getChildrenCount(), before + 1) << "the ready armature plays once";

    // In the water (200 m in the fixture) the button goes.
    map().setDigPosition(205.0f);
    map().setMapPosition(205.0f);
    host.step(1);
    ASSERT_TRUE(map().isInWater());
    EXPECT_FALSE(button->isVisible());
}

}  // namespace
}  // namespace scene_test
