/*
 * Plays the game scene from the title to the final scene and checks what the player sees and what
 * is saved. A first touch enters the game, the camera sweeps down to the saved depth, and only
 * then does play run. The tests write saved flags and positions before the scene starts, then move
 * it on with touches, named events and stepped frames. Loading is the exception: sheets decode on
 * a worker thread, so tests wait for it in real time. The last tests read the save file itself,
 * not the values in memory.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/scene/Label.h"
#include "game/base/SdkBridge.h"
#include "game/data/UserDataCodec.h"
#include "game/ui/ButtonBase.h"
#include "tests/game/scene/SceneTestSupport.h"

namespace scene_test {
namespace {

class GameSceneTest : public SceneTest {};

// Both touches arrive before a frame passes, when the first entry may not have taken effect yet.
// The count must still be 1.
TEST_F(GameSceneTest, TwoQuickTouchesOnTheTitleEnterTheGameOnce) {
    startScene();
    stepUntilLoaded();
    tapScreen();
    tapScreen();
    host.step(1);
    EXPECT_EQ(game->getEnterGameCount(), 1);
}

TEST_F(GameSceneTest, ATouchBeforeLoadingEndsShowsTheLoadingAnimationUntilItDoes) {
    startScene();
    // Guards the premise: if loading had already ended, the touch would enter at once and the test
    // would prove nothing.
    ASSERT_FALSE(game->getLoadedEnough());
    tapScreen();
    host.step(1);
    ASSERT_NE(game->getChildByName(GameScene::kLoadingAnimateName), nullptr);
    EXPECT_FALSE(game->isScheduled("update"));

    // Sheets decode on a worker thread: wait in real time, checking the animation every frame.
    bool shownWhileLoading = true;
    // The loaded check comes first, because the animation may go as soon as loading ends. The flag
    // is joined with &&, so a single frame without the animation stays recorded.
    ASSERT_TRUE(host.stepUntil([&] {
        if (game->getLoadedEnough()) return true;
        shownWhileLoading =
            shownWhileLoading && game->getChildByName(GameScene::kLoadingAnimateName) != nullptr;
        return false;
    }));
    EXPECT_TRUE(shownWhileLoading);
    // The waiting callback needs one more frame to see that loading is done. It then removes the
    // animation, unschedules itself and enters the game without another touch.
    host.step(1);
    EXPECT_EQ(game->getChildByName(GameScene::kLoadingAnimateName), nullptr);
    EXPECT_FALSE(game->isScheduled(GameScene::kWaitForLoadingKey));
    EXPECT_EQ(game->getEnterGameCount(), 1);
}

// The sweep goes 0 → m (ease in, 0.75 d) → a − m (0.3 d) → a (ease out, 0.75 d), d = a ÷ 100 in
// [0.5, 1], m = a ÷ 5.2 truncated below 100, else 100.
struct SweepCase {
    int saved;
    float d;
    float m;
};

// Each case runs the whole sweep and samples it at the borders of its three phases.
class CameraSweepTest : public SceneTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(CameraSweepTest, FollowsThePhasesAndStopsExactlyAtTheSavedDepth) {
    const SweepCase sweep = GetParam();
    // The depth has to be in the user data before the scene starts, as it sets the goal of the
    // sweep.
    user().setIntByTag("position", sweep.saved);
    startScene();
    stepUntilLoaded();
    tapScreen();
    host.step(1);
    // The sweep starts from the surface; its first frame has barely begun the ease-in.
    EXPECT_NEAR(map().getMapPosition(), 0.0f, 0.05f);

    const float frame = host.frameTime();
    // The steps land only near the phase borders, where the camera may be moving fast, so the
    // margin grows with the depth: 1 at 0 m, 1.5 at 30 m and 50 at 1000 m.
    const float tolerance = std::max(1.0f, static_cast<float>(sweep.saved) * 0.05f);
    host.stepSeconds(sweep.d * 0.75f);
    EXPECT_NEAR(map().getMapPosition(), sweep.m, tolerance);
    host.stepSeconds(sweep.d * 0.3f);
    EXPECT_NEAR(map().getMapPosition(), static_cast<float>(sweep.saved) - sweep.m, tolerance);
    EXPECT_FALSE(game->getRunning());
    // Three spare frames absorb the rounding of the steps before. The end is then compared
    // exactly: the sweep must set the saved depth, not just come near it.
    host.stepSeconds(sweep.d * 0.75f + 3 * frame);
    EXPECT_TRUE(game->getRunning());
    EXPECT_EQ(map().getMapPosition(), static_cast<float>(sweep.saved));
}

// For 30 m, d is 0.3 raised to 0.5 and m is 30 ÷ 5.2 = 5.77, cut to 5. For 1000 m, d is 10 lowered
// to 1 and m is 100, so the middle phase runs from 100 to 900.
INSTANTIATE_TEST_SUITE_P(SavedPositions, CameraSweepTest,
                         ::testing::Values(SweepCase{0, 0.5f, 0.0f}, SweepCase{30, 0.5f, 5.0f},
                                           SweepCase{1000, 1.0f, 100.0f}));

TEST_F(GameSceneTest, TheDistanceReadOutShowsTheMetresLeftAndFreezesAtTheFinalScene) {
    startPlaying();
    engine::Label* readout = nullptr;
    // The read-out has no name to look up, so it is found as the label at z order 30.
    for (engine::Node* child : game->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child); label && child->getLocalZOrder() == 30)
            readout = label;
    }
    ASSERT_NE(readout, nullptr);
    // The fraction is dropped before subtracting: 12.7 counts as 12 metres done.
    map().setMapPosition(12.7f);
    host.step(1);
    EXPECT_EQ(readout->getString(), std::to_string(map().getTotalLength() - 12));

    sendEventByName("show final scene");
    const std::string frozen = readout->getString();
    // The map still moves after the final scene has begun, but the text must keep its last value.
    map().setMapPosition(40.0f);
    host.step(2);
    EXPECT_EQ(readout->getString(), frozen == "0" ? "0" : frozen);
}

struct TouchTipCase {
    bool firstTouch;
    bool firstTouchForUpdate;
    bool built;
    bool shownByStart;
};

class TouchTipTest : public SceneTest, public ::testing::WithParamInterface<TouchTipCase> {
protected:
    // The distance read-out shares z order 30, so the cast to Armature is what tells the tip
    // apart. Null means the tip was not built.
    engine::Node* tip() const {
        for (engine::Node* child : game->getChildren()) {
            if (dynamic_cast<engine::Armature*>(child) && child->getLocalZOrder() == 30) return child;
        }
        return nullptr;
    }
};

// The tip is built unless both flags are set, and it is shown only while "first touch" is still
// false. Both flags are stored before the scene starts, since they decide what is built.
TEST_P(TouchTipTest, IsBuiltAndShownByTheFirstTouchFlags) {
    const TouchTipCase tipCase = GetParam();
    user().setBoolByTag("first touch", tipCase.firstTouch);
    user().setBoolByTag("first touch for update", tipCase.firstTouchForUpdate);
    startScene();
    startPlaying();
    engine::Node* built = tip();
    ASSERT_EQ(built != nullptr, tipCase.built);
    if (!built) return;
    host.stepSeconds(10.5f);
    EXPECT_EQ(built->isVisible(), tipCase.shownByStart);
    if (!tipCase.shownByStart) return;
    EXPECT_EQ(built->getName(), "first touch");

    // The touch that dismisses the tip digs too.
    tapScreen();
    EXPECT_FALSE(built->isVisible());
    EXPECT_TRUE(user().getBoolByTag("first touch", false));
    EXPECT_GT(GameTracer::getInstance()->getTotalTouch(), 0);
}

// All four combinations: an unset "first touch" shows the tip whatever the other flag says, {true,
// false} builds it but keeps it hidden, and {true, true} builds none.
INSTANTIATE_TEST_SUITE_P(Flags, TouchTipTest,
                         ::testing::Values(TouchTipCase{false, false, true, true},
                                           TouchTipCase{false, true, true, true},
                                           TouchTipCase{true, false, true, false},
                                           TouchTipCase{true, true, false, false}));

TEST_F(GameSceneTest, TheFinalLinesAppearAtThreeFourAndFiveSecondsAndTheButtonsAtSeven) {
    startPlaying();
    sendEventByName("show final scene");
    std::vector<engine::Label*> lines;
    for (engine::Node* child : game->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        // The three final lines are the labels at z order 20; the read-out at 30 is left out.
        if (label && child->getLocalZOrder() == 20) lines.push_back(label);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]->getString(), "You dug through.");

    struct Moment {
        float at;
        std::vector<bool> started;
        bool buttons;
    };
    // The moments bracket each appearance by a tenth of a second, so a line or button that comes
    // too early fails as surely as one that comes late.
    const std::vector<Moment> moments{
        {2.9f, {false, false, false}, false}, {3.1f, {true, false, false}, false},
        {4.1f, {true, true, false}, false},   {5.1f, {true, true, true}, false},
        {6.9f, {true, true, true}, false},    {7.1f, {true, true, true}, true}};
    float elapsed = 0.0f;
    for (const Moment& moment : moments) {
        // The times count from the event, so only the difference is stepped: 2.9 s, then 0.2 s, 1
        // s, 1 s, 1.8 s and 0.2 s.
        host.stepSeconds(moment.at - elapsed);
        elapsed = moment.at;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // An opacity above zero means that the line has started to fade in, not that it is
            // fully shown.
            EXPECT_EQ(lines[i]->getOpacity() > 0, moment.started[i]) << "line " << i << " at " << moment.at;
        }
        EXPECT_EQ(game->getChildByName("quit") != nullptr, moment.buttons) << moment.at;
        EXPECT_EQ(game->getChildByName("replay") != nullptr, moment.buttons) << moment.at;
    }
    EXPECT_FALSE(game->getRunning());
    EXPECT_TRUE(user().getBoolByTag("mission completed", false));
    // The diggers, at the top edge once the world has slid up, have left with the HUD.
    engine::Node* roles = RoleControlor::getInstance()->getRoleContainer();
    ASSERT_NE(roles, nullptr);
    EXPECT_FALSE(roles->isVisible());
}

TEST_F(GameSceneTest, OnlyTheExactConfirmAnswerWipesTheProgressAndReboots) {
    std::vector<std::string> commands;
    sdk::setBackend([&commands](const std::string& command, const std::string&) {
        commands.push_back(command);
        return std::string();
    });
    startScene();
    user().setIntByTag("position", 7);
    // Puts the save on disk now, so that there is a file to be wiped or kept.
    user().flush();
    const fs::path saved = writable / UserData::kFileName;
    ASSERT_TRUE(fs::exists(saved));

    // An empty answer, another case, a trailing space and another word: each must leave the file
    // alone and ask for no reboot.
    for (const char* answer : {"", "Confirm", "confirm ", "cancel"}) {
        RapidEventManager::getInstance()->sendEvent(RapidEvent::create("replayDialog", answer));
        EXPECT_TRUE(fs::exists(saved)) << '"' << answer << '"';
    }
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "reboot"), 0);
    RapidEventManager::getInstance()->sendEvent(RapidEvent::create("replayDialog", "confirm"));
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "reboot"), 1);
    // The backend holds a reference to commands, so it is taken out before the vector goes out of
    // scope.
    sdk::setBackend({});
}

TEST_F(GameSceneTest, TheFinalSceneAndItsQuitButtonWaitUntilTheSaveIsOnDisk) {
    startPlaying();
    // A slow disk: the frames would not wait for it, the end of the game must.
    JsonManager::getInstance()->setFileWriter(
        [](const engine::Data& bytes, const std::string& path, std::string& reason) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return engine::FileUtils::getInstance()->writeDataToFile(bytes, path, reason);
        });
    // Reads and parses the file afresh on each call, so the checks see what has reached the disk.
    const auto onDisk = [this] {
        rapidjson::Document saved;
        saved.Parse(files().getStringFromFile((writable / UserData::kFileName).string()).c_str());
        return saved;
    };
    map().setDigPosition(190.4f);
    // No frame is stepped between this event and the read below, so the event itself has to wait
    // for the slow write.
    sendEventByName("show final scene");
    rapidjson::Document saved = onDisk();
    ASSERT_TRUE(saved.IsObject());
    // The depth is cut to 190 and stored XORed with the key's first letter plus the key's length:
    // 'p' + 8 is 120, and 190 ^ 120 is 198. The bool below uses 'm' + 17 in the same way.
    EXPECT_EQ(saved["IntByTag"]["position"], rapidjson::Value(190 ^ ('p' + 8)));
    EXPECT_TRUE(UserDataCodec::decodeBool(saved["BoolByTag"]["mission completed"].GetInt() ^ ('m' + 17)));

    host.stepSeconds(7.5f);
    auto* quit = dynamic_cast<ButtonBase*>(game->getChildByName("quit"));
    ASSERT_NE(quit, nullptr);
    map().setDigPosition(200.0f);
    // Calls the button's handler directly. It must save the new depth of 200 before the director
    // ends, so the file is read straight afterwards.
    quit->getCallBack()(quit);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(onDisk()["IntByTag"]["position"], rapidjson::Value(200 ^ ('p' + 8)));
}

}  // namespace
}  // namespace scene_test
